// The editor's objects in its frame, without windows (the editor keeps the tool window's choices
// itself): the view filter over the object index, the right-click pick and its cycling, the focus
// a filter hides, the focus outline, the errors told to the designer, and the "Objects" page's
// placing, dragging, deleting, configuring, cloning and reordering. Keys and buttons go in
// through the game's own input records, aged as the game controller ages them; the properties
// dialog answers through its service.
#include "editor/MapEditor.h"

#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDialog.h"
#include "objects/StaticDeco.h"
#include "objects/kinds/LightPoint.h"
#include "render/BasicCamera.h"

#include "support/RecordingGameControl.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedTileDefs.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One kind of each view filter category, and one in none.
constexpr ObjectType kDecoFront = 94; // deco_static_front, "Decorations(fg)"
constexpr ObjectType kDecoBack = 93; // deco_static_back, "Decorations(bg)"
constexpr ObjectType kLight = 52; // light_point, "Lights"
constexpr ObjectType kHintZone = 24; // hint_zone, "Functional"
constexpr ObjectType kWaypoint = 74; // rival_waypoint, "Waypoints"
constexpr ObjectType kUncounted = 19; // checkpoint, in no category
// The outline test picks the border's sprites out of a recorded frame by this colour alone, so it
// has to match the colour the editor draws the border in.
constexpr uint32_t kFocusBorder = 0x50808020u;

// The editor's camera (the 640 x 360 view on the 1280 x 720 screen), through which the light's
// widget reads the pointer.
class CameraRecordingRenderer final : public RecordingRenderer
{
public:
    CameraRecordingRenderer() { camera.setZoom(BasicCamera::kZoomIn, 2); }
    BasicCamera* getCamera() override { return &camera; }
    BasicCamera camera;
};

// The designer's answers to the error boxes.
class MapEditorObjectsPrompts final : public EditorPrompts
{
public:
    // One entry for each box shown, as "caption: text", in the order they came up.
    std::vector<std::string> errors;
    void showError(const std::string& text, const std::string& caption) override
    {
        errors.push_back(caption + ": " + text);
    }
};

// The properties dialog: OK with the number row set to `number`, or Cancel.
class AnsweringDialog final : public PropertyDialog
{
public:
    bool ok = true;
    int32_t number = 5;
    int shown = 0;
    // Cancel answers -1 and leaves every target untouched. On OK the number is written last, so it
    // stands whatever was stored for the row before it. The first row is written as an int32_t
    // without a check, so the list must not be empty and its first property must be of that type.
    int32_t show(std::vector<PropertyDescriptor>& properties, const char*, int32_t editing, wxWindow*) override
    {
        ++shown;
        if (!ok)
            return -1;
        applyUnchangedProperties(properties, editing != 0);
        *static_cast<int32_t*>(properties.front().target) = number;
        return 1;
    }
};

// A recording object that may not stand right of column 10.
class LeftOnlyObject final : public RecordingObject
{
public:
    using RecordingObject::RecordingObject;
    // The column is tested first, but the base rule still counts, so an object in column 10 or
    // left of it can refuse itself for its own fields.
    bool isValid() override { return col <= 10 && RecordingObject::isValid(); }
};

