// The save-game inspector driven through the X server as a developer drives it: the filter typed,
// value cells clicked and typed into, "Refresh" and the fake gem count's check box clicked. First
// over a save of the test's own, then in the developer build, where the edited flag reaches the
// save file when the game saves and the fake gem count reaches the HUD.
#include "editor/SaveEditorWindow.h"

#include "app/GameCore.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "world/World.h"

#include "support/HeapBytes.h"
#include "support/LogCapture.h"
#include "support/StartedApp.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

using namespace WindowDriver;

namespace {

// The grid's rows as "name=value", top to bottom.
std::vector<std::string> gridRows(wxGrid* grid)
{
    std::vector<std::string> rows;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        rows.push_back((grid->GetCellValue(row, 0) + "=" + grid->GetCellValue(row, 1)).utf8_string());
    return rows;
}

// Letters and digits typed one key at a time (a capital with Shift held), each waited for.
void typeText(wxTopLevelWindow* window, const std::string& text, const Until& each = {})
{
    for (const char c : text) {
        const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
        typeKey(window, std::toupper(static_cast<unsigned char>(c)), capital ? wxMOD_SHIFT : 0, each);
    }
}

// Clicks the value cell of `row`, types `text` into it and presses Return; true once the grid
// has taken the edit back from its editor.
bool typeIntoValueCell(wxTopLevelWindow* window, wxGrid* grid, int row, const std::string& text)
{
    grid->MakeCellVisible(row, SaveEditorWindow::ValueColumn);
    const wxRect cell = grid->CellToRect(row, SaveEditorWindow::ValueColumn);
    int x = 0;
    int y = 0;
    grid->CalcScrolledPosition(cell.x, cell.y, &x, &y);
    const wxPoint centre = grid->GetGridWindow()->GetPosition() + wxPoint(x + cell.width / 2, y + cell.height / 2);
    if (!click(grid, centre, [&] { return grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == 1; }))
        return false;
    typeText(window, text, [&] { return grid->IsCellEditControlShown(); });
    return typeKey(window, WXK_RETURN, 0, [&] { return !grid->IsCellEditControlShown(); });
}

// The inspector over a save of the test's own, its controls open to the test.
class InspectorWindow : public SaveEditorWindow
{
public:
    explicit InspectorWindow(SaveGame& save)
        : SaveEditorWindow(nullptr, save)
    {
    }
    using SaveEditorWindow::fakeGemCheck;
    using SaveEditorWindow::fakeGemText;
    using SaveEditorWindow::filterText;
    using SaveEditorWindow::flagGrid;
};

// A hash of no name the save knows.
constexpr uint32_t kNameless = 3;

class Inspector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        save.setFlag("story_seen_map", 1);
        save.setFlag("relic_automap", 1);
        save.setFlag("boss", 4);
        save.setFlagByHash(kNameless, 2);
        window = new InspectorWindow(save);
        window->Move(0, 0);
        ASSERT_TRUE(showAndWait(window));
        grid = window->flagGrid;
    }
    void TearDown() override
    {
        window->Destroy();
        pumpFor(50);
    }

    SaveGame save;
    InspectorWindow* window = nullptr;
    wxGrid* grid = nullptr;
};

TEST_F(Inspector, TheFilterNarrowsTheSortedTableAsItIsTyped)
{
    const std::vector<std::string> all = {"=2", "boss=4", "relic_automap=1", "story_seen_map=1"};
    EXPECT_EQ(gridRows(grid), all) << "filled when made, sorted by name";
    EXPECT_TRUE(grid->IsReadOnly(1, SaveEditorWindow::NameColumn));
    EXPECT_FALSE(grid->IsReadOnly(1, SaveEditorWindow::ValueColumn));

    click(window->filterText);
    typeText(window, "map");
    ASSERT_EQ(window->filterText->GetValue(), "map");
    EXPECT_EQ(gridRows(grid), (std::vector<std::string> {"relic_automap=1", "story_seen_map=1"}));

    for (int i = 0; i < 3; ++i)
        typeKey(window, WXK_BACK);
    EXPECT_EQ(gridRows(grid), all) << "an empty filter lists every flag";
    typeText(window, "Map");
    ASSERT_EQ(window->filterText->GetValue(), "Map");
    EXPECT_EQ(grid->GetNumberRows(), 0) << "the filter's case counts";
}

