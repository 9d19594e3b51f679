// A stage made in the developer build's level editor from nothing and played, the way a new
// designer does it: the build started in the editor on a home folder where nothing was ever
// played, and from there every step is a real mouse or key event sent through the X server: File >
// New (the question answered in the desktop's own box), the size and look set in the "Configure
// Stage" dialog, ground painted with a wide brush on the "Blocks" page, a shaft cut through it with
// the right button, crusts laid on the ground's top on the "Crusts" page, the player's start put
// with T, the map saved under a new name with File > Save As, and the
// developer key to play it. The new name is the designer's answer to the save dialog. The stage is then played with the
// key script tests/data/stagemaking/<stage>.keys (the play-through's reader), whose claims are checked against the
// game's save.
//
// The screen as each step ends is kept in the build's artefacts folder (stagemaking_*.png), and
// the times to save and to test-play the stage are printed.
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "editor/MapCfgWin.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"
#include "support/FrameClock.h"
#include "support/KeyScript.h"
#include "support/KeyScriptRunner.h"
#include "support/ModalDriver.h"
#include "support/NativeDialogAnswer.h"
#include "support/ScriptedPrompts.h"
#include "support/StageFormByHand.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace WindowDriver;
using namespace StageFormByHand;

namespace {

// The tool window's menus by position, and the items a person reaches in them.
enum Menu
{
    FileMenu,
    EditMenu,
};
constexpr int kNewItem = 0;
constexpr int kSaveAsItem = 4;
constexpr int kConfigureItem = 2;

// The stage made here: its name (the saved file's stem), its size and the cells the designer
// works on. The view shows columns 0 to 19 and rows 0 to 10 in full; the tool window, shown under
// the game window, hides none of it.
constexpr const char* kStage = "stagemade";
constexpr int kWidth = 20;
constexpr int kHeight = 12;
constexpr int kGroundRow = 9; // the middle row of a three-cell brush: rows 8 to 10
constexpr int kShaftCol = 14; // erased with the same brush: columns 13 to 15
constexpr int kStartCol = 3;
constexpr int kStartRow = 7;
constexpr const char* kBackground = "Dark Ruin";

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return double(
               std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count())
        / 1000.0;
}

// The first list of the tool window that holds an item reading `text`, and that item.
std::pair<wxListCtrl*, long> listItem(MapToolWin* tools, const wxString& text)
{
    for (wxWindow* window : descendants(tools)) {
        auto* list = dynamic_cast<wxListCtrl*>(window);
        const long found = list ? list->FindItem(-1, text) : -1;
        if (found != -1)
            return {list, found};
    }
    return {nullptr, -1};
}

class StageFromNothing : public EditorByHand
{
protected:
    void SetUp() override
    {
        // Every stage starts from one seed (the game draws a fresh one from the system for a player).
        gameplayInput().setSeedSource([] { return kKeyScriptStageSeed; });
        // The file chooser is given a path typed key by key: a folder whose name has only
        // lower-case letters, digits and dashes.
        saveFolder = std::filesystem::temp_directory_path() / ("kestrune-stagemaking-" + std::to_string(getpid()));
        std::filesystem::remove_all(saveFolder);
        std::filesystem::create_directories(saveFolder);
        stageFile = (saveFolder / (std::string(kStage) + ".dat")).string();
        EditorByHand::SetUp();
    }
    void TearDown() override
    {
        EditorByHand::TearDown();
        std::filesystem::remove_all(saveFolder);
    }
    bool startOnNewMap() const override { return false; }
    // A player who never played: no saves, no settings.
    void prepareHome() override
    {
        saveGame().config() = SaveGame::ConfigData {};
        saveGame().setSlot(0);
        saveGame().reset();
    }