// Runs one editor with recorded output and scripted input. The members are destroyed in reverse
// order, so the editor, declared last, goes while the prompts, tile definitions, renderer and game
// control it may use still exist. Keep it below them.
class MapEditorObjectsTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    RecordingGameControl control;
    CameraRecordingRenderer renderer;
    // The path is built straight from the environment variable, so it must be set when the tests
    // run.
    ScopedTileDefs tileDefs {
        ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};
    std::shared_ptr<WXMouse> mouse = std::make_shared<WXMouse>();
    MapEditorObjectsPrompts prompts;
    // Makes `prompts` the current EditorPrompts for as long as the fixture lives; it stands after
    // `prompts` so that it ends before the object it refers to.
    const Current<EditorPrompts>::Scope answering {prompts};
    MapEditor editor;

    void SetUp() override
    {
        // The raw input and the mouse are shared by the whole process, so both are set up afresh
        // before the editor sees a frame.
        rawInput().init();
        setMouse(mouse);
        editor.newLevel();
        choose([](EditorToolChoices& c) { c.page = EditorToolChoices::kObjectsPage; });
    }
    void TearDown() override
    {
        // A key or button left down by a test that stopped early must not reach the next one, and
        // the global mouse must no longer be the one this fixture owns.
        rawInput().init();
        setMouse(std::make_shared<WXMouse>());
    }

    // Key `code` pressed for one frame (Shift held with it when asked), then two quiet frames, so
    // that the same key can be pressed again.
    void tap(int code, bool shift = false)
    {
        // Shift goes down before the frame runs, so the editor sees it in the same frame as the
        // key's press.
        if (shift)
            rawInput().keyDown(WXK_SHIFT);
        rawInput().keyDown(code);
        frame();
        rawInput().keyUp(code);
        rawInput().keyUp(WXK_SHIFT);
        frame();
        frame();
    }
    // Runs one editor frame. The input is aged and the mouse updated before the tick, so whatever
    // a test pressed or moved beforehand is what the editor reads in this frame. Changes made to
    // objects or choices also show in the editor's lists only after such a call.
    void frame()
    {
        rawInput().advanceTick();
        mouse->update();
        editor.tick();
    }
    void pointAtCell(int col, int row)
    {
        // Turns the cell's centre from map pixels into a position in the 640 x 360 view, whose
        // middle shows the map point (viewX, viewY). With viewX at 320, column 4 gives 4 * 32 + 16
        // - 320 + 320 = 144. The 182 puts the pointer two pixels below the exact centre, well
        // within the 16 pixels left to the cell's edge.
        mouse->setPosition(col * 32 + 16 - editor.viewX() + 320, row * 32 + 16 - editor.viewY() + 182);
    }
    void click(int col, int row, int slot)
    {
        // The pointer moves before the button goes down, so the press already falls on the new
        // cell. The release gets a frame of its own, without which the next click would not be a
        // new press.
        pointAtCell(col, row);
        mouse->buttonDown(slot);
        frame();
        mouse->buttonUp(slot);
        frame();
    }
    void choose(const std::function<void(EditorToolChoices&)>& change)
    {
        // Works on a copy of the current choices and hands the whole set back, so the choices that
        // `change` leaves alone keep their values from call to call.
        EditorToolChoices choices = editor.currentToolChoices();
        change(choices);
        editor.setOwnToolChoices(choices);
    }
    void filter(std::vector<int> categories, int mode)
    {
        choose([&](EditorToolChoices& c) {
            c.activeCategories = std::move(categories);
            c.filterMode = mode;
        });
        // The frame rebuilds what the editor shows, so `visible` and the focus can be checked as
        // soon as this returns.
        frame();
    }
    // Made through the kind's registered factory over the editor and appended to its list.
    std::shared_ptr<Objects::GameObject> place(ObjectType kind, int col, int row)
    {
        // This goes round the editor's own placing: no dialog opens and no undo step is recorded,
        // which lets the tests count steps from zero. A frame must run afterwards before a click
        // can find the object. If the factory fails, the expectation is reported and null comes
        // back.
        std::shared_ptr<Objects::GameObject> made;
        EXPECT_TRUE(ObjectTypeRegistry::instance().create(editor, kind, col, row, made)) << kind;
        if (made) {
            made->buildVisuals();
            // The test has no sprite sheets: a picture covers the one cell it stands on.
            if (auto* picture = dynamic_cast<StaticDeco*>(made.get())) {
                picture->areaWidth = 1;
                picture->areaHeight = 1;
            }
            editor.objects().insert(kind, made);
        }
        return made;
    }
    std::vector<ObjectType> visibleKinds() const
    {
        std::vector<ObjectType> kinds;
        // An index entry's second half holds the kind and then the object; the entries are read in
        // the order the editor draws them.
        for (const ObjectIndexEntry& entry : editor.visible)
            kinds.push_back(ObjectType(entry.second.first));
        return kinds;
    }
};

