// The editor's region without its windows: the operations on a map with tiles and objects (copy
// into a clip, stamp, erase, mirror), then the "Region" page frame by frame with the mouse and the
// keys going in through the game's own input records: selecting, the keys and their undo steps,
// the paste at the pointer, the move through the undo history, the map's edges and the outlines.
#include "editor/MapEditor.h"

#include "input/RawInputState.h"
#include "objects/AreaObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileDefs.h"

#include "support/EditorFrameInput.h"
#include "support/LogCapture.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedTileDefs.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using RegionState = MapEditor::RegionState;

// The error boxes the editor would show.
class MapEditorRegionPrompts final : public EditorPrompts
{
public:
    std::vector<std::string> errors;
    void showError(const std::string& text, const std::string& caption) override
    {
        errors.push_back(caption + ": " + text);
    }
};

class MapEditorRegionTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    RecordingGameControl control;
    RecordingRenderer renderer;
    MapEditorRegionPrompts prompts;
    const Current<EditorPrompts>::Scope answering {prompts};
    ScopedTileDefs tileDefs {
        ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};
    EditorFrameInput input;
    WXMouse* mouse = input.mouse.get();
    MapEditor editor;
    const ObjectType waypoint = ObjectTypeRegistry::instance().typeByName("rival_waypoint");
    const ObjectType killZone = ObjectTypeRegistry::instance().typeByName("kill_zone");

    void SetUp() override
    {
        editor.newLevel();
        EditorToolChoices choices = editor.currentToolChoices();
        choices.page = EditorToolChoices::kRegionPage;
        editor.setOwnToolChoices(choices);
    }
    void frame() { input.frame(editor); }
    void tap(int code, bool ctrl = false)
    {
        if (ctrl)
            rawInput().keyDown(WXK_CONTROL);
        rawInput().keyDown(code);
        frame();
        rawInput().keyUp(code);
        rawInput().keyUp(WXK_CONTROL);
        frame();
        frame();
    }
    void pointAtCell(int col, int row)
    {
        mouse->setPosition(col * 32 + 16 - editor.viewX() + 320, row * 32 + 16 - editor.viewY() + 182);
    }
    void press(int col, int row, int slot = kMouseLeftSlot)
    {
        pointAtCell(col, row);
        mouse->buttonDown(slot);
        frame();
    }
    void release(int slot = kMouseLeftSlot)
    {
        mouse->buttonUp(slot);
        frame();
    }
    void click(int col, int row, int slot = kMouseLeftSlot)
    {
        press(col, row, slot);
        release(slot);
    }
    // A rectangle drawn from one cell to the other with the left button.
    void select(int col0, int row0, int col1, int row1)
    {
        press(col0, row0);
        pointAtCell(col1, row1);
        frame();
        release();
    }
    void dragTo(int col, int row)
    {
        pointAtCell(col, row);
        frame();
    }

    uint16_t front(int col, int row) const { return editor.tiles().tileAt(col, row).type; }
    uint16_t back(int col, int row) const { return editor.tiles().backTileAt(col, row); }
    void paint(int col, int row, uint16_t type, uint16_t backType = 0)
    {
        TileCell cell;
        cell.type = type;
        editor.tiles().setTileCell(col, row, cell);
        editor.tiles().setBackTile(col, row, backType);
    }
    // A block of distinct tiles: type 1 + col + 4 x row at (col0 + col, row0 + row).
    void paintBlock(int col0, int row0, int width, int height)
    {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                paint(col0 + col, row0 + row, uint16_t(1 + col + 4 * row), uint16_t(50 + col));
    }
    std::shared_ptr<Objects::GameObject> place(ObjectType kind, int col, int row, int width = 1)
    {
        std::shared_ptr<Objects::GameObject> object;
        EXPECT_TRUE(ObjectTypeRegistry::instance().create(editor, kind, col, row, object));
        if (auto* area = dynamic_cast<AreaObject*>(object.get()))
            area->areaWidth = width;
        editor.objects().insert(kind, object);
        return object;
    }
    // A 3 x 2 block at (2, 2) selected and dragged by its cell (3, 2) to (8, 2), where it floats;
    // the undo count from before the move.
    size_t floatedBlock()
    {
        paintBlock(2, 2, 3, 2);
        select(2, 2, 4, 3);
        const size_t steps = editor.history().undoCount();
        press(3, 2);
        dragTo(8, 2);
        release();
        return steps;
    }
    // A click at (col, row) on the "Blocks" page painting `type`; the tool choices as they were
    // after it.
    void paintOnBlocksPage(int col, int row, uint16_t type)
    {
        const EditorToolChoices choices = editor.currentToolChoices();
        EditorToolChoices blocks = choices;
        blocks.page = EditorToolChoices::kBlocksPage;
        blocks.tileType = type;
        editor.setOwnToolChoices(blocks);
        click(col, row);
        editor.setOwnToolChoices(choices);
    }
    // The (kind, col, row) of every object, in list order.
    std::vector<std::tuple<ObjectType, int, int>> objectCells() const
    {
        std::vector<std::tuple<ObjectType, int, int>> cells;
        for (const ObjectEntry& entry : editor.objects().list())
            cells.emplace_back(entry.type, entry.object->col, entry.object->row);
        return cells;
    }
};

