// The editor view in the developer build, driven as a designer drives it: the pointer moved and
// its buttons pressed over the game window and the keys typed into it through the X server. A
// stroke of the brush, a round brush of size 5 and a crust painted and erased, each checked in the
// map and in the pixels the game window shows.
#include "app/MainGameWindow.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "input/RawInputState.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/glcanvas.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class EditorViewByHand : public EditorByHand
{
protected:
    void SetUp() override
    {
        EditorByHand::SetUp();
        if (HasFatalFailure())
            return;
        // An empty map to paint on, in full light so that the tiles' own pixels show.
        editor->brightView = 1;
        dirt = tileTypeByName("dirt");
        ASSERT_NE(dirt, 0);
        tools->selectTileType(dirt);
        moveToCell(15, 9);
        frames(3);
        // Key 1: the "Blocks" page, layer "Fore".
        typeKey('1');
        ASSERT_EQ(tools->page(), MapToolWin::BlocksPage);
        ASSERT_EQ(tools->layer(), MapToolWin::ForeLayer);
    }
    // What the window shows of a cell, its pixels in the window's scale.
    wxImage cellPixels(const wxImage& screen, int col, int row) const
    {
        const wxPoint corner
            = screenAt(viewXOf(col * kCell), viewYOf(row * kCell)) - gMainFrame->renderPanel()->GetScreenPosition();
        return screen.GetSubImage(wxRect(corner, wxSize(kCell * kScale, kCell * kScale)));
    }
    // How many pixels of two pictures of one size differ by more than a little.
    static int differing(const wxImage& a, const wxImage& b)
    {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y) {
            for (int x = 0; x < a.GetWidth(); ++x) {
                const int d = std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y))
                    + std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
                n += d > 24 ? 1 : 0;
            }
        }
        return n;
    }

    uint16_t dirt = 0;
};

TEST_F(EditorViewByHand, AStrokeAndARoundBrushPaintTheMapAndTheView)
{
    const wxImage before = viewPixels();
    const size_t steps = editor->history().undoCount();

    // A stroke along row 3 from column 2 to column 6.
    moveToCell(2, 3);
    button(true);
    for (int col = 3; col <= 6; ++col)
        moveToCell(col, 3);
    button(false);
    for (int col = 2; col <= 6; ++col)
        EXPECT_EQ(editor->tiles().tileAt(col, 3).type, dirt) << col;
    EXPECT_EQ(editor->tiles().tileAt(1, 3).type, 0);
    EXPECT_EQ(editor->tiles().tileAt(7, 3).type, 0);
    EXPECT_EQ(editor->tiles().tileAt(4, 2).type, 0);
    EXPECT_EQ(editor->history().undoCount(), steps + 1) << "one undo step for the stroke";

    // Size 5 (four presses of numpad +) and round (numpad *), one click at (11, 8).
    for (int i = 0; i < 4; ++i)
        typeKey(WXK_NUMPAD_ADD);
    typeKey(WXK_NUMPAD_MULTIPLY);
    EXPECT_EQ(tools->brushSize(), 5);
    EXPECT_TRUE(tools->roundBrush());
    moveToCell(11, 8);
    button(true);
    button(false);
    std::set<std::pair<int, int>> disc;
    for (int row = 4; row <= 12; ++row) {
        for (int col = 7; col <= 15; ++col) {
            const int dx = col - 11;
            const int dy = row - 8;
            const bool inside = dx * dx + dy * dy <= 16;
            if (inside)
                disc.insert({col, row});
            EXPECT_EQ(editor->tiles().tileAt(col, row).type, inside ? dirt : 0) << col << ", " << row;
        }
    }
    EXPECT_EQ(disc.size(), 49u);

    // The view shows them: painted cells changed, cells away from the painted ones did not (a tile
    // reaches into its neighbours with its edges). The pointer is moved off to the far right
    // first, with the tool's preview beside it.
    moveToCell(18, 1);
    frames(3);
    const wxImage after = viewPixels();
    const int cellArea = kCell * kScale * kCell * kScale;
    for (const auto& [col, row] : std::vector<std::pair<int, int>> {{2, 3}, {6, 3}, {11, 8}, {7, 8}, {11, 4}, {9, 6}})
        EXPECT_GT(differing(cellPixels(before, col, row), cellPixels(after, col, row)), cellArea / 2)
            << "painted " << col << ", " << row;
    for (const auto& [col, row] : std::vector<std::pair<int, int>> {{2, 7}, {9, 1}, {15, 2}, {3, 10}})
        EXPECT_LT(differing(cellPixels(before, col, row), cellPixels(after, col, row)), cellArea / 20)
            << "untouched " << col << ", " << row;

    // Ctrl+Z takes the round brush back in one step.
    WindowDriver::typeKey(gMainFrame, 'Z', wxMOD_CONTROL);
    frames(3);
    EXPECT_EQ(editor->tiles().tileAt(11, 8).type, 0);
    EXPECT_EQ(editor->tiles().tileAt(4, 3).type, dirt);
}

