// The "Objects" page of the developer build's level editor worked by hand: right clicks over
// objects stacked on one cell, the view filter's boxes and mode ticked in the tool window, and an
// object of each category chosen in the palette, placed (through its properties dialog), dragged,
// cloned and deleted, each step undone and redone with the keys.
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"

#include "editor/ObjCfgWin.h"

#include "support/EditorByHand.h"
#include "support/ModalDriver.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using WindowDriver::findByLabel;

constexpr ObjectType kLight = 52; // "Lights"
constexpr ObjectType kHintZone = 24; // "Functional"
constexpr ObjectType kWaypoint = 74; // "Waypoints"

class ObjectsPageByHand : public EditorByHand
{
protected:
    void SetUp() override
    {
        EditorByHand::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WindowDriver::showAndWait(tools));
        typeKey('4');
        ASSERT_EQ(tools->page(), MapToolWin::ObjectsPage);
    }
    std::shared_ptr<Objects::GameObject> place(ObjectType kind, int col, int row)
    {
        std::shared_ptr<Objects::GameObject> made;
        EXPECT_TRUE(ObjectTypeRegistry::instance().create(*editor, kind, col, row, made)) << kind;
        if (made) {
            made->buildVisuals();
            editor->objects().insert(kind, made);
        }
        return made;
    }
    // A right click in the cell, each a few pixels from the one before: two quick clicks on one
    // spot are a double click, which the game window ignores.
    void rightClickAt(int col, int row)
    {
        clickSpot = clickSpot == 8 ? 24 : 8;
        moveToCell(col, row, clickSpot, 16);
        button(true, wxMOUSE_BTN_RIGHT);
        button(false, wxMOUSE_BTN_RIGHT);
    }
    void toggle(const char* label)
    {
        auto* box = findByLabel<wxCheckBox>(tools, label);
        ASSERT_NE(box, nullptr) << label;
        const bool was = box->GetValue();
        EXPECT_TRUE(WindowDriver::click(box, wxDefaultPosition, [&] { return box->GetValue() != was; })) << label;
        frames(2);
    }
    // Clicks the filter mode's button of that position (one column: "Hide" above "Show Only").
    void chooseMode(int mode)
    {
        auto* radio = findByLabel<wxRadioBox>(tools, "Filter Mode");
        ASSERT_NE(radio, nullptr);
        const wxSize size = radio->GetSize();
        const wxPoint at(16, mode == 0 ? size.y * 45 / 100 : size.y * 75 / 100);
        EXPECT_TRUE(WindowDriver::click(radio, at, [&] { return radio->GetSelection() == mode; })) << mode;
        frames(2);
    }

    // A left click in the middle of a cell.
    void leftClickAt(int col, int row)
    {
        moveToCell(col, row);
        button(true);
        button(false);
    }
    // Chooses the kind to place with a double click on its name in the palette.
    void choosePlacing(const char* name)
    {
        wxListCtrl* palette = nullptr;
        for (wxWindow* window : WindowDriver::descendants(tools)) {
            auto* list = dynamic_cast<wxListCtrl*>(window);
            if (list && list->FindItem(-1, "rival_waypoint") >= 0)
                palette = list;
        }
        ASSERT_NE(palette, nullptr);
        const long item = palette->FindItem(-1, name);
        ASSERT_GE(item, 0) << name;
        const auto kind = int32_t(palette->GetItemData(item));
        EXPECT_TRUE(WindowDriver::doubleClickItem(palette, item, [&] { return tools->placingType() == kind; }));
    }
    // The cells of the objects of a kind, in list order.
    std::vector<std::array<int, 2>> cellsOf(ObjectType kind) const
    {
        std::vector<std::array<int, 2>> cells;
        for (const auto& object : editor->objects().ofType(kind))
            cells.push_back({object->col, object->row});
        return cells;
    }

    int clickSpot = 8;
};