TEST_F(MapEditorRegionTest, CopyStampEraseAndMirrorTheRegionsCellsAndObjects)
{
    paintBlock(2, 3, 4, 3);
    place(waypoint, 3, 4);
    // Three cells wide from column 0: it reaches into the region without its cell lying there.
    place(killZone, 0, 5, 3);
    place(waypoint, 10, 10);
    // Corners given the wrong way round.
    editor.region = {5, 2, 5, 3};
    ASSERT_EQ(editor.objectsInRegion().size(), 2u);

    TileClip clip;
    editor.copySelection(clip);
    EXPECT_EQ(editor.region.x0, 2);
    EXPECT_EQ(editor.region.x1, 5);
    EXPECT_EQ(editor.region.y0, 3);
    EXPECT_EQ(editor.region.y1, 5);
    EXPECT_EQ(clip.filled, 1);
    ASSERT_EQ(clip.tiles.width(), 4);
    ASSERT_EQ(clip.tiles.height(), 3);
    EXPECT_EQ(clip.tiles.tileAt(0, 0).type, 1);
    EXPECT_EQ(clip.tiles.tileAt(3, 2).type, 12);
    EXPECT_EQ(clip.tiles.backTileAt(3, 2), 53);
    ASSERT_EQ(clip.objects.size(), 2u);
    EXPECT_EQ(
        std::tie(clip.objects[0].kind, clip.objects[0].col, clip.objects[0].row), std::make_tuple(waypoint, 1, 1));
    EXPECT_EQ(
        std::tie(clip.objects[1].kind, clip.objects[1].col, clip.objects[1].row), std::make_tuple(killZone, -2, 2));

    // Stamped: the cells, and the objects whose cells fall inside; the kill zone's cell lies left
    // of the clip and is reported.
    {
        LogCapture log;
        editor.stampClip(clip, 10, 20, 4, 3);
        EXPECT_TRUE(log.contains("1 objects of the clip were not pasted")) << log.joined();
    }
    EXPECT_EQ(front(10, 20), 1);
    EXPECT_EQ(front(13, 22), 12);
    EXPECT_EQ(back(13, 22), 53);
    EXPECT_EQ(objectCells().back(), std::make_tuple(waypoint, 11, 21));
    // Cut to the map's right edge (a 20-column map): two columns, and the waypoint at column 19.
    editor.stampClip(clip, 18, 30, 2, 3);
    EXPECT_EQ(front(18, 30), 1);
    EXPECT_EQ(front(19, 32), 10);
    EXPECT_EQ(objectCells().back(), std::make_tuple(waypoint, 19, 31));

    // Mirrored: the cells' columns reversed; objects whose cell lies in the region move (the kill
    // zone's cell does not).
    editor.region = {2, 5, 3, 5};
    editor.flipSelectionHorizontally();
    EXPECT_EQ(front(2, 3), 4);
    EXPECT_EQ(front(5, 3), 1);
    EXPECT_EQ(back(2, 5), 53);
    EXPECT_EQ(editor.objects().list()[0].object->col, 4) << "2 + (5 - 3)";
    EXPECT_EQ(editor.objects().list()[0].object->prevCol, 4);
    EXPECT_EQ(editor.objects().list()[1].object->col, 0);

    // Erased: the cells emptied on both layers, the objects over the region gone, the others kept.
    const size_t objectsBefore = editor.objects().list().size();
    editor.eraseRegion();
    for (int row = 3; row <= 5; ++row) {
        for (int col = 2; col <= 5; ++col) {
            EXPECT_EQ(front(col, row), 0);
            EXPECT_EQ(back(col, row), 0);
        }
    }
    EXPECT_EQ(editor.objects().list().size(), objectsBefore - 2);
    EXPECT_EQ(objectCells().front(), std::make_tuple(waypoint, 10, 10));
}

