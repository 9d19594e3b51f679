// The editor view's frame without its windows (the editor keeps the tool window's choices itself):
// the view and stage keys as a table, the page and layer keys, the view's clamp, strokes of the
// brush with their one undo step, the crust sides under the pointer and the crust strokes. Keys
// and buttons go in through the game's own input records, aged as the game controller ages them.
#include "editor/MapEditor.h"

#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "tiles/TileDefs.h"

#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedTileDefs.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The ambient light each frame leaves.
class LightRecordingRenderer final : public RecordingRenderer
{
public:
    // The light starts at -1, which no check here expects, so a frame that sets no light cannot
    // pass for the bright view's attenuation of 0.
    float ambient[3] = {-1, -1, -1};
    float attenuation = -1;
    // Both setters overwrite the value before, so a check sees what the last call left. After
    // tap() that is the light of the last quiet frame, not of the frame in which the key was down.
    void setAmbientColour(float r, float g, float b) override
    {
        ambient[0] = r;
        ambient[1] = g;
        ambient[2] = b;
    }
    void setAttenuation(float value) override { attenuation = value; }
};

// The editor with its stage settings open for writing, as the stage dialog writes them.
class EditableEditor final : public MapEditor
{
public:
    // The reference is to the editor's own stage object, so a write through it takes hold at once
    // and runs no editor code. That lets a case start from any value, a limit included.
    StageSettings& settings() { return stage; }
};

// Members are built in the order they are declared and destroyed in reverse. The editor must stay
// below the user folder, the recorders, the tile definitions and the mouse, so that they exist
// before it and outlive it.
class MapEditorViewTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    RecordingGameControl control;
    LightRecordingRenderer renderer;
    // The environment variable must be set when the test runs: std::getenv gives null for a
    // missing one, and a std::string cannot be built from null.
    ScopedTileDefs tileDefs {
        ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};
    // SetUp() passes this same object to setMouse(), so what a test does to it here is what the
    // editor finds as the current mouse.
    std::shared_ptr<WXMouse> mouse = std::make_shared<WXMouse>();
    EditableEditor editor;
    uint16_t dirt = 0;
    uint16_t stone = 0; // "rock", a back-layer tile here

    // Keys and mouse are shared by the whole process, so both are put in a known state before the
    // editor gets its new level. The two types must not be 0: that is the type of an empty cell,
    // and a check for a painted cell would then hold on an empty one.
    void SetUp() override
    {
        rawInput().init();
        setMouse(mouse);
        editor.newLevel();
        dirt = tileTypeByName("dirt");
        stone = tileTypeByName("rock");
        ASSERT_NE(dirt, 0);
        ASSERT_NE(stone, 0);
    }
    // Clears keys that a failed test may have left down and installs a fresh mouse, so that the
    // next test inherits neither a held button nor this fixture's pointer position.
    void TearDown() override
    {
        rawInput().init();
        setMouse(std::make_shared<WXMouse>());
    }

    // One frame as the game controller runs it: the keys and the mouse aged, then the editor.
    void frame()
    {
        // Input is aged before the editor runs, so a key or button put down just before frame()
        // already counts in that frame. With the editor first, the checks made after a single
        // frame would come too early.
        rawInput().advanceTick();
        mouse->update();
        editor.tick();
    }
    // The modifiers and the key go down before a frame and up after it; two quiet frames follow, so
    // that the same key can be pressed again.
    void tap(int code, bool ctrl = false, bool shift = false)
    {
        if (ctrl)
            rawInput().keyDown(WXK_CONTROL);
        if (shift)
            rawInput().keyDown(WXK_SHIFT);
        rawInput().keyDown(code);
        // The key is down for this one frame, which is why the scroll cases expect a single step,
        // such as 640 to 644.
        frame();
        rawInput().keyUp(code);
        // The modifiers are released whether or not they were pressed, so none of them leaks into
        // the next tap.
        rawInput().keyUp(WXK_SHIFT);
        rawInput().keyUp(WXK_CONTROL);
        frame();
        frame();
    }
    // The pointer over the middle of a cell (with the view where it is).
    void pointAtCell(int col, int row, int dx = 16, int dy = 16)
    {
        // Turns a map pixel into a window position: the view's position lies at (320, 182) in the
        // window. With the view at (320, 192), the middle of cell (3, 4) is map pixel (112, 144)
        // and window position (112, 134). The result holds for the view at the time of the call,
        // so set the view first and point again after scrolling.
        mouse->setPosition(col * 32 + dx - editor.viewX() + 320, row * 32 + dy - editor.viewY() + 182);
    }
    // Changes the choices the editor keeps while it has no tool window.
    void choose(const std::function<void(EditorToolChoices&)>& change)
    {
        // Works on a copy of the current choices and hands the whole set back, so the fields that
        // the change does not touch keep their values.
        EditorToolChoices choices = editor.currentToolChoices();
        change(choices);
        editor.setOwnToolChoices(choices);
    }
    StageSettings& settings() { return editor.settings(); }
};

