// The editor's objects in its frame, without windows (the editor keeps the tool window's choices
// itself): the view filter over the object index, the right-click pick and its cycling, the focus
// a filter hides, the focus outline and the errors told to the designer. Keys and buttons go in
// through the game's own input records, aged as the game controller ages them.
#include "editor/MapEditor.h"

#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/StaticDeco.h"

#include "support/RecordingGameControl.h"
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
constexpr uint32_t kFocusBorder = 0x50808020u;

// The designer's answers to the error boxes.
class RecordingPrompts final : public EditorPrompts
{
public:
    std::vector<std::string> errors;
    void showError(const std::string& text, const std::string& caption) override
    {
        errors.push_back(caption + ": " + text);
    }
};

class MapEditorObjectsTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    RecordingGameControl control;
    RecordingRenderer renderer;
    ScopedTileDefs tileDefs {
        ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};
    std::shared_ptr<WXMouse> mouse = std::make_shared<WXMouse>();
    RecordingPrompts prompts;
    const Current<EditorPrompts>::Scope answering {prompts};
    MapEditor editor;

    void SetUp() override
    {
        rawInput().init();
        setMouse(mouse);
        editor.newLevel();
        choose([](EditorToolChoices& c) { c.page = EditorToolChoices::kObjectsPage; });
    }
    void TearDown() override
    {
        rawInput().init();
        setMouse(std::make_shared<WXMouse>());
    }

    void frame()
    {
        rawInput().advanceTick();
        mouse->update();
        editor.tick();
    }
    void pointAtCell(int col, int row)
    {
        mouse->setPosition(col * 32 + 16 - editor.viewX() + 320, row * 32 + 16 - editor.viewY() + 182);
    }
    void click(int col, int row, int slot)
    {
        pointAtCell(col, row);
        mouse->buttonDown(slot);
        frame();
        mouse->buttonUp(slot);
        frame();
    }
    void choose(const std::function<void(EditorToolChoices&)>& change)
    {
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
        frame();
    }
    // Made through the kind's registered factory over the editor and appended to its list.
    std::shared_ptr<Objects::GameObject> place(ObjectType kind, int col, int row)
    {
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
        for (const ObjectIndexEntry& entry : editor.visible)
            kinds.push_back(ObjectType(entry.second.first));
        return kinds;
    }
};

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
    EXPECT_EQ(editor.pickCell, (std::array<int32_t, 2> {-1, -1}));
    EXPECT_TRUE(editor.underCursor.empty());

    // A hidden kind is passed over.
    filter({3}, EditorToolChoices::kHideMode);
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, first);
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, third);
    click(4, 5, kMouseRightSlot);
    EXPECT_EQ(editor.focus.object, first);
}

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
    EXPECT_EQ(box.front(), (std::pair<float, float> {4 * 32 - 8, 5 * 32 - 8}));
    EXPECT_NE(std::find(box.begin(), box.end(), std::pair<float, float> {4 * 32 + 32, 5 * 32 + 32}), box.end());
    click(6, 5, kMouseRightSlot);
    ASSERT_NE(editor.widget, nullptr);
    EXPECT_TRUE(outlines().empty()) << "the light's widget draws its own handles";
}

TEST_F(MapEditorObjectsTest, AnErrorGoesToABoxOnlyWhenAsked)
{
    editor.reportError("Clone failed- Cloned object would not have been valid", true);
    editor.reportError("One or more objects could not be pasted because they were invalid", false);
    EXPECT_EQ(
        prompts.errors, (std::vector<std::string> {"Error: Clone failed- Cloned object would not have been valid"}));
}

} // namespace