TEST_F(EditorViewByHand, ACrustIsPaintedOnTheSideUnderThePointerAndErased)
{
    // A block of dirt to put a crust on: its top side is open.
    moveToCell(5, 6);
    button(true);
    button(false);
    typeKey('5');
    EXPECT_EQ(tools->page(), MapToolWin::CrustsPage);
    ASSERT_GT(MapToolWin::kCrustStyleCount, 3);
    // Crust style 3, chosen by a double click in the tool window's list.
    wxListCtrl* crusts = nullptr;
    long item = -1;
    for (wxWindow* window : WindowDriver::descendants(tools)) {
        auto* list = dynamic_cast<wxListCtrl*>(window);
        const long found = list ? list->FindItem(-1, MapToolWin::kCrustStyleNames[3]) : -1;
        if (found != -1) {
            crusts = list;
            item = found;
        }
    }
    ASSERT_NE(crusts, nullptr);
    ASSERT_TRUE(WindowDriver::doubleClickItem(crusts, item, [&] { return tools->crustStyle() == 3; }));
    moveToCell(18, 1);
    frames(3);
    const wxImage bare = viewPixels();

    // Three pixels below the cell's top edge, in the middle: the top side.
    moveToCell(5, 6, 16, 3);
    frames(2);
    button(true);
    button(false);
    EXPECT_EQ(editor->tiles().tileAt(5, 6).crust[TileMap::CrustTop], 3);
    EXPECT_EQ(editor->tiles().tileAt(5, 6).crust[TileMap::CrustLeft], 0);
    moveToCell(18, 1);
    frames(3);
    const wxImage crusted = viewPixels();
    const int cellArea = kCell * kScale * kCell * kScale;
    EXPECT_GT(differing(cellPixels(bare, 5, 6), cellPixels(crusted, 5, 6)), cellArea / 50) << "the crust shows";

    // The right button takes it off again: the view is as it was.
    moveToCell(5, 6, 16, 3);
    button(true, wxMOUSE_BTN_RIGHT);
    button(false, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(editor->tiles().tileAt(5, 6).crust[TileMap::CrustTop], 0);
    moveToCell(18, 1);
    frames(3);
    EXPECT_LT(differing(cellPixels(bare, 5, 6), cellPixels(viewPixels(), 5, 6)), cellArea / 100);
}

TEST_F(EditorViewByHand, CtrlAndTheLeftButtonPickTheTileUnderThePointer)
{
    // A rock with its second image, painted on the back layer (key 3) after "]" stepped the image.
    const uint16_t rock = tileTypeByName("rock");
    ASSERT_NE(rock, 0);
    tools->selectTileType(rock);
    typeKey(']');
    EXPECT_TRUE(tools->applyInterior());
    EXPECT_EQ(tools->interiorImage(), 1);
    typeKey('3');
    EXPECT_EQ(tools->layer(), MapToolWin::BackLayer);
    moveToCell(4, 4);
    button(true);
    button(false);
    EXPECT_EQ(editor->tiles().backCellAt(4, 4).type, rock);
    EXPECT_EQ(editor->tiles().backCellAt(4, 4).image, 1);
    EXPECT_EQ(editor->tiles().tileAt(4, 4).type, 0) << "the back layer only";

    // Back on the front layer with dirt chosen: Ctrl and the left button over the empty front cell
    // pick the rock behind it, with its image.
    typeKey('1');
    tools->selectTileType(dirt);
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_CONTROL);
    waitFor([] { return rawInput().keyState(WXK_CONTROL) & 1; });
    button(true);
    button(false);
    simulator.KeyUp(WXK_CONTROL);
    frames(3);
    EXPECT_EQ(tools->tileType(), rock);
    EXPECT_EQ(tools->interiorImage(), 1);
    EXPECT_TRUE(tools->applyInterior());
    EXPECT_EQ(editor->tiles().tileAt(4, 4).type, 0) << "picking paints nothing";
}

} // namespace
