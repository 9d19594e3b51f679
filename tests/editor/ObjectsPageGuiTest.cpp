// The "Objects" page of the developer build's level editor worked by hand: right clicks over
// objects stacked on one cell, the view filter's boxes and mode ticked in the tool window, the
// focus outline on the screen.
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"

#include "support/EditorByHand.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobox.h>

#include <memory>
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