TEST_F(MapEditorRegionTest, SelectingCopyingAndPastingAtThePointer)
{
    paintBlock(3, 2, 4, 4);
    place(waypoint, 4, 3);
    // Drawn from the bottom right up to the top left: normalised when the button comes up.
    press(6, 5);
    EXPECT_EQ(editor.regionState, RegionState::Sizing);
    dragTo(3, 2);
    EXPECT_EQ(editor.region.x1, 3);
    release();
    EXPECT_EQ(editor.regionState, RegionState::Selected);
    EXPECT_EQ(
        std::tie(editor.region.x0, editor.region.x1, editor.region.y0, editor.region.y1), std::make_tuple(3, 6, 2, 5));

    // Ctrl+C ends the selection; no step is taken.
    const size_t steps = editor.history().undoCount();
    tap('C', true);
    EXPECT_EQ(editor.regionState, RegionState::None);
    EXPECT_EQ(editor.clipboard.filled, 1);
    EXPECT_EQ(editor.history().undoCount(), steps);

    // Ctrl+V with no selection pastes at the pointer, cut to the right and the bottom edges.
    pointAtCell(17, 8);
    tap('V', true);
    EXPECT_EQ(editor.history().undoCount(), steps + 1);
    EXPECT_EQ(front(17, 8), 1);
    EXPECT_EQ(front(19, 11), 15);
    EXPECT_EQ(front(0, 8), 0) << "nothing wraps to the next row";
    EXPECT_EQ(objectCells().back(), std::make_tuple(waypoint, 18, 9));
    EXPECT_EQ(editor.regionState, RegionState::None) << "the page's tool sat the frame out";

    // It works on every page; at the bottom edge (a map of 12 rows) only what fits is pasted.
    editor.resizeStage(20, 12, false, false);
    EditorToolChoices choices = editor.currentToolChoices();
    choices.page = EditorToolChoices::kBlocksPage;
    editor.setOwnToolChoices(choices);
    editor.setViewPosition(320, 192);
    pointAtCell(0, 10);
    tap('V', true);
    EXPECT_EQ(front(0, 10), 1);
    EXPECT_EQ(front(3, 11), 8);
    EXPECT_EQ(objectCells().back(), std::make_tuple(waypoint, 1, 11));
}