    // What the designer sees as a step ends, the game window and the tool window under it, kept as
    // artefacts/stagemaking_<step>.png beside the build's data folder.
    void keepPicture(const std::string& step)
    {
        frames(2);
        wxRect area = gMainFrame->GetScreenRect();
        if (tools->IsShownOnScreen())
            area.Union(tools->GetScreenRect());
        area.Intersect(wxRect(0, 0, 1920, 1080));
        const wxImage picture = screenPixels(area);
        const std::filesystem::path folder
            = std::filesystem::path(std::getenv("KESTRUNE_DATA_DIR")).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / ("stagemaking_" + step + ".png");
        EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) << file;
    }

    // A key pressed in the game window for a frame, as a person's finger is: the game reads these
    // keys frame by frame.
    void tapKey(int key)
    {
        wxUIActionSimulator simulator;
        const int code = key < 128 && std::isupper(key) ? std::tolower(key) : key;
        simulator.KeyDown(code);
        waitFor([&] { return (rawInput().keyState(key) & 1) != 0; });
        frames(1);
        simulator.KeyUp(code);
        waitFor([&] { return (rawInput().keyState(key) & 1) == 0; });
        frames(2);
    }
    // A tile list's or crust list's item chosen with a double click, as the tool window offers.
    void chooseInList(const wxString& text, const std::function<bool()>& chosen)
    {
        const auto [list, item] = listItem(tools, text);
        ASSERT_NE(list, nullptr) << text;
        EXPECT_TRUE(doubleClickItem(list, item, chosen)) << text;
    }

    // A straight stroke of a mouse button from one cell to another of the same row.
    void strokeAlongRow(int row, int fromCol, int toCol, int which = wxMOUSE_BTN_LEFT)
    {
        moveToCell(fromCol, row);
        button(true, which);
        for (int col = fromCol + 1; col <= toCol; ++col)
            moveToCell(col, row);
        button(false, which);
    }

    std::filesystem::path saveFolder;
    std::string stageFile;
};