TEST_F(MapEditorViewTest, ViewAndStageKeys)
{
    // The larger stage gives the scroll cases room on both axes: 640 is away from the limits, and
    // the lowest view is (100 - 6) x 32 = 3008. It also makes column 23 a real place for the start
    // cell.
    editor.resizeStage(60, 100, false, false);
    // One row of the table: "before" brings the editor to the starting state, the key is tapped
    // with its modifiers, and "check" reads the result.
    struct Case
    {
        const char* what;
        std::function<void()> before;
        int key;
        bool ctrl, shift;
        std::function<void()> check;
    };
    const auto view = [&](int x, int y) { editor.setViewPosition(x, y); };
    // The rows share one editor and run in order, and some build on the row before. Numpad - goes
    // from the size 2 that Numpad + left back to 1, and the B rows need the front layer that F
    // hid. Keep such rows together when adding others.
    const Case cases[] = {
        {"S scrolls down 4 (one frame held)", [&] { view(640, 640); }, 'S', false, false,
            [&] { EXPECT_EQ(editor.viewY(), 644); }},
        {"W scrolls up 4", [&] { view(640, 640); }, 'W', false, false, [&] { EXPECT_EQ(editor.viewY(), 636); }},
        {"D scrolls right 4", [&] { view(640, 640); }, 'D', false, false, [&] { EXPECT_EQ(editor.viewX(), 644); }},
        {"A scrolls left 4", [&] { view(640, 640); }, 'A', false, false, [&] { EXPECT_EQ(editor.viewX(), 636); }},
        {"Shift+S scrolls 12 and says so", [&] { view(640, 640); }, 'S', false, true,
            [&] {
                // Shift makes the step three times as long: 640 + 12 = 652. The message must also
                // outlast the two quiet frames of the tap.
                EXPECT_EQ(editor.viewY(), 652);
                EXPECT_EQ(editor.message(), "TRANS-AM!");
            }},
        {"A at the left edge stays at 320", [&] { view(320, 640); }, 'A', false, false,
            [&] { EXPECT_EQ(editor.viewX(), 320); }},
        {"S at the bottom stays at (height - 6) x 32", [&] { view(640, 94 * 32); }, 'S', false, false,
            [&] { EXPECT_EQ(editor.viewY(), 94 * 32); }},
        {"L turns the bright view on", [&] { editor.brightView = 0; }, 'L', false, false,
            [&] {
                EXPECT_EQ(editor.brightView, 1);
                // Full ambient light without attenuation is what makes the view bright, so both
                // values are checked along with the flag.
                EXPECT_EQ(renderer.ambient[0], 1.0f);
                EXPECT_EQ(renderer.attenuation, 0.0f);
            }},
        {"L turns it off: the stage's own light", [&] { editor.brightView = 1; }, 'L', false, false,
            [&] {
                EXPECT_EQ(editor.brightView, 0);
                EXPECT_FLOAT_EQ(renderer.ambient[0], 128.0f / 255.0f);
                EXPECT_FLOAT_EQ(renderer.attenuation, 1.0f);
            }},
        {"Page Down: background offset x + 8", [&] { settings().backgroundOffsetX = 0; }, WXK_PAGEDOWN, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().backgroundOffsetX, 8); }},
        {"Shift+Page Up: background offset y - 8", [&] { settings().backgroundOffsetY = 0; }, WXK_PAGEUP, false, true,
            [&] { EXPECT_EQ(editor.stageSettings().backgroundOffsetY, -8); }},
        {"Home: the water row up one", [&] { settings().waterRow = 5; }, WXK_HOME, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waterRow, 4); }},
        {"Home at row 0 reaches -1 (no water)", [&] { settings().waterRow = 0; }, WXK_HOME, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waterRow, -1); }},
        {"Home at -1 stays", [&] { settings().waterRow = -1; }, WXK_HOME, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waterRow, -1); }},
        {"End: the water row down one", [&] { settings().waterRow = -1; }, WXK_END, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waterRow, 0); }},
        {"Shift+Home below offset 0 takes a row", [&] { settings().waterRow = 5, settings().waterOffset = 0; },
            WXK_HOME, false, true,
            [&] {
                // The row and the offset act as one height with 32 steps to a row. One step up
                // from 5 x 32 + 0 = 160 is 159, which is 4 x 32 + 31.
                EXPECT_EQ(editor.stageSettings().waterRow, 4);
                EXPECT_EQ(editor.stageSettings().waterOffset, 31);
            }},
        {"Shift+End above offset 32 gives a row", [&] { settings().waterRow = 5, settings().waterOffset = 32; },
            WXK_END, false, true,
            [&] {
                // The offset may stand at 32 without being carried over. One step down from 5 x 32
                // + 32 = 192 is 193, which is 6 x 32 + 1, so the new offset is 1 and not 0.
                EXPECT_EQ(editor.stageSettings().waterRow, 6);
                EXPECT_EQ(editor.stageSettings().waterOffset, 1);
            }},
        {"Delete: wave style - 1", [&] { settings().waveStyle = 2; }, WXK_DELETE, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waveStyle, 1); }},
        {"Delete at wave style 0 stays", [&] { settings().waveStyle = 0; }, WXK_DELETE, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waveStyle, 0); }},
        {"Insert at wave style 3 stays", [&] { settings().waveStyle = 3; }, WXK_INSERT, false, false,
            [&] { EXPECT_EQ(editor.stageSettings().waveStyle, 3); }},
        {"Shift+Insert: water kind + 1 up to 2", [&] { settings().waterKind = 1; }, WXK_INSERT, false, true,
            [&] { EXPECT_EQ(editor.stageSettings().waterKind, 2); }},
        {"Shift+Insert at water kind 2 stays", [&] { settings().waterKind = 2; }, WXK_INSERT, false, true,
            [&] { EXPECT_EQ(editor.stageSettings().waterKind, 2); }},
        {"Shift+Delete: water kind - 1", [&] { settings().waterKind = 2; }, WXK_DELETE, false, true,
            [&] { EXPECT_EQ(editor.stageSettings().waterKind, 1); }},
        {"T: the start cell under the pointer",
            [&] {
                // The view is set before the pointer because pointAtCell() reckons from it. Here
                // cell (23, 17) comes out at window position (432, 102).
                view(640, 640);
                pointAtCell(23, 17);
            },
            'T', false, false,
            [&] {
                EXPECT_EQ(editor.stageSettings().startCol, 23);
                EXPECT_EQ(editor.stageSettings().startRow, 17);
            }},
        {"P on background 9 gives 0 and the level tint", [&] { settings().background = 9; }, 'P', false, false,
            [&] {
                // P steps to the next background and comes round from 9 to 0. The tint is read
                // from the tile map, as the key has to change the map as well as the stage
                // settings.
                EXPECT_EQ(editor.stageSettings().background, 0);
                EXPECT_EQ(editor.tiles().backTint(), 0xff585888u);
            }},
        {"P on background 3 gives 4", [&] { settings().background = 3; }, 'P', false, false,
            [&] { EXPECT_EQ(editor.stageSettings().background, 4); }},
        {"Numpad * toggles the round brush", [] {}, WXK_NUMPAD_MULTIPLY, false, false,
            [&] { EXPECT_TRUE(editor.currentToolChoices().round); }},
        {"Numpad + grows the brush", [] {}, WXK_NUMPAD_ADD, false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().brushSize, 2); }},
        {"Numpad - shrinks it, not below 1", [] {}, WXK_NUMPAD_SUBTRACT, false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().brushSize, 1); }},
        {"Tab: page Objects", [] {}, WXK_TAB, false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kObjectsPage); }},
        {"Ctrl+Tab: page Crusts", [] {}, WXK_TAB, true, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kCrustsPage); }},
        {"3: layer Back on page Blocks", [] {}, '3', false, false,
            [&] {
                // The rows before left the page at Crusts, so this shows that a layer key also
                // brings back the Blocks page.
                EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kBlocksPage);
                EXPECT_EQ(editor.currentToolChoices().layer, EditorToolChoices::kBackLayer);
            }},
        {"2: layer Both", [] {}, '2', false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().layer, EditorToolChoices::kBothLayers); }},
        {"1: layer Fore", [] {}, '1', false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().layer, EditorToolChoices::kForeLayer); }},
        {"4: page Objects", [] {}, '4', false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kObjectsPage); }},
        {"5: page Crusts", [] {}, '5', false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kCrustsPage); }},
        {"6: page Region", [] {}, '6', false, false,
            [&] { EXPECT_EQ(editor.currentToolChoices().page, EditorToolChoices::kRegionPage); }},
        {"F hides the front layer", [] {}, 'F', false, false,
            [&] {
                // With the front hidden, the map must no longer limit the back layer to places
                // behind transparent front tiles, or the back would have gaps where opaque front
                // tiles stand.
                EXPECT_EQ(editor.showFront, 0);
                EXPECT_FALSE(editor.tiles().drawsBackOnlyBehindTransparent());
            }},
        {"B then hides the back layer: the front comes back", [] {}, 'B', false, false,
            [&] {
                // The front was still hidden from the row before. Hiding the back brings it back,
                // so that the two layers are not hidden together.
                EXPECT_EQ(editor.showFront, 1);
                EXPECT_EQ(editor.showBack, 0);
                EXPECT_TRUE(editor.tiles().drawsBackOnlyBehindTransparent());
            }},
        {"B shows the back layer again", [] {}, 'B', false, false, [&] { EXPECT_EQ(editor.showBack, 1); }},
    };
    // The trace adds the row's name to a failure. The checks do not stop the loop, so later rows
    // still run after a failed one, from whatever state it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        tap(c.key, c.ctrl, c.shift);
        c.check();
    }
}

