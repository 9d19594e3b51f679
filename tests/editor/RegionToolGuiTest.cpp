// The editor's "Region" page in the developer build, by hand: a rectangle drawn with the mouse over
// tiles and an object, copied with Ctrl+C, pasted at the pointer with Ctrl+V, mirrored with
// Ctrl+H, moved by dragging it and putting it down with a click outside, and the move taken back
// with Ctrl+Z, each checked in the map; the selection's outline checked in the window's pixels and
// a paste cut by the map's edge in the tool window's status line.
#include "core/ByteIO.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/statusbr.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using RegionState = MapEditor::RegionState;

class RegionByHand : public EditorByHand
{
protected:
    void SetUp() override
    {
        EditorByHand::SetUp();
        if (HasFatalFailure())
            return;
        dirt = tileTypeByName("dirt");
        rock = tileTypeByName("rock");
        ASSERT_NE(dirt, 0);
        ASSERT_NE(rock, 0);
        editor->brightView = 1;
        typeKey('6');
        ASSERT_EQ(tools->page(), MapToolWin::RegionPage);
    }
    void paint(int col, int row, uint16_t type) { editor->tiles().placeTileInitOnly(col, row, type); }
    void placeWaypoint(int col, int row)
    {
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(*editor, waypointKind, col, row, made));
        editor->objects().insert(waypointKind, made);
    }
    uint16_t front(int col, int row) const { return editor->tiles().tileAt(col, row).type; }
    // Where the map's waypoints stand, in list order.
    std::vector<std::pair<int, int>> waypoints() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const auto& object : editor->objects().ofType(waypointKind))
            cells.emplace_back(object->col, object->row);
        return cells;
    }
    // A rectangle drawn with the left button from one cell to the other.
    void select(int col0, int row0, int col1, int row1)
    {
        moveToCell(col0, row0);
        button(true);
        moveToCell(col1, row1);
        button(false);
    }
    void clickCell(int col, int row)
    {
        moveToCell(col, row);
        button(true);
        button(false);
    }
    // The "Region" page's button labelled `label` in the box titled `box`, clicked with the mouse;
    // true when `until` came true.
    bool clickRegionButton(const wxString& box, const wxString& label, const std::function<bool()>& until = {})
    {
        wxButton* button = WindowDriver::buttonOnPage(tools, "Region", box, label);
        return button && WindowDriver::click(button, wxDefaultPosition, until);
    }
    std::string status() const { return tools->GetStatusBar()->GetStatusText(0).utf8_string(); }
    // The front types of a block of cells, row by row.
    std::vector<uint16_t> fronts(int col0, int row0, int col1, int row1) const
    {
        std::vector<uint16_t> types;
        for (int row = row0; row <= row1; ++row)
            for (int col = col0; col <= col1; ++col)
                types.push_back(front(col, row));
        return types;
    }
    wxColour pixelAtCell(const wxImage& view, int col, int row) const
    {
        const int x = viewXOf(col * kCell + 16) * kScale;
        const int y = viewYOf(row * kCell + 16) * kScale;
        return {view.GetRed(x, y), view.GetGreen(x, y), view.GetBlue(x, y)};
    }

    uint16_t dirt = 0;
    uint16_t rock = 0;
    const ObjectType waypointKind = ObjectTypeRegistry::instance().typeByName("rival_waypoint");
};