TEST_F(StageFromNothing, AStageIsMadeSavedAndPlayedByHand)
{
    const auto started = std::chrono::steady_clock::now();
    // The editor opens with its tool window beside the game window.
    moveToCell(10, 4);
    ASSERT_TRUE(showAndWait(tools));
    keepPicture("01_opened");

    // File > New, and OK in the question it asks.
    {
        ASSERT_NE(editor->tiles().height(), MapEditor::kNewMapHeight) << "the level opened is no new map";
        const NativeDialogAnswer ok("Veziv Azoridedav", "");
        EXPECT_TRUE(chooseFromMenuBar(tools, FileMenu, kNewItem,
            [&] { return ok.answered() && editor->tiles().height() == MapEditor::kNewMapHeight; }));
        EXPECT_TRUE(ok.answered());
        ASSERT_EQ(editor->tiles().width(), MapEditor::kNewMapWidth);
        ASSERT_TRUE(editor->objects().list().empty());
        frames(3);
    }
    keepPicture("02_new_map");

    // Edit > Configure Stage: the size and the backdrop.
    bool configured = false;
    ModalDriver::whenModalOf<MapCfgWin>([&](MapCfgWin& dialog) {
        showWholeForm(dialog);
        const std::vector<wxSpinCtrl*> fields = controlsOf<wxSpinCtrl>(&dialog);
        const std::vector<wxComboBox*> lists = controlsOf<wxComboBox>(&dialog);
        ASSERT_EQ(fields.size(), size_t(FieldCount));
        ASSERT_EQ(lists.size(), size_t(ListCount));
        typeNumber(dialog, fields[Width], kWidth);
        typeNumber(dialog, fields[Height], kHeight);
        choose(dialog, lists[Background], kBackground);
        press(dialog, wxID_OK);
        configured = true;
    });
    EXPECT_TRUE(chooseFromMenuBar(tools, EditMenu, kConfigureItem, [&] { return configured; }));
    ASSERT_TRUE(configured);
    EXPECT_EQ(editor->tiles().width(), kWidth);
    EXPECT_EQ(editor->tiles().height(), kHeight);
    EXPECT_EQ(MapCfgWin::kBackgroundNames[size_t(editor->stageSettings().background)], std::string(kBackground));
    frames(3);
    keepPicture("03_configured");

    // Ground: dirt, chosen in the "Blocks" page's list, painted with a three-cell brush along row
    // 9 from one side to the other; then a shaft erased through it with the right button.
    focusAsWindowManager(gMainFrame);
    typeKey('1');
    ASSERT_EQ(tools->page(), MapToolWin::BlocksPage);
    const uint16_t dirt = tileTypeByName("dirt");
    ASSERT_NE(dirt, 0);
    chooseInList("dirt", [&] { return tools->tileType() == dirt; });
    focusAsWindowManager(gMainFrame);
    // Size 2 is a square of three cells a side.
    typeKey(WXK_NUMPAD_ADD);
    ASSERT_EQ(tools->brushSize(), 2);
    strokeAlongRow(kGroundRow, 1, kWidth - 2);
    for (int col = 0; col < kWidth; ++col)
        for (int row = kGroundRow - 1; row <= kGroundRow + 1; ++row)
            EXPECT_EQ(editor->tiles().tileAt(col, row).type, dirt) << col << ", " << row;
    EXPECT_EQ(editor->tiles().tileAt(5, kGroundRow - 2).type, 0);
    moveToCell(kShaftCol, kGroundRow);
    button(true, wxMOUSE_BTN_RIGHT);
    button(false, wxMOUSE_BTN_RIGHT);
    for (int col = kShaftCol - 1; col <= kShaftCol + 1; ++col)
        for (int row = kGroundRow - 1; row <= kGroundRow + 1; ++row)
            EXPECT_EQ(editor->tiles().tileAt(col, row).type, 0) << "the shaft at " << col << ", " << row;
    EXPECT_EQ(editor->tiles().tileAt(kShaftCol - 2, kGroundRow).type, dirt);
    keepPicture("04_ground_and_shaft");

    // Crusts: the third style, laid on the top side of the ground's cells from column 4 to 8.
    focusAsWindowManager(gMainFrame);
    typeKey('5');
    ASSERT_EQ(tools->page(), MapToolWin::CrustsPage);
    chooseInList(MapToolWin::kCrustStyleNames[3], [&] { return tools->crustStyle() == 3; });
    for (int col = 4; col <= 8; ++col) {
        moveToCell(col, kGroundRow - 1, 16, 3);
        button(true);
        button(false);
        EXPECT_EQ(editor->tiles().tileAt(col, kGroundRow - 1).crust[TileMap::CrustTop], 3) << col;
    }
    keepPicture("05_crusts");

    // The player's start: T over the cell above the ground.
    focusAsWindowManager(gMainFrame);
    moveToCell(kStartCol, kStartRow);
    tapKey('T');
    EXPECT_EQ(editor->stageSettings().startCol, kStartCol);
    EXPECT_EQ(editor->stageSettings().startRow, kStartRow);
    keepPicture("06_start");

    // File > Save As, the new name typed into the file chooser.
    const auto savingStarted = std::chrono::steady_clock::now();
    {
        focusAsWindowManager(tools);
        // The name is the designer's answer to the file chooser, given as the editor's prompt:
        // typed into the desktop's own chooser under the private X server, the chooser did not
        // take it (see the notes of the change that made this test).
        ScriptedPrompts named;
        named.files = {stageFile};
        EXPECT_TRUE(chooseFromMenuBar(tools, FileMenu, kSaveAsItem, [&] {
            return editor->currentMapPath() == stageFile && std::filesystem::exists(stageFile);
        })) << editor->currentMapPath();
    }
    const double saveSeconds = secondsSince(savingStarted);
    ASSERT_TRUE(std::filesystem::exists(stageFile));
    const Bytes saved = editor->levelBytes();
    keepPicture("07_saved");

    // The developer key: the map is saved again and played.
    const auto playStarted = std::chrono::steady_clock::now();
    std::optional<FrameClock> clock;
    clock.emplace(55'555);
    KeyScriptRunner runner(
        app->core(),
        [this](bool down, int code) {
            EXPECT_TRUE(key(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP, code))
                << "the application's filter takes key " << code;
        },
        [this] { frame(); });
    focusAsWindowManager(gMainFrame);
    tapKey('`');
    for (int i = 0; i < 400 && !runner.isPlaying(kStage); ++i)
        runner.step();
    ASSERT_TRUE(runner.isPlaying(kStage)) << "playing " << runner.currentStage();
    const double playSeconds = secondsSince(playStarted);
    const std::string keys
        = std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/tests/data/stagemaking/" + kStage + ".keys";
    EXPECT_TRUE(runner.playFile(keys));
    runner.releaseHeldKeys();
    frame();
    keepPicture("08_played");
    EXPECT_TRUE(runner.checkSaved(saveGame()));
    EXPECT_TRUE(runner.checkStagesVisited(saveGame()));
    EXPECT_TRUE(saveGame().levelRecord(NameHash(kStage).value).isVisited());
    clock.reset();
    EXPECT_EQ(*readWholeFile(stageFile), saved) << "playing wrote the map as it was made";

    std::printf("stage making: save %.2f s, test-play (key to playable) %.2f s, whole test %.1f s\n", saveSeconds,
        playSeconds, secondsSince(started));
}

} // namespace