// Sets one object of each kind in a row and compares three answers for every filter: the visible
// list, isShown for each kind, and the query over a region.
TEST_F(MapEditorObjectsTest, TheFilterShowsKindsByCategoryAndMode)
{
    const std::vector<ObjectType> all {kDecoFront, kDecoBack, kLight, kHintZone, kWaypoint, kUncounted};
    for (size_t i = 0; i < all.size(); ++i)
        place(all[i], 2 + int(i), 3);
    constexpr int kHide = EditorToolChoices::kHideMode;
    constexpr int kOnly = EditorToolChoices::kShowOnlyMode;
    struct Case
    {
        std::vector<int> categories;
        int mode;
        std::vector<ObjectType> shown;
    };
    // The cases show which category holds which kind: 1 the front decoration, 2 the back one, 3
    // the light, 4 and 5 the hint zone and the waypoint. With no category chosen both modes show
    // everything, so an empty show-only list is no filter. The checkpoint is in no category:
    // hiding all five leaves it alone in sight, and showing only those five drops it and nothing
    // else.
    const Case cases[] = {
        {{}, kHide, all},
        {{}, kOnly, all},
        {{3}, kHide, {kDecoFront, kDecoBack, kHintZone, kWaypoint, kUncounted}},
        {{3}, kOnly, {kLight}},
        {{1, 2}, kHide, {kLight, kHintZone, kWaypoint, kUncounted}},
        {{2, 4, 5}, kOnly, {kDecoBack, kHintZone, kWaypoint}},
        {{1, 2, 3, 4, 5}, kHide, {kUncounted}},
        {{1, 2, 3, 4, 5}, kOnly, {kDecoFront, kDecoBack, kLight, kHintZone, kWaypoint}},
    };
    for (const Case& c : cases) {
        filter(c.categories, c.mode);
        EXPECT_EQ(visibleKinds(), c.shown) << "categories " << c.categories.size() << " mode " << c.mode;
        for (ObjectType kind : all)
            EXPECT_EQ(editor.isShown(kind), std::find(c.shown.begin(), c.shown.end(), kind) != c.shown.end()) << kind;
        // The region's query sees the same objects.
        std::vector<ObjectType> inRow;
        // The six objects stand in columns 2 to 7 of row 3, so a region reaching column 7 of that
        // row takes in all of them and only the filter can leave one out.
        for (const ObjectIndexEntry& entry : editor.shownObjectsIn(7, 3, 0, 3))
            inRow.push_back(ObjectType(entry.second.first));
        EXPECT_EQ(inRow, c.shown);
    }
    EXPECT_EQ(editor.objects().list().size(), all.size()) << "a hidden object stays in the map";
}

TEST_F(MapEditorObjectsTest, RightClicksCycleThroughTheShownObjectsOfACellInDrawOrder)
{
    const auto first = place(kDecoBack, 4, 5);
    const auto second = place(kLight, 4, 5);
    const auto third = place(kWaypoint, 4, 5);
    place(kDecoFront, 6, 5);
    frame();
    // Three objects share the cell, so the fourth click wraps round to the first and the fifth
    // ends on the second, the light, which is why a widget is expected after the loop.
    const std::vector<std::shared_ptr<Objects::GameObject>> expected {first, second, third, first, second};
    for (const auto& object : expected) {
        click(4, 5, kMouseRightSlot);
        EXPECT_EQ(editor.focus.object, object);
    }
    EXPECT_NE(editor.widget, nullptr) << "the light has its widget";
    EXPECT_EQ(editor.underCursor.size(), 3u);

    // A right click on another cell starts there; on an empty cell it takes the focus away.
    click(6, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.type, kDecoFront);
    click(9, 9, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, nullptr);
    // A pick cell of (-1, -1) means that no cell is being cycled through, so the next right click
    // starts from the first object of its cell.
    EXPECT_EQ(editor.pickCell, (std::array<int32_t, 2> {-1, -1}));
    EXPECT_TRUE(editor.underCursor.empty());

    // A hidden kind is passed over.
    filter({3}, EditorToolChoices::kHideMode);
    // The light was the second of the three; with it hidden the clicks go first, third, first.
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, first);
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, third);
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, first);
}