TEST_F(MapEditorViewTest, TheViewOfATwentyColumnMapStaysAtXThreeHundredTwenty)
{
    // Both values are out of range. Twenty columns are 640 pixels wide, so keeping 320 from the
    // left edge and 320 from the right leaves one possible x. The smallest y is 6 x 32 = 192.
    editor.setViewPosition(5000, -40);
    frame();
    EXPECT_EQ(editor.viewX(), 320);
    EXPECT_EQ(editor.viewY(), 192);
    for (int code : {'D', 'A'}) {
        rawInput().keyDown(code);
        rawInput().keyDown(WXK_SHIFT);
        // Five frames at the Shift step of 12 would carry the view up to 60 pixels away if x were
        // not held.
        for (int i = 0; i < 5; ++i)
            frame();
        rawInput().keyUp(code);
        rawInput().keyUp(WXK_SHIFT);
        frame();
        EXPECT_EQ(editor.viewX(), 320);
    }
}

TEST_F(MapEditorViewTest, AStrokeIsOneUndoStepAndPaintsEachCellOnceUntilThePointerMoves)
{
    editor.setViewPosition(320, 192);
    // Later checks count from here, so they do not depend on what the new level left in the
    // history.
    const size_t stepsBefore = editor.history().undoCount();
    // The tool window is absent: the editor's own record says which tile to paint.
    choose([&](EditorToolChoices& c) { c.tileType = dirt; });
    pointAtCell(3, 4);
    mouse->buttonDown(kMouseLeftSlot);
    frame();
    EXPECT_EQ(editor.tiles().tileAt(3, 4).type, dirt);
    // Held still: the cell is not painted again (a cleared cell stays clear).
    editor.tiles().clearTile(3, 4);
    frame();
    EXPECT_EQ(editor.tiles().tileAt(3, 4).type, 0) << "no repaint while the pointer stays";
    // One cell per frame: the pointer has to be seen over each cell for it to be painted.
    for (int col = 4; col <= 8; ++col) {
        pointAtCell(col, 4);
        frame();
    }
    mouse->buttonUp(kMouseLeftSlot);
    // The release is noticed in this frame, which closes the stroke. The undo count and lastPaint
    // are read after it for that reason.
    frame();
    for (int col = 4; col <= 8; ++col)
        EXPECT_EQ(editor.tiles().tileAt(col, 4).type, dirt) << col;
    EXPECT_EQ(editor.history().undoCount(), stepsBefore + 1) << "one step for the stroke";
    EXPECT_EQ(editor.lastPaint.col, -1) << "released: the stroke is over";

    // A right-button stroke erases with the same brush and is its own step; Ctrl+Z takes it back.
    pointAtCell(6, 4);
    mouse->buttonDown(kMouseRightSlot);
    frame();
    mouse->buttonUp(kMouseRightSlot);
    frame();
    EXPECT_EQ(editor.tiles().tileAt(6, 4).type, 0);
    EXPECT_EQ(editor.history().undoCount(), stepsBefore + 2);
    tap('Z', true);
    EXPECT_EQ(editor.tiles().tileAt(6, 4).type, dirt);
    tap('Y', true);
    EXPECT_EQ(editor.tiles().tileAt(6, 4).type, 0);
    // The redo put the erasing back on the history, so two undos are needed: the first restores
    // cell (6, 4), the second takes away the painted stroke.
    tap('Z', true);
    tap('Z', true);
    for (int col = 4; col <= 8; ++col)
        EXPECT_EQ(editor.tiles().tileAt(col, 4).type, 0) << "the whole stroke undone in one step";
}