TEST_F(RegionByHand, SelectCopyPasteMirrorMoveAndUndo)
{
    // Row 2: dirt dirt rock, row 3: dirt rock rock, column 5 empty; a waypoint at (2, 3).
    paint(2, 2, dirt);
    paint(3, 2, dirt);
    paint(4, 2, rock);
    paint(2, 3, dirt);
    paint(3, 3, rock);
    paint(4, 3, rock);
    placeWaypoint(2, 3);
    moveToCell(8, 9);
    frames(2);
    const wxImage before = viewPixels();

    select(2, 2, 5, 3);
    ASSERT_EQ(editor->regionState, RegionState::Selected);
    EXPECT_EQ(std::make_tuple(editor->region.x0, editor->region.x1, editor->region.y0, editor->region.y1),
        std::make_tuple(2, 5, 2, 3));
    moveToCell(8, 9);
    frames(2);
    const wxImage selected = viewPixels();
    // The empty cell of the region is washed yellow.
    const wxColour empty = pixelAtCell(before, 5, 2);
    const wxColour washed = pixelAtCell(selected, 5, 2);
    EXPECT_GT(washed.Red(), empty.Red() + 40);
    EXPECT_GT(washed.Green(), empty.Green() + 40);
    EXPECT_LT(washed.Blue(), washed.Red() / 2) << "yellow, not white";
    const wxColour outside = pixelAtCell(selected, 8, 5);
    EXPECT_NEAR(outside.Red(), pixelAtCell(before, 8, 5).Red(), 8) << "nothing outside the region";

    // Ctrl+C ends the selection; Ctrl+V then pastes at the pointer.
    typeKey('C', wxMOD_CONTROL);
    EXPECT_EQ(editor->regionState, RegionState::None);
    const size_t steps = editor->history().undoCount();
    moveToCell(10, 6);
    typeKey('V', wxMOD_CONTROL);
    EXPECT_EQ(editor->history().undoCount(), steps + 1);
    EXPECT_EQ(front(10, 6), dirt);
    EXPECT_EQ(front(12, 6), rock);
    EXPECT_EQ(front(11, 7), rock);
    EXPECT_EQ(front(13, 6), 0);
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{2, 3}, {10, 7}}));

    // The copy selected and mirrored: its columns reversed, its waypoint with them.
    select(10, 6, 13, 7);
    typeKey('H', wxMOD_CONTROL);
    EXPECT_EQ(editor->history().undoCount(), steps + 2);
    EXPECT_EQ(front(10, 6), 0);
    EXPECT_EQ(front(11, 6), rock);
    EXPECT_EQ(front(12, 6), dirt);
    EXPECT_EQ(front(13, 6), dirt);
    EXPECT_EQ(front(13, 7), dirt);
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{2, 3}, {13, 7}}));

    // Taken at (11, 6) and dragged three rows down: it floats until a click outside.
    moveToCell(11, 6);
    button(true);
    EXPECT_EQ(editor->regionState, RegionState::Grabbed);
    moveToCell(11, 8);
    moveToCell(11, 9);
    button(false);
    EXPECT_EQ(editor->regionState, RegionState::Floating);
    EXPECT_EQ(front(13, 6), 0) << "lifted from its place";
    EXPECT_EQ(front(13, 9), dirt);
    // A click outside puts it down; the button, held on, starts a selection there.
    clickCell(16, 3);
    EXPECT_EQ(editor->regionState, RegionState::Selected);
    EXPECT_EQ(std::make_tuple(editor->region.x0, editor->region.x1, editor->region.y0, editor->region.y1),
        std::make_tuple(16, 16, 3, 3));
    EXPECT_EQ(editor->history().undoCount(), steps + 3) << "the move is one step";
    EXPECT_EQ(front(11, 9), rock);
    EXPECT_EQ(front(12, 9), dirt);
    EXPECT_EQ(front(13, 10), dirt);
    EXPECT_EQ(front(13, 7), 0);
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{2, 3}, {13, 10}}));

    // One Ctrl+Z takes the move back.
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(front(13, 6), dirt);
    EXPECT_EQ(front(13, 7), dirt);
    EXPECT_EQ(front(13, 9), 0);
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{2, 3}, {13, 7}}));
    // The source is as it was throughout.
    EXPECT_EQ(front(2, 2), dirt);
    EXPECT_EQ(front(4, 3), rock);
}

TEST_F(RegionByHand, APasteCutByTheMapsEdgeSaysWhatItLeftOut)
{
    paint(2, 2, dirt);
    paint(4, 2, rock);
    placeWaypoint(4, 3);
    select(2, 2, 4, 3);
    typeKey('C', wxMOD_CONTROL);
    // Two of the three columns fit at column 18 of the 20: the waypoint's column does not.
    moveToCell(18, 5);
    typeKey('V', wxMOD_CONTROL);
    EXPECT_EQ(front(18, 5), dirt);
    EXPECT_EQ(front(19, 5), 0);
    EXPECT_EQ(front(0, 6), 0) << "nothing wraps";
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{4, 3}}));
    EXPECT_EQ(
        tools->GetStatusBar()->GetStatusText(0), "One or more objects could not be pasted because they were invalid");
}