// Changes the filter under a standing focus, in both modes: the focus falls only when the focused
// kind itself goes out of sight, and the widget goes with it.
TEST_F(MapEditorObjectsTest, AFilterThatHidesTheFocusedKindTakesTheFocus)
{
    const auto light = place(kLight, 4, 5);
    const auto deco = place(kDecoBack, 6, 5);
    frame();
    click(6, 5, kMouseRightSlot);
    filter({3}, EditorToolChoices::kHideMode);
    EXPECT_EQ(editor.focus.object, deco) << "lights hidden: the decoration keeps the focus";
    filter({}, EditorToolChoices::kHideMode);
    click(4, 5, kMouseRightSlot);
    ASSERT_EQ(editor.focus.object, light);
    filter({2}, EditorToolChoices::kHideMode);
    EXPECT_EQ(editor.focus.object, light) << "decorations hidden: the light keeps it";
    filter({3}, EditorToolChoices::kShowOnlyMode);
    EXPECT_EQ(editor.focus.object, light);
    filter({2, 5}, EditorToolChoices::kShowOnlyMode);
    EXPECT_EQ(editor.focus.object, nullptr);
    EXPECT_EQ(editor.widget, nullptr);
}

TEST_F(MapEditorObjectsTest, TheIndexFollowsMovesJoinsAndRemovalsFromFrameToFrame)
{
    const auto moved = place(kDecoBack, 4, 5);
    const auto removed = place(kDecoFront, 4, 6);
    frame();
    // Both calls act on the object alone and tell the editor nothing; the frame below has to
    // notice the new cell, the removal and the join.
    moved->setCell(8, 9);
    removed->remove();
    place(kWaypoint, 2, 2);
    frame();
    click(8, 9, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, moved) << "found where it went";
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, nullptr) << "not where it was";
    click(2, 2, kMouseRightSlot);
    EXPECT_EQ(editor.focus.type, kWaypoint) << "the new object is filed";
    ASSERT_EQ(editor.objects().list().size(), 2u) << "the removed object left the list";
    EXPECT_EQ(editor.objects().list()[0].object, moved);

    // The kept index holds the list as it stands, each object once, in list order.
    ObjectIndex::PayloadSet kept;
    // The rectangle covers the whole map of 20 columns by 512 rows, so an entry left behind at an
    // old cell would turn up here as an extra one.
    editor.objects().index().collectInRect(IntRect(0, 0, 20, 512), kept);
    std::vector<std::shared_ptr<Objects::GameObject>> filed;
    for (const ObjectIndexEntry& entry : kept)
        filed.push_back(entry.second.second);
    EXPECT_EQ(filed, (std::vector<std::shared_ptr<Objects::GameObject>> {moved, editor.objects().list()[1].object}));
}