TEST_F(Inspector, AValueCellTakesOnlyAWholeNumberAndSetsTheFlagOfItsRow)
{
    {
        LogCapture log;
        ASSERT_TRUE(typeIntoValueCell(window, grid, 1, "12a"));
        EXPECT_EQ(grid->GetCellValue(1, 1), "4") << "refused: the old value is back";
        EXPECT_EQ(save.getFlag("boss"), 4);
        EXPECT_TRUE(log.contains("\"12a\" is not a whole number")) << log.joined();
    }
    ASSERT_TRUE(typeIntoValueCell(window, grid, 1, "12"));
    EXPECT_EQ(save.getFlag("boss"), 12);
    EXPECT_EQ(grid->GetCellValue(1, 1), "12");

    // The nameless row sets its own flag, not one named "".
    ASSERT_TRUE(typeIntoValueCell(window, grid, 0, "-9"));
    EXPECT_EQ(save.flags().at(kNameless), -9);
    EXPECT_FALSE(save.hasFlag(""));
    EXPECT_FALSE(save.flagNames().contains(kNameless));

    // The table is a picture: a flag the save gained since shows after "Refresh".
    save.setFlag("later", 5);
    EXPECT_EQ(grid->GetNumberRows(), 4);
    click(findByLabel<wxButton>(window, "Refresh"), wxDefaultPosition, [&] { return grid->GetNumberRows() == 5; });
    EXPECT_EQ(gridRows(grid),
        (std::vector<std::string> {"=-9", "boss=12", "later=5", "relic_automap=1", "story_seen_map=1"}));
}

TEST_F(Inspector, RefreshAfterTheSaveShrankShowsTheNewListFromTheTop)
{
    save.reset();
    save.setFlag("zeta", 3);
    click(findByLabel<wxButton>(window, "Refresh"), wxDefaultPosition, [&] { return grid->GetNumberRows() == 1; });
    EXPECT_EQ(gridRows(grid), std::vector<std::string> {"zeta=3"});
    EXPECT_TRUE(grid->IsReadOnly(0, SaveEditorWindow::NameColumn));
    EXPECT_FALSE(grid->IsReadOnly(0, SaveEditorWindow::ValueColumn));
    ASSERT_TRUE(typeIntoValueCell(window, grid, 0, "8"));
    EXPECT_EQ(save.getFlag("zeta"), 8);
}

// A save of many flags: a refresh keeps no cell of its own and sorts again only when the save's
// names changed, and the filter, which refreshes on every key, sorts nothing.
TEST(InspectorOfALargeSave, RefreshAndTheFilterKeepNoCellsAndSortOnlyForNewNames)
{
    constexpr int kFlags = 200000;
    SaveGame save;
    char name[32];
    for (int i = 0; i < kFlags; ++i) {
        std::snprintf(name, sizeof name, "flag%06d", i);
        save.setFlag(name, i % 7);
    }
    auto* window = new InspectorWindow(save);
    window->Move(0, 0);
    ASSERT_TRUE(showAndWait(window));
    wxGrid* grid = window->flagGrid;
    EXPECT_EQ(grid->GetNumberRows(), kFlags);
    EXPECT_EQ(window->sortsDone(), 1u);

    wxButton* refresh = findByLabel<wxButton>(window, "Refresh");
    save.setFlag("flag000012", 70);
    const size_t before = liveHeapBytes();
    click(refresh, wxDefaultPosition, [&] { return grid->GetCellValue(12, 1) == "70"; });
    // The rows' positions (4 bytes each) and what the toolkit draws; a table of cells would hold
    // two strings and an attribute for each of the 200,000 rows.
    const size_t grown = liveHeapBytes() - std::min(before, liveHeapBytes());
    EXPECT_LT(grown, size_t(8) << 20) << "bytes kept by one refresh";
    EXPECT_EQ(window->sortsDone(), 1u) << "the names did not change";

    click(window->filterText);
    typeText(window, "flag00001");
    ASSERT_EQ(window->filterText->GetValue(), "flag00001");
    EXPECT_EQ(grid->GetNumberRows(), 10);
    EXPECT_EQ(grid->GetCellValue(2, 0), "flag000012");
    EXPECT_EQ(grid->GetCellValue(2, 1), "70");
    EXPECT_EQ(window->sortsDone(), 1u) << "ten keys, ten refreshes, no sort";

    save.setFlag("flag00001x", 1);
    click(refresh, wxDefaultPosition, [&] { return grid->GetNumberRows() == 11; });
    EXPECT_EQ(window->sortsDone(), 2u) << "a new name sorts once";
    EXPECT_EQ(grid->GetCellValue(10, 0), "flag00001x");
    window->Destroy();
    pumpFor(50);
}

// The developer build on a returning player's save, the inspector as the developer key shows it.
class InspectorInTheGame : public StartedApp
{
protected:
    MyApp::Build build() const override { return MyApp::Build::Developer; }
    void TearDown() override
    {
        // The switch lives in the process's save game; a test that stopped halfway leaves it off.
        saveGame().setFakeGemCountEnabled(false);
        StartedApp::TearDown();
    }