TEST_F(MapEditorRegionTest, EachKeyOnASelectionIsOneUndoStep)
{
    struct Case
    {
        const char* name;
        int key;
        bool ctrl;
        RegionState after;
        // The top-left cell of the selection (2..4, 2..3) after the key: its tile's type.
        uint16_t cornerAfter;
    };
    const Case cases[] = {
        {"Ctrl+X", 'X', true, RegionState::None, 0},
        {"Delete", WXK_DELETE, false, RegionState::Selected, 0},
        {"Ctrl+V", 'V', true, RegionState::Selected, 9},
        {"Ctrl+H", 'H', true, RegionState::Selected, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.newLevel();
        paintBlock(2, 2, 3, 2);
        place(waypoint, 2, 2);
        // Something to paste: one cell of type 9 with no object.
        paint(0, 10, 9);
        editor.region = {0, 0, 10, 10};
        editor.copySelection(editor.clipboard);
        select(2, 2, 4, 3);
        const size_t steps = editor.history().undoCount();
        tap(c.key, c.ctrl);
        EXPECT_EQ(editor.history().undoCount(), steps + 1);
        EXPECT_EQ(editor.regionState, c.after);
        EXPECT_EQ(front(2, 2), c.cornerAfter);
        tap('Z', true);
        EXPECT_EQ(front(2, 2), 1) << "one Ctrl+Z takes it back";
        EXPECT_EQ(front(4, 2), 3);
        EXPECT_EQ(objectCells(), (std::vector<std::tuple<ObjectType, int, int>> {{waypoint, 2, 2}}));
    }
}

TEST_F(MapEditorRegionTest, AMovedRegionFloatsUntilAClickOutsideAndOneUndoTakesItBack)
{
    paintBlock(2, 2, 3, 2);
    place(waypoint, 3, 3);
    paint(10, 2, 20);
    editor.pushUndoState(); // an earlier edit's step
    select(2, 2, 4, 3);
    const size_t steps = editor.history().undoCount();

    // Taken at (3, 2) and moved two cells right, then one more and one down.
    press(3, 2);
    EXPECT_EQ(editor.regionState, RegionState::Grabbed);
    dragTo(5, 2);
    EXPECT_EQ(editor.regionState, RegionState::Floating);
    EXPECT_EQ(front(2, 2), 0) << "lifted";
    EXPECT_EQ(front(4, 2), 1);
    dragTo(6, 3);
    EXPECT_EQ(std::tie(editor.region.x0, editor.region.y0), std::make_tuple(5, 3));
    EXPECT_EQ(front(4, 2), 0) << "the earlier place is empty again: it floats over the emptied map";
    EXPECT_EQ(front(5, 3), 1);
    EXPECT_EQ(front(7, 4), 7);
    release();
    EXPECT_EQ(editor.regionState, RegionState::Floating);
    EXPECT_EQ(editor.dragging, 0);

    // While it floats no key works, and Ctrl+Z is not taken.
    tap(WXK_DELETE);
    tap('H', true);
    tap('Z', true);
    EXPECT_EQ(front(5, 3), 1);
    EXPECT_EQ(front(7, 3), 3);
    EXPECT_EQ(editor.regionState, RegionState::Floating);

    // Taken again inside and moved: still one float over the same emptied map.
    press(5, 3);
    dragTo(5, 6);
    release();
    EXPECT_EQ(std::tie(editor.region.x0, editor.region.y0), std::make_tuple(5, 6));
    EXPECT_EQ(front(5, 3), 0);

    // A click outside puts it down: the move is one step.
    click(15, 15);
    EXPECT_EQ(editor.regionState, RegionState::None);
    EXPECT_EQ(editor.history().undoCount(), steps + 1);
    EXPECT_EQ(front(5, 6), 1);
    EXPECT_EQ(objectCells(), (std::vector<std::tuple<ObjectType, int, int>> {{waypoint, 6, 7}}));
    tap('Z', true);
    EXPECT_EQ(front(2, 2), 1);
    EXPECT_EQ(front(5, 6), 0);
    EXPECT_EQ(front(10, 2), 20);
    EXPECT_EQ(objectCells(), (std::vector<std::tuple<ObjectType, int, int>> {{waypoint, 3, 3}}));
    EXPECT_EQ(editor.history().undoCount(), steps) << "back to the steps before the move";
}

TEST_F(MapEditorRegionTest, AGrabLetGoInItsFirstCellKeepsTheEarlierSteps)
{
    paintBlock(2, 2, 3, 2);
    editor.pushUndoState();
    paint(10, 2, 20);
    editor.pushUndoState();
    paint(11, 2, 21);
    select(2, 2, 4, 3);
    const size_t steps = editor.history().undoCount();
    ASSERT_EQ(steps, 2u);

    click(3, 3);
    EXPECT_EQ(editor.regionState, RegionState::Selected) << "nothing was lifted";
    click(15, 15);
    EXPECT_EQ(editor.regionState, RegionState::None);
    EXPECT_EQ(editor.history().undoCount(), steps);
    EXPECT_EQ(front(2, 2), 1);
    tap('Z', true);
    EXPECT_EQ(front(11, 2), 0);
    EXPECT_EQ(front(10, 2), 20) << "the step before it is still there";
}

TEST_F(MapEditorRegionTest, PutDownAfterAnotherEditTheRegionKeepsThatEditsStep)
{
    const uint16_t dirt = tileTypeByName("dirt");
    ASSERT_NE(dirt, 0);
    const size_t steps = floatedBlock();
    paintOnBlocksPage(15, 15, dirt);
    click(16, 16);
    EXPECT_EQ(editor.regionState, RegionState::None);
    EXPECT_EQ(editor.history().undoCount(), steps + 3);
    tap('Z', true);
    EXPECT_EQ(front(15, 15), 0) << "the stroke's step undoes the stroke";
    EXPECT_EQ(front(7, 2), 1) << "and nothing else";
}

TEST_F(MapEditorRegionTest, AnEditWhileTheRegionFloatsLosesNoStep)
{
    const uint16_t dirt = tileTypeByName("dirt");
    ASSERT_NE(dirt, 0);
    const size_t steps = floatedBlock();
    ASSERT_EQ(editor.regionState, RegionState::Floating);
    // A stroke on the "Blocks" page while it floats.
    paintOnBlocksPage(15, 15, dirt);
    EXPECT_EQ(front(15, 15), dirt);
    // Moved again: lifted afresh from where it lies, over the painted map.
    press(8, 2);
    dragTo(8, 6);
    release();
    EXPECT_EQ(front(7, 2), 0);
    EXPECT_EQ(front(7, 6), 1);
    EXPECT_EQ(front(15, 15), dirt) << "the stroke stays";
    click(16, 16);
    EXPECT_EQ(editor.regionState, RegionState::None);
    // The second move is one step; the first keeps both of its steps, which the stroke came after.
    EXPECT_EQ(editor.history().undoCount(), steps + 4);
    tap('Z', true);
    EXPECT_EQ(front(7, 2), 1);
    EXPECT_EQ(front(15, 15), dirt);
    tap('Z', true);
    EXPECT_EQ(front(15, 15), 0);
    EXPECT_EQ(front(7, 2), 1);
    tap('Z', true);
    EXPECT_EQ(front(7, 2), 0) << "the map the first move floated over";
    tap('Z', true);
    EXPECT_EQ(front(2, 2), 1);
    EXPECT_EQ(editor.history().undoCount(), steps);
}

TEST_F(MapEditorRegionTest, DragsStayInsideTheMap)
{
    paintBlock(2, 2, 3, 2);
    // The pointer may leave the window with the button held: the corner stays on the map.
    press(2, 2);
    mouse->setPosition(50000, 50000);
    frame();
    release();
    EXPECT_EQ(std::tie(editor.region.x0, editor.region.x1, editor.region.y0, editor.region.y1),
        std::make_tuple(2, 19, 2, editor.tiles().height() - 1));
    click(2, 2, kMouseRightSlot);

    select(2, 2, 4, 3);
    press(4, 3);
    mouse->setPosition(-3000, -3000);
    frame();
    EXPECT_EQ(std::tie(editor.region.x0, editor.region.y0), std::make_tuple(0, 0));
    EXPECT_EQ(front(0, 0), 1);
    mouse->setPosition(9000, 200);
    frame();
    release();
    EXPECT_EQ(std::tie(editor.region.x0, editor.region.x1), std::make_tuple(17, 19));
    EXPECT_EQ(front(17, editor.region.y0), 1);
    EXPECT_EQ(front(19, editor.region.y0 + 1), 7);
}

TEST_F(MapEditorRegionTest, ATenByTenClipIntoAThreeByThreeSelection)
{
    paintBlock(0, 0, 4, 10);
    for (int col = 4; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            paint(col, row, 40);
    place(waypoint, 1, 1);
    place(waypoint, 5, 5);
    place(waypoint, 9, 0);
    editor.region = {0, 9, 0, 9};
    editor.copyToClipboard();
    ASSERT_EQ(editor.clipboard.objects.size(), 3u);
    select(12, 20, 14, 22);
    LogCapture log;
    tap('V', true);
    EXPECT_EQ(front(12, 20), 1);
    EXPECT_EQ(front(14, 22), 11);
    EXPECT_EQ(front(15, 20), 0);
    EXPECT_EQ(front(12, 23), 0);
    EXPECT_EQ(objectCells().back(), std::make_tuple(waypoint, 13, 21));
    EXPECT_EQ(editor.objects().list().size(), 4u);
    EXPECT_TRUE(log.contains("2 objects of the clip were not pasted")) << log.joined();
    EXPECT_TRUE(prompts.errors.empty()) << "no box for the objects left out";
}

TEST_F(MapEditorRegionTest, PastingAnEmptyClipboardSaysSoAndKeepsTheStep)
{
    select(2, 2, 4, 3);
    const size_t steps = editor.history().undoCount();
    tap('V', true);
    EXPECT_EQ(prompts.errors, std::vector<std::string> {"Error: The clipboard is empty"});
    EXPECT_EQ(editor.history().undoCount(), steps + 1);
    // With nothing copied, Ctrl+V without a selection does nothing at all.
    click(15, 15, kMouseRightSlot);
    ASSERT_EQ(editor.regionState, RegionState::None);
    tap('V', true);
    EXPECT_EQ(editor.history().undoCount(), steps + 1);
    EXPECT_EQ(prompts.errors.size(), 1u);
}

TEST_F(MapEditorRegionTest, ARegionLeftPastTheMapByACropIsKeptToIt)
{
    paintBlock(10, 8, 3, 3);
    select(10, 8, 19, 40);
    // The crop keeps 12 rows: the region reaches 29 rows past the map.
    editor.cropStage();
    ASSERT_EQ(editor.tiles().height(), 12);
    ASSERT_EQ(editor.regionState, RegionState::Selected);
    tap(WXK_DELETE);
    EXPECT_EQ(front(10, 8), 0);
    EXPECT_EQ(front(12, 10), 0);
    EXPECT_EQ(editor.region.y1, 11);
    tap('H', true);
    tap('C', true);
    EXPECT_EQ(editor.clipboard.tiles.height(), 4);
}

TEST_F(MapEditorRegionTest, NewMapsAndUndoEndTheSelectionAndTheClipboardOutlivesThem)
{
    paintBlock(2, 2, 3, 2);
    select(2, 2, 4, 3);
    tap('C', true);
    select(2, 2, 4, 3);
    editor.newLevel();
    EXPECT_EQ(editor.regionState, RegionState::None);
    EXPECT_EQ(editor.clipboard.filled, 1);
    select(2, 2, 4, 3);
    tap(WXK_DELETE);
    tap('Z', true);
    EXPECT_EQ(editor.regionState, RegionState::None);
    pointAtCell(6, 6);
    tap('V', true);
    EXPECT_EQ(front(6, 6), 1) << "the clipboard survived the new map and the undo";
}

TEST_F(MapEditorRegionTest, ObjectsTheFilterHidesAreNeitherCopiedNorErasedButMirrored)
{
    const ObjectType light = ObjectTypeRegistry::instance().typeByName("light_point");
    place(waypoint, 2, 2);
    place(light, 3, 2);
    // "Lights" ticked in mode "Hide".
    EditorToolChoices choices = editor.currentToolChoices();
    choices.activeCategories = {3};
    choices.filterMode = EditorToolChoices::kHideMode;
    editor.setOwnToolChoices(choices);
    select(2, 2, 4, 3);
    tap('C', true);
    ASSERT_EQ(editor.clipboard.objects.size(), 1u);
    EXPECT_EQ(editor.clipboard.objects[0].kind, waypoint);
    select(2, 2, 4, 3);
    tap('H', true);
    EXPECT_EQ(objectCells(), (std::vector<std::tuple<ObjectType, int, int>> {{waypoint, 4, 2}, {light, 3, 2}}));
    tap(WXK_DELETE);
    EXPECT_EQ(objectCells(), (std::vector<std::tuple<ObjectType, int, int>> {{light, 3, 2}}));
}

TEST_F(MapEditorRegionTest, TheOutlinesOfTheRegionAndItsObjects)
{
    place(waypoint, 3, 3);
    const auto boxCells = [&](uint32_t colour) {
        size_t n = 0;
        for (const RecordedSprite& sprite : renderer.sprites.sprites())
            n += sprite.colour == colour ? 1 : 0;
        return n;
    };
    renderer.sprites.reset();
    frame();
    EXPECT_EQ(boxCells(0x80ffff00u), 0u) << "no region, no outline";

    // A 3 x 2 region: 12 x 8 box cells filled, 44 border pieces; the waypoint's 4 x 4 box has 20.
    select(2, 2, 4, 3);
    renderer.sprites.reset();
    frame();
    EXPECT_EQ(boxCells(0x80ffff00u), 12u * 8u + 44u);
    EXPECT_EQ(boxCells(0x602020ffu), 20u);

    press(3, 3);
    dragTo(4, 3);
    release();
    renderer.sprites.reset();
    frame();
    EXPECT_EQ(boxCells(0x80ff0000u), 12u * 8u + 44u) << "red while it floats";
    EXPECT_EQ(boxCells(0x6020ff20u), 20u);
    click(15, 15);

    // A region down the whole map: only what the view shows is drawn.
    select(0, 0, 19, 511);
    renderer.sprites.reset();
    frame();
    const size_t drawn = boxCells(0x80ffff00u);
    EXPECT_GT(drawn, 80u * 45u);
    EXPECT_LT(drawn, 90u * 55u);
}

} // namespace