TEST_F(MapEditorObjectsTest, TheFocusedObjectIsOutlinedUnlessItsWidgetClaimsTheMouse)
{
    place(kDecoBack, 4, 5);
    place(kLight, 6, 5);
    // The recorder is emptied first, so only the sprites of this one frame are counted. It answers
    // the positions of the border pieces in the order they were drawn.
    const auto outlines = [&] {
        renderer.sprites.reset();
        frame();
        std::vector<std::pair<float, float>> corners;
        for (const RecordedSprite& sprite : renderer.sprites.sprites())
            if (sprite.colour == kFocusBorder)
                corners.emplace_back(sprite.x, sprite.y);
        return corners;
    };
    EXPECT_TRUE(outlines().empty());
    click(4, 5, kMouseRightSlot);
    const auto box = outlines();
    // A one-cell box: corners 8 pixels outside the cell, four sides of four 8-pixel pieces.
    ASSERT_EQ(box.size(), 4u + 4 * 4);
    // Cell (4, 5) begins at map pixel (128, 160), so the first corner lies at (120, 152) and the
    // one diagonally opposite at (160, 192). Each 32-pixel side takes 32 / 8 = 4 pieces, which
    // with the four corners makes 20 sprites.
    EXPECT_EQ(box.front(), (std::pair<float, float> {4 * 32 - 8, 5 * 32 - 8}));
    EXPECT_NE(std::find(box.begin(), box.end(), std::pair<float, float> {4 * 32 + 32, 5 * 32 + 32}), box.end());
    click(6, 5, kMouseRightSlot);
    ASSERT_NE(editor.widget, nullptr);
    EXPECT_TRUE(outlines().empty()) << "the light's widget draws its own handles";
}

TEST_F(MapEditorObjectsTest, AnErrorGoesToABoxOnlyWhenAsked)
{
    editor.reportError("Clone failed- Cloned object would not have been valid", true);
    // The flag is false here, so this text must not show up among the prompts.
    editor.reportError("One or more objects could not be pasted because they were invalid", false);
    EXPECT_EQ(
        prompts.errors, (std::vector<std::string> {"Error: Clone failed- Cloned object would not have been valid"}));
}

} // namespace

namespace {

// Adds the scripted dialog and a kind of the tests' own, whose objects write what happens to them
// into a log and refuse to stand right of column 10.
class ObjectsPageTest : public MapEditorObjectsTest
{
protected:
    AnsweringDialog dialog;
    // While this scope lives, whatever asks for the current PropertyDialog gets the scripted one,
    // so no window opens and `dialog.ok` and `dialog.number` decide the answer.
    const Current<PropertyDialog>::Scope dialogs {dialog};
    ScopedObjectKind kind {ScopedObjectKind::kKind,
        [](int32_t col, int32_t row, auto log) { return std::make_unique<LeftOnlyObject>(col, row, std::move(log)); }};