    SaveEditorWindow* inspector() const { return app->core().saveEditorWindow(); }
    template <typename T> std::vector<T*> controls() const
    {
        std::vector<T*> found;
        for (wxWindow* window : descendants(inspector())) {
            if (auto* control = dynamic_cast<T*>(window))
                found.push_back(control);
        }
        return found;
    }
    wxGrid* grid() const { return controls<wxGrid>().at(0); }
    // In the order the frame makes them: the fake gem count's, then the filter's.
    wxTextCtrl* fakeGemText() const { return controls<wxTextCtrl>().at(0); }
    wxTextCtrl* filterText() const { return controls<wxTextCtrl>().at(1); }
};

TEST_F(InspectorInTheGame, AnEditedFlagIsInTheSaveFileAfterTheGameSavesAndTheFakeGemCountIsOnTheHud)
{
    // The hall of shrines has no gem holders: a story stage, whose HUD shows the save's gem total.
    ASSERT_TRUE(app->core().goToStage(nullptr, "fast_travel", false));
    frame(); // the stage loads
    World* world = app->core().playWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_STREQ(world->levelName(), "fast_travel");
    ASSERT_EQ(world->stageSettings().stageMode, StageStory);

    EXPECT_FALSE(inspector()->IsShown());
    tap('N');
    ASSERT_TRUE(inspector()->IsShown());
    // At the right of the screen, over the game window's edge (it stays on top).
    inspector()->Move(wxGetDisplaySize().x - inspector()->GetSize().x, 0);
    ASSERT_TRUE(showAndWait(inspector()));

    // The filter finds a flag of the save and the developer changes its value.
    saveGame().setFlag("story_dev_probe", 1);
    WindowDriver::click(filterText());
    typeText(inspector(), "probe");
    ASSERT_EQ(gridRows(grid()), std::vector<std::string> {"story_dev_probe=1"});
    ASSERT_TRUE(typeIntoValueCell(inspector(), grid(), 0, "42"));
    EXPECT_EQ(saveGame().getFlag("story_dev_probe"), 42);

    // The fake gem count: five, on the HUD as soon as it is typed, the collected gems once the
    // switch is off again.
    const int32_t collected = saveGame().gemCount();
    ASSERT_NE(collected, 5);
    wxCheckBox* enabled = findByLabel<wxCheckBox>(inspector(), "enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_FALSE(fakeGemText()->IsEnabled());
    WindowDriver::click(enabled, wxDefaultPosition, [&] { return fakeGemText()->IsEnabled(); });
    WindowDriver::click(fakeGemText());
    typeText(inspector(), "5", [&] { return fakeGemText()->GetValue() == "5"; });
    EXPECT_EQ(saveGame().gemCount(), 5);
    EXPECT_EQ(world->hud().goalCounter().value(), 5u);
    EXPECT_FLOAT_EQ(world->hud().goalCounter().target(0), 5.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(world->hud().goalCounter().shownValue(0), 0.0f) << "the HUD's counter rolls toward it";
    WindowDriver::click(enabled, wxDefaultPosition, [&] { return !fakeGemText()->IsEnabled(); });
    EXPECT_EQ(saveGame().gemCount(), collected);
    EXPECT_EQ(world->hud().goalCounter().value(), uint32_t(collected));

    // The player walks left from the start to the door down to the vault and uses it: the game
    // saves the slot on the way through.
    key(wxEVT_KEY_DOWN, 'A');
    // Bounded by the walk, not by a count of frames: a loaded machine draws fewer ticks a frame.
    for (int i = 0; i < 300 && world->player().col() > 1; ++i)
        frame();
    key(wxEVT_KEY_UP, 'A');
    for (int i = 0; i < 12; ++i)
        frame();
    ASSERT_EQ(world->player().col(), 1) << "at the door";
    key(wxEVT_KEY_DOWN, WXK_RETURN);
    for (int i = 0; i < 20; ++i)
        frame();
    key(wxEVT_KEY_UP, WXK_RETURN);
    const auto through = [&] {
        const World* now = app->core().playWorld();
        return now && now->levelName() && std::string(now->levelName()) == "office_vault";
    };
    for (int i = 0; i < 200 && !through(); ++i)
        frame();
    ASSERT_TRUE(through());
    SaveGame onDisk;
    onDisk.setSlot(0);
    ASSERT_EQ(onDisk.load(), SaveGame::LoadResult::Loaded);
    EXPECT_EQ(onDisk.header().resumeStage, "office_vault");
    EXPECT_EQ(onDisk.getFlag("story_dev_probe"), 42);
}

} // namespace