TEST_F(ObjectsPageByHand, RightClicksCycleTheStackAndTheFilterHidesAndShowsOnly)
{
    const auto zone = place(kHintZone, 5, 3);
    const auto light = place(kLight, 5, 3);
    const auto waypoint = place(kWaypoint, 5, 3);
    frames(2);
    for (const auto& expected : {zone, light, waypoint, zone, light}) {
        rightClickAt(5, 3);
        EXPECT_EQ(editor->focus.object, expected);
    }

    // "Lights" ticked with "Hide": the focused light loses the focus and the clicks pass it over.
    toggle("Lights");
    EXPECT_EQ(editor->focus.object, nullptr);
    for (const auto& expected : {zone, waypoint, zone}) {
        rightClickAt(5, 3);
        EXPECT_EQ(editor->focus.object, expected);
    }
    // "Show Only": the lights alone; the focused zone goes.
    chooseMode(MapToolWin::ShowOnlyCategories);
    EXPECT_EQ(editor->focus.object, nullptr);
    rightClickAt(5, 3);
    EXPECT_EQ(editor->focus.object, light);
    rightClickAt(5, 3);
    EXPECT_EQ(editor->focus.object, light) << "the only one shown there";
    // No box ticked: every kind, whatever the mode.
    toggle("Lights");
    rightClickAt(8, 8);
    EXPECT_EQ(editor->focus.object, nullptr) << "an empty cell takes the focus away";
    rightClickAt(5, 3);
    EXPECT_EQ(editor->focus.object, zone) << "a stack of three again";
    chooseMode(MapToolWin::HideCategories);
}

} // namespace

namespace {

TEST_F(ObjectsPageByHand, OneOfEachCategoryIsPlacedDraggedClonedDeletedUndoneAndRedone)
{
    const char* const kinds[] = {"butterfly", "deco_under", "light_point", "hint_zone", "rival_waypoint"};
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i]);
        const ObjectType kind = registry.typeByName(kinds[i]);
        const int row = 1 + 2 * int(i);
        std::shared_ptr<Objects::GameObject> sample;
        ASSERT_TRUE(registry.create(*editor, kind, 2, row, sample));
        const bool asks = !sample->editorProperties().empty();
        const size_t steps = editor->history().undoCount();

        // Placed with nothing focused: the dialog (when the kind has one) confirmed with OK.
        rightClickAt(18, 10);
        ASSERT_EQ(editor->focus.object, nullptr);
        choosePlacing(kinds[i]);
        bool asked = false;
        if (asks) {
            // The press opens the dialog, which takes the button's release; then OK. The game
            // window never hears the release, yet the next press there must count (the drag).
            ModalDriver::whenModalOf<ObjCfgWin>([&](ObjCfgWin& dialog) {
                asked = true;
                wxUIActionSimulator().MouseUp(wxMOUSE_BTN_LEFT);
                WindowDriver::pumpFor(300);
                EXPECT_TRUE(WindowDriver::click(
                    dialog.FindWindow(wxID_OK), wxDefaultPosition, [&] { return !dialog.IsModal(); }));
            });
            moveToCell(2, row);
            button(true);
            frames(2);
        } else {
            leftClickAt(2, row);
        }
        EXPECT_EQ(asked, asks);
        ASSERT_EQ(cellsOf(kind), (std::vector<std::array<int, 2>> {{2, row}}));

        // Focused by a right click, dragged two cells right and one down.
        rightClickAt(2, row);
        ASSERT_NE(editor->focus.object, nullptr);
        moveToCell(2, row);
        button(true);
        moveToCell(3, row);
        moveToCell(4, row + 1);
        button(false);
        EXPECT_EQ(cellsOf(kind), (std::vector<std::array<int, 2>> {{4, row + 1}}));

        // Q clones it at the pointer; Delete removes the focused original.
        moveToCell(8, row);
        typeKey('Q');
        EXPECT_EQ(cellsOf(kind), (std::vector<std::array<int, 2>> {{4, row + 1}, {8, row}}));
        typeKey(WXK_DELETE);
        EXPECT_EQ(cellsOf(kind), (std::vector<std::array<int, 2>> {{8, row}}));
        EXPECT_EQ(editor->history().undoCount(), std::min(steps + 4, EditorHistory::kMaxSteps))
            << "place, drag, clone, delete";

        // Ctrl+Z takes each step back, Ctrl+Y gives each again.
        const std::vector<std::vector<std::array<int, 2>>> states {
            {}, {{2, row}}, {{4, row + 1}}, {{4, row + 1}, {8, row}}, {{8, row}}};
        for (size_t back = states.size() - 1; back > 0; --back) {
            typeKey('Z', wxMOD_CONTROL);
            EXPECT_EQ(cellsOf(kind), states[back - 1]) << "undo to state " << back - 1;
        }
        for (size_t forward = 1; forward < states.size(); ++forward) {
            typeKey('Y', wxMOD_CONTROL);
            EXPECT_EQ(cellsOf(kind), states[forward]) << "redo to state " << forward;
        }
    }
}

} // namespace