TEST_F(MapEditorViewTest, CrustSidesUnderThePointer)
{
    TileMap& map = editor.tiles();
    TileCell filled;
    filled.type = dirt;
    map.setTileCell(5, 5, filled);
    map.setTileCell(5, 7, filled);
    map.setTileCell(5, 6, filled); // 5,6 has filled cells above and below
    map.setTileCell(8, 0, filled); // on the top row
    // The front cells are empty here, so the back layer answers for column 12. The second tile,
    // one row higher, closes the top side of (12, 5) and leaves its bottom open.
    map.setBackTile(12, 5, stone);
    map.setBackTile(12, 4, stone);
    // crustSidesAt() takes the map's y before its x, then the column before the row. Offset (16,
    // 3) in cell (5, 5) becomes y 163 and x 176. Pixel and cell are passed separately, so a row
    // can name a pixel outside its cell: offset 40 gives y 200, while row 5 ends at 191.
    const auto at = [&](int col, int row, int ox, int oy, bool any) {
        return editor.crustSidesAt(row * 32 + oy, col * 32 + ox, col, row, any);
    };
    // The offsets ox and oy count from the cell's top left corner. "any" also admits sides whose
    // neighbour is filled, as Ctrl does, and the mask joins the side with a flag for the back
    // layer.
    struct Case
    {
        int col, row, ox, oy;
        bool any;
        int mask;
        const char* what;
    };
    // The nearest edge decides in a corner: offset (3, 5) is 3 from the left and 5 from the top,
    // so it is the left side. Offset (24, 24) is still in the middle and gives nothing, while 28
    // already counts as the bottom.
    const Case cases[] = {
        {5, 5, 16, 3, false, MapEditor::kCrustTopSide, "3 px from the top, the cell above empty"},
        {5, 6, 16, 3, false, 0, "the cell above filled"},
        {5, 6, 16, 3, true, MapEditor::kCrustTopSide, "the cell above filled, with Ctrl"},
        {8, 0, 16, 3, true, 0, "the top row: the map's border never qualifies"},
        {5, 5, 16, 28, false, 0, "the bottom, over a filled cell"},
        {5, 7, 16, 28, false, MapEditor::kCrustBottomSide, "the bottom, over an empty cell"},
        {5, 5, 2, 16, false, MapEditor::kCrustLeftSide, "the left"},
        {5, 5, 30, 16, false, MapEditor::kCrustRightSide, "the right"},
        {5, 5, 16, 16, false, 0, "the middle"},
        {5, 5, 24, 24, false, 0, "the middle square's corner"},
        {5, 5, 3, 5, false, MapEditor::kCrustLeftSide, "a corner goes to the side it is nearer"},
        {0, 5, 2, 16, false, 0, "no crust on the map's left border"},
        {12, 5, 16, 28, false, MapEditor::kCrustBottomSide | MapEditor::kCrustBackLayer, "the back layer"},
        {12, 5, 16, 3, false, 0, "the back cell above is filled"},
        {3, 3, 16, 3, true, 0, "an empty cell"},
        {-1, 3, 16, 3, true, 0, "outside the map"},
        {5, 5, 16, 40, false, 0, "a pixel outside the cell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.col, c.row, c.ox, c.oy, c.any), c.mask) << c.what;
    // A hidden front layer leaves the back one to answer.
    map.setBackTile(5, 5, stone);
    // The dirt in this cell answered for the same pixel in the table's first row. Once it is
    // hidden, the same side comes back with the back layer's flag added.
    editor.showFront = 0;
    EXPECT_EQ(at(5, 5, 16, 3, false), MapEditor::kCrustTopSide | MapEditor::kCrustBackLayer);
}

TEST_F(MapEditorViewTest, ACrustStrokePaintsTheSideUnderThePointerAndTheRightButtonErasesIt)
{
    // The two tiles stand apart with empty cells around them, so each side painted below is open
    // and needs no Ctrl.
    TileCell filled;
    filled.type = dirt;
    editor.tiles().setTileCell(4, 5, filled);
    editor.tiles().setBackTile(6, 5, stone);
    choose([](EditorToolChoices& c) {
        c.page = EditorToolChoices::kCrustsPage;
        c.crustStyle = 7;
    });
    const size_t steps = editor.history().undoCount();
    pointAtCell(4, 5, 16, 2);
    mouse->buttonDown(kMouseLeftSlot);
    frame();
    // The pointer stays in the same cell and moves to its right side. A crust stroke has to paint
    // again here, so a change of side counts as a move, not just a change of cell.
    pointAtCell(4, 5, 29, 16);
    frame();
    // Still the same stroke, now over a cell that has a tile on the back layer and none in front:
    // the crust goes to the back cell, 2 pixels from its bottom edge.
    pointAtCell(6, 5, 16, 30);
    frame();
    mouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_EQ(editor.tiles().tileAt(4, 5).crust[TileMap::CrustTop], 7);
    EXPECT_EQ(editor.tiles().tileAt(4, 5).crust[TileMap::CrustRight], 7);
    EXPECT_EQ(editor.tiles().tileAt(4, 5).crust[TileMap::CrustLeft], 0);
    EXPECT_EQ(editor.tiles().backCellAt(6, 5).crust[TileMap::CrustBottom], 7);
    // Three crusts on two layers make a single undo step, because the button was held throughout.
    EXPECT_EQ(editor.history().undoCount(), steps + 1);

    pointAtCell(4, 5, 16, 2);
    mouse->buttonDown(kMouseRightSlot);
    frame();
    mouse->buttonUp(kMouseRightSlot);
    frame();
    EXPECT_EQ(editor.tiles().tileAt(4, 5).crust[TileMap::CrustTop], 0);
    // Erasing works by side, like painting: the top crust goes and the right one on the same cell
    // stays.
    EXPECT_EQ(editor.tiles().tileAt(4, 5).crust[TileMap::CrustRight], 7);
    EXPECT_EQ(editor.history().undoCount(), steps + 2);
}

} // namespace