// The page's selection buttons do what their keys do, on the region selected by hand: Copy takes
// it into the clipboard and ends the selection, Paste fills another selection with it (one undo
// step), Flip Horizontally mirrors a selection and nothing else.
TEST_F(RegionByHand, TheSelectionButtonsCopyPasteAndMirrorTheSelectedRegion)
{
    // A: row 2 dirt dirt rock, row 3 dirt rock (empty), a waypoint at (2, 3). B at (8, 5) holds
    // a rock where A is empty.
    paint(2, 2, dirt);
    paint(3, 2, dirt);
    paint(4, 2, rock);
    paint(2, 3, dirt);
    paint(3, 3, rock);
    placeWaypoint(2, 3);
    paint(10, 6, rock);
    const std::vector<uint16_t> a = fronts(2, 2, 4, 3);

    select(2, 2, 4, 3);
    ASSERT_EQ(editor->regionState, RegionState::Selected);
    EXPECT_TRUE(clickRegionButton("Selection", "Copy", [&] { return editor->clipboard.filled == 1; }));
    EXPECT_EQ(editor->regionState, RegionState::None) << "a copy ends the selection";
    EXPECT_EQ(editor->clipboard.tiles.width(), 3);
    EXPECT_EQ(editor->clipboard.tiles.height(), 2);

    select(8, 5, 10, 6);
    ASSERT_EQ(editor->regionState, RegionState::Selected);
    const size_t steps = editor->history().undoCount();
    EXPECT_TRUE(clickRegionButton("Selection", "Paste", [&] { return editor->history().undoCount() == steps + 1; }));
    EXPECT_EQ(fronts(8, 5, 10, 6), a) << "B holds A's cells, its rock replaced by A's empty cell";
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{2, 3}, {8, 6}}));
    const std::vector<uint16_t> b = fronts(7, 4, 11, 7);

    select(2, 2, 4, 3);
    EXPECT_TRUE(clickRegionButton(
        "Selection", "Flip Horizontally", [&] { return editor->history().undoCount() == steps + 2; }));
    EXPECT_EQ(fronts(2, 2, 4, 3), (std::vector<uint16_t> {rock, dirt, dirt, 0, rock, dirt}));
    EXPECT_EQ(waypoints(), (std::vector<std::pair<int, int>> {{4, 3}, {8, 6}}));
    EXPECT_EQ(fronts(7, 4, 11, 7), b) << "B and its surroundings are untouched";
    EXPECT_EQ(editor->regionState, RegionState::Selected);
}

// Without a selection the buttons would act on the corners of one that ended (after a copy) or on
// a region being moved: each changes nothing and says why in the status line.
TEST_F(RegionByHand, WithoutASelectionTheSelectionButtonsChangeNothingAndSayWhy)
{
    paint(2, 2, dirt);
    paint(4, 3, rock);
    placeWaypoint(2, 3);
    select(2, 2, 4, 3);
    EXPECT_TRUE(clickRegionButton("Selection", "Copy", [&] { return editor->clipboard.filled == 1; }));
    ASSERT_EQ(editor->regionState, RegionState::None);
    // A copy now would take this rock into the clipboard.
    paint(3, 2, rock);

    struct Case
    {
        const char* why;
        std::function<void()> arrange;
        RegionState state;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"the selection ended with the copy", [] {}, RegionState::None, MapToolWin::kNoRegionSelected},
        {"the region floats after a move",
            [&] {
                select(2, 2, 4, 3);
                moveToCell(3, 2);
                button(true);
                moveToCell(3, 5);
                button(false);
            },
            RegionState::Floating, MapToolWin::kRegionFloating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange();
        ASSERT_EQ(editor->regionState, c.state);
        const Bytes map = editor->levelBytes();
        const size_t steps = editor->history().undoCount();
        for (const char* label : {"Copy", "Paste", "Flip Horizontally"}) {
            SCOPED_TRACE(label);
            tools->setStatus("");
            EXPECT_TRUE(clickRegionButton("Selection", label, [&] { return status() == c.says; }));
            EXPECT_EQ(editor->levelBytes(), map);
            EXPECT_EQ(editor->history().undoCount(), steps);
            EXPECT_EQ(editor->regionState, c.state);
            EXPECT_EQ(editor->clipboard.tiles.tileAt(1, 0).type, 0) << "the rock painted after the copy stays out";
        }
    }
}

} // namespace