    size_t steps() const { return editor.history().undoCount(); }
    // Throws when the list has no such position, and answers null when the object there is of
    // another kind.
    std::shared_ptr<RecordingObject> recorded(size_t at) const
    {
        return std::dynamic_pointer_cast<RecordingObject>(editor.objects().list().at(at).object);
    }
    void placeKind(ObjectType type)
    {
        choose([&](EditorToolChoices& c) { c.placingType = type; });
    }
};

TEST_F(ObjectsPageTest, ALeftClickPlacesTheKindThroughItsDialogUnlessCancelledOrRefused)
{
    // This switch belongs to the class, not to one object, so it must be turned off again before
    // the test ends or later tests would get the dialog too.
    RecordingObject::withProperties = true;
    placeKind(kind.kind);
    click(3, 4, kMouseLeftSlot);
    ASSERT_EQ(editor.objects().list().size(), 1u);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(recorded(0)->number, 5) << "the dialog's values";
    EXPECT_EQ((std::array<int32_t, 2> {recorded(0)->col, recorded(0)->row}), (std::array<int32_t, 2> {3, 4}));
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(editor.lastPaint.col, 3);
    EXPECT_EQ(editor.focus.object, nullptr) << "placing focuses nothing";

    // Three refusals in a row: Cancel in the dialog, a number the object rejects, and a column it
    // may not stand in. The answers are put back between them so that each click fails for one
    // reason only.
    dialog.ok = false;
    click(5, 4, kMouseLeftSlot);
    dialog.ok = true;
    dialog.number = -1; // a negative number makes the object refuse itself
    click(6, 4, kMouseLeftSlot);
    dialog.number = 5;
    click(12, 4, kMouseLeftSlot); // right of column 10: refused
    EXPECT_EQ(editor.objects().list().size(), 1u) << "cancelled and refused objects add nothing";
    EXPECT_EQ(steps(), 1u) << "and record no step";
    // The last painted cell follows the click even though the object was refused there.
    EXPECT_EQ(editor.lastPaint.col, 12);
    RecordingObject::withProperties = false;

    // A kind without properties is placed at once.
    placeKind(kWaypoint);
    click(7, 7, kMouseLeftSlot);
    EXPECT_EQ(editor.objects().list().back().type, kWaypoint);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ObjectsPageTest, TheFocusedObjectIsDraggedInsideTheMapAndAPressBesideItDoesNothing)
{
    const auto object = place(kWaypoint, 3, 4);
    place(kHintZone, 9, 9);
    frame();
    click(3, 4, kMouseRightSlot);
    ASSERT_EQ(editor.focus.object, object);

    // Beside it: nothing placed, the focus stays, no step.
    placeKind(kHintZone);
    // A kind is chosen for placing, yet the click places nothing: while an object has the focus,
    // the left button serves that object.
    click(5, 5, kMouseLeftSlot);
    EXPECT_EQ(editor.objects().list().size(), 2u);
    EXPECT_EQ(editor.focus.object, object);
    EXPECT_EQ(steps(), 0u);

    pointAtCell(3, 4);
    mouse->buttonDown(kMouseLeftSlot);
    frame();
    EXPECT_EQ(editor.dragging, 1);
    // The step is recorded at the press, before the object has moved, and the later checks show
    // that neither moving nor letting go adds another.
    EXPECT_EQ(steps(), 1u);
    pointAtCell(8, 6);
    frame();
    EXPECT_EQ((std::array<int32_t, 2> {object->col, object->row}), (std::array<int32_t, 2> {8, 6}));
    EXPECT_EQ(object->prevCol, 8);
    // Pulled out over the left and top edges, it stays in the first column and row.
    editor.dragOffset = {3, 2};
    // The object goes to the pointer's cell less the drag offset, held inside the map: 1 - 3 = -2
    // and 1 - 2 = -1 both become 0.
    pointAtCell(1, 1);
    frame();
    EXPECT_EQ((std::array<int32_t, 2> {object->col, object->row}), (std::array<int32_t, 2> {0, 0}));
    // The same sum at the far edges: 1 + 25 = 26 is held at the last column, 19, and 1 + 600 = 601
    // at the last row, 511.
    editor.dragOffset = {-25, -600};
    pointAtCell(1, 1);
    frame();
    EXPECT_EQ((std::array<int32_t, 2> {object->col, object->row}), (std::array<int32_t, 2> {19, 511}));
    // With the offset back at zero the object lands exactly in the pointer's cell, (6, 2), where
    // it is looked for after the release.
    editor.dragOffset = {0, 0};
    pointAtCell(6, 2);
    frame();
    mouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_EQ(editor.dragging, 0);
    EXPECT_EQ(steps(), 1u) << "one step for the drag";
    click(6, 2, kMouseRightSlot);
    click(6, 2, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, object) << "filed where it was left";
}

TEST_F(ObjectsPageTest, ALightsCentreIsDraggedButWithCtrlOnlyItsOffsetMoves)
{
    const auto light = std::dynamic_pointer_cast<LightPoint>(place(kLight, 5, 3));
    ASSERT_NE(light, nullptr);
    frame();
    click(5, 3, kMouseRightSlot);
    ASSERT_NE(editor.widget, nullptr);
    // Presses on the light's own centre, which its offset can move away from the middle of its
    // cell, so the position is worked out afresh for each press. The button stays down until
    // `release` is called.
    const auto pressCentre = [&](bool ctrl) {
        if (ctrl)
            rawInput().keyDown(WXK_CONTROL);
        mouse->setPosition(int(light->centreX()) - editor.viewX() + 320, int(light->centreY()) - editor.viewY() + 180);
        mouse->buttonDown(kMouseLeftSlot);
        frame();
    };
    const auto release = [&] {
        mouse->buttonUp(kMouseLeftSlot);
        frame();
        // Ctrl is let go only after the frame that sees the button come up, so the whole drag, its
        // end included, runs with Ctrl held.
        rawInput().keyUp(WXK_CONTROL);
        frame();
    };
    pressCentre(true);
    EXPECT_EQ(editor.dragging, 0) << "the widget keeps a Ctrl press on the centre";
    mouse->setPosition(mouse->position().x + 70, mouse->position().y + 40);
    frame();
    EXPECT_EQ((std::array<int32_t, 2> {light->col, light->row}), (std::array<int32_t, 2> {5, 3}));
    // The pointer went 70 pixels to the right, but the offset stops at 16 and the light stays in
    // its cell.
    EXPECT_EQ(light->offsetX, 16) << "the offset moved, as far as it goes";
    release();

    pressCentre(false);
    EXPECT_EQ(editor.dragging, 1) << "a plain press on the centre takes the light";
    // 64 pixels are two columns and 32 pixels one row, so the light goes from (5, 3) to (7, 4).
    mouse->setPosition(mouse->position().x + 64, mouse->position().y + 32);
    frame();
    EXPECT_EQ((std::array<int32_t, 2> {light->col, light->row}), (std::array<int32_t, 2> {7, 4}));
    release();
}

// Follows one object through configuring, cloning, deleting and undo. The step count runs on from
// block to block, so a step added or lost early on upsets the later numbers.
TEST_F(ObjectsPageTest, DeleteConfigureAndCloneActOnTheFocus)
{
    dialog.number = 9;
    RecordingObject::withProperties = true;
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_EQ(ObjectTypeRegistry::instance().createInEditor(editor, 2, 2, kind.kind, made, nullptr),
        ObjectTypeRegistry::kEditorDone);
    // The object is inserted by hand, outside the editor's history, so the first step counted
    // below is that of the first E.
    editor.objects().insert(kind.kind, made);
    const auto object = std::dynamic_pointer_cast<RecordingObject>(made);
    frame();
    click(2, 2, kMouseRightSlot);
    ASSERT_EQ(editor.focus.object, object);

    // E: the dialog on the object's values, one step whether it ends with OK or Cancel.
    dialog.number = 33;
    // The log is emptied so that the buildVisuals entry found below can only come from
    // configuring, not from the object's making.
    kind.log->clear();
    tap('E');
    EXPECT_EQ(object->number, 33);
    EXPECT_EQ(steps(), 1u);
    EXPECT_NE(std::find(kind.log->begin(), kind.log->end(), "buildVisuals@2,2"), kind.log->end());
    dialog.ok = false;
    tap('E');
    EXPECT_EQ(object->number, 33);
    // The cancelled dialog left the number at 33 but still recorded its step.
    EXPECT_EQ(steps(), 2u);
    dialog.ok = true;
    RecordingObject::withProperties = false;

    // Q: a copy with the same fields at the pointer's cell, made as a clone.
    pointAtCell(7, 3);
    kind.log->clear();
    tap('Q');
    ASSERT_EQ(editor.objects().list().size(), 2u);
    EXPECT_EQ(recorded(1)->number, 33);
    EXPECT_EQ((std::array<int32_t, 2> {recorded(1)->col, recorded(1)->row}), (std::array<int32_t, 2> {7, 3}));
    EXPECT_NE(std::find(kind.log->begin(), kind.log->end(), "onCloned(number=33)@7,3"), kind.log->end());
    EXPECT_EQ(steps(), 3u);
    EXPECT_EQ(editor.focus.object, object) << "the original keeps the focus";
    // Right of column 10 the copy would not be valid: an error box, nothing added, no step.
    pointAtCell(14, 3);
    tap('Q');
    EXPECT_EQ(editor.objects().list().size(), 2u);
    EXPECT_EQ(steps(), 3u);
    EXPECT_EQ(
        prompts.errors, (std::vector<std::string> {"Error: Clone failed- Cloned object would not have been valid"}));

    // Delete: gone from the list by the next frame, one step; the wave style falls too.
    const int32_t wave = editor.stageSettings().waveStyle;
    // The wave style is set to 2 so that the deletion has something to lower; it must stand at 1
    // afterwards.
    StageSettings settings = editor.stageSettings();
    settings.waveStyle = 2;
    editor.setStageSettings(settings);
    tap(WXK_DELETE);
    EXPECT_EQ(editor.focus.object, nullptr);
    EXPECT_EQ(editor.objects().list().size(), 1u);
    EXPECT_EQ(editor.objects().list()[0].object, recorded(0));
    // The copy was second in the list and has moved up to the first place, so the object left must
    // not be the one deleted.
    EXPECT_NE(recorded(0), object);
    EXPECT_EQ(steps(), 4u);
    EXPECT_EQ(editor.stageSettings().waveStyle, 1);
    (void)wave;
    // Without a focus the keys and the operations do nothing.
    tap('E');
    tap('Q');
    // The three operations are also called directly, since the keys alone would not show that the
    // operations themselves put up with an empty focus.
    editor.deleteFocused();
    editor.configureObject();
    editor.cloneObject(3, 3);
    EXPECT_EQ(steps(), 4u);
    EXPECT_EQ(editor.objects().list().size(), 1u);

    // Undo brings the deleted object back.
    editor.undo();
    EXPECT_EQ(editor.objects().list().size(), 2u);
}

// Plain comma and full stop swap the object with its neighbour; with Shift they swap it with the
// first or last one. At either end of the list nothing changes.
TEST_F(ObjectsPageTest, CommaAndFullStopMoveTheFocusedObjectInTheDrawOrder)
{
    const auto a = place(kWaypoint, 1, 1);
    const auto b = place(kWaypoint, 2, 1);
    const auto c = place(kWaypoint, 3, 1);
    const auto d = place(kWaypoint, 4, 1);
    frame();
    using List = std::vector<std::shared_ptr<Objects::GameObject>>;
    struct Case
    {
        const char* what;
        std::shared_ptr<Objects::GameObject> focus;
        int key;
        bool shift;
        List after;
    };
    // The cases run on one list, each starting from the order the one before it left, so they
    // cannot be reordered or dropped singly. The Shift moves are swaps, not shifts of the whole
    // row: taking d to the start of {a, b, d, c} gives {d, b, a, c}, with a in d's old place.
    const Case cases[] = {
        {"b one earlier", b, ',', false, {b, a, c, d}},
        {"b at the start stays", b, ',', false, {b, a, c, d}},
        {"b one later", b, '.', false, {a, b, c, d}},
        {"c to the end swaps with the last", c, '.', true, {a, b, d, c}},
        {"c at the end stays", c, '.', true, {a, b, d, c}},
        {"d to the start swaps with the first", d, ',', true, {d, b, a, c}},
        {"c one earlier", c, ',', false, {d, b, c, a}},
    };
    for (const Case& k : cases) {
        const int col = k.focus->col;
        // The click on an empty cell drops the focus and the pick left from the previous case, so
        // the next click has to find this case's object anew.
        click(9, 9, kMouseRightSlot);
        click(col, 1, kMouseRightSlot);
        ASSERT_EQ(editor.focus.object, k.focus) << k.what;
        tap(k.key, k.shift);
        List now;
        for (const ObjectEntry& entry : editor.objects().list())
            now.push_back(entry.object);
        EXPECT_EQ(now, k.after) << k.what;
        List drawn;
        // The visible list is compared as well as the map's own, since the new order must also
        // reach what is drawn.
        for (const ObjectIndexEntry& entry : editor.visible)
            drawn.push_back(entry.second.second);
        EXPECT_EQ(drawn, k.after) << k.what << ": the view draws in the new order";
    }
    EXPECT_EQ(editor.history().undoCount(), 0u) << "reordering records no step";
}

} // namespace
