// A stage made in the developer build's level editor from nothing and played, the way a new
// designer does it: the build started in the editor on a home folder where nothing was ever
// played, and from there every step is a real mouse or key event sent through the X server: File >
// New (the level it started on is unchanged, so nothing is asked), the size and look set in the
// "Configure Stage" dialog, ground painted with a wide brush on the "Blocks" page, a shaft cut through it with
// the right button, crusts laid on the ground's top on the "Crusts" page, the player's start put
// with T, a crate laid on the "Blocks" page, and on the "Objects" page two gems, a point light, a
// checkpoint and a door to the demo's first stage placed, each through its "Configure Object"
// dialog (the gems' numbers and the door's target typed there). The map is saved under a new name
// with File > Save As (the path typed into the desktop's file chooser), the developer key plays
// it, and the key script tests/data/stagemaking/<stage>.keys (the play-through's reader), its keys
// pressed through the X server, takes both gems and leaves through the door; its claims are
// checked against the save the door wrote to disk. Back in the editor (which opens op01, where the
// door led, and names it in the title) a second level is opened with File > Open (its path typed
// into the chooser likewise); the editing history outlives the opening, and a step taken before an
// opening is its file's: Ctrl+Z goes back past the Open to op01, and past the editor's opening of
// op01 to the made map and its file, and three more take back the last three edits (the door, the
// checkpoint and the light). File > Save writes the map with the gems as its last objects to its
// own file, and the second level's file and op01's keep their maps.
//
// The made map must equal the test level kept beside the key script (tests/data/stagemaking/
// <stage>.dat); KESTRUNE_STAGEMAKING_KEEP=<folder> copies the map and the replay its play recorded
// into that folder (scripts/update-replay-corpus --stagemaking brings them in). The screen as each
// step ends is kept in the build's artefacts folder (stagemaking_*.png), and the times to save, to
// test-play and to open the stage are printed.
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "editor/MapCfgWin.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "editor/ObjCfgWin.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/ReplayFile.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/GemHolders.h"
#include "objects/kinds/ModeDoor.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"
#include "support/FrameClock.h"
#include "support/KeyScript.h"
#include "support/KeyScriptRunner.h"
#include "support/ModalDriver.h"
#include "support/NativeDialogAnswer.h"
#include "support/PrivateXServer.h"
#include "support/StageFormByHand.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace WindowDriver;
using namespace StageFormByHand;

namespace {

// The walk's keys go through the X server: a display of the test's own, so that no other test's
// window takes them, and whose keys do not repeat while held (a repeat is a press the script did
// not make).
PrivateXServer privateDisplay("1920x1080x24");

// The tool window's menus by position, and the items a person reaches in them.
enum Menu
{
    FileMenu,
    EditMenu,
};
constexpr int kNewItem = 0;
constexpr int kOpenItem = 2;
constexpr int kSaveItem = 3;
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
// What stands on the ground left of the shaft, from left to right along the walk: a crate behind
// the start, two gems, a checkpoint and the door to the demo's first stage; a light hangs above.
constexpr int kWalkRow = kGroundRow - 2;
constexpr int kCrateCol = 1;
constexpr std::array<int, 2> kGemCols = {5, 7};
constexpr int kCheckpointCol = 9;
constexpr int kDoorCol = 11;
constexpr const char* kDoorTarget = "op01";
constexpr int kLightCol = 6;
constexpr int kLightRow = 4;

// Held keys stay one press: the repeat of the test's own X server turned off.
void stopKeyRepeat()
{
    if (Display* display = XOpenDisplay(nullptr)) {
        XAutoRepeatOff(display);
        XCloseDisplay(display);
    }
}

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
    // keys frame by frame. A machine busy with other builds may take seconds to hand the key on.
    // The developer key's release is at times not heard at all (the frame it is pressed in leaves
    // the editor or comes back to it); the game only needs the press, so the release is waited
    // for but not required.
    void tapKey(int key)
    {
        wxUIActionSimulator simulator;
        const int code = key < 128 && std::isupper(key) ? std::tolower(key) : key;
        simulator.KeyDown(code);
        EXPECT_TRUE(pumpToolkitUntil([&] { return (rawInput().keyState(key) & 1) != 0; })) << "key " << key << " down";
        frames(1);
        simulator.KeyUp(code);
        if (!pumpToolkitUntil([&] { return (rawInput().keyState(key) & 1) == 0; }))
            std::printf("stage making: the release of key %d was not heard\n", key);
        frames(2);
    }
    // A key of the walk pressed or let go through the X server, as the runner asks between frames;
    // the next frame runs once the game has it.
    void sendKey(bool down, int key)
    {
        wxUIActionSimulator simulator;
        const int code = key < 128 && std::isupper(key) ? std::tolower(key) : key;
        if (down)
            simulator.KeyDown(code);
        else
            simulator.KeyUp(code);
        EXPECT_TRUE(pumpToolkitUntil([&] { return ((rawInput().keyState(key) & 1) != 0) == down; }))
            << "key " << key << (down ? " down" : " up");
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

    // A left click in the middle of a cell.
    void clickCell(int col, int row, int which = wxMOUSE_BTN_LEFT)
    {
        moveToCell(col, row);
        button(true, which);
        button(false, which);
    }

    // The kind to place chosen with a double click on its name in the "Objects" page's list.
    void choosePlacing(const char* name)
    {
        const auto [list, item] = listItem(tools, name);
        ASSERT_NE(list, nullptr) << name;
        const auto kind = int32_t(list->GetItemData(item));
        EXPECT_TRUE(doubleClickItem(list, item, [&] { return tools->placingType() == kind; })) << name;
    }
    // An object of kind `name` placed with the left button in a cell: the press opens its
    // "Configure Object" dialog, which `configure` works before OK is pressed. The placed object.
    std::shared_ptr<Objects::GameObject> placeObject(
        const char* name, int col, int row, const std::function<void(ObjCfgWin&)>& configure = {})
    {
        choosePlacing(name);
        bool asked = false;
        ModalDriver::whenModalOf<ObjCfgWin>([&](ObjCfgWin& dialog) {
            asked = true;
            // The dialog took the button's release from the game window.
            wxUIActionSimulator().MouseUp(wxMOUSE_BTN_LEFT);
            pumpFor(300);
            if (configure)
                configure(dialog);
            press(dialog, wxID_OK);
        });
        moveToCell(col, row);
        button(true);
        frames(2);
        EXPECT_TRUE(asked) << name << ": no dialog";
        const ObjectType kind = ObjectTypeRegistry::instance().typeByName(name);
        for (const auto& object : editor->objects().ofType(kind))
            if (object->col == col && object->row == row)
                return object;
        ADD_FAILURE() << name << " is not at " << col << ", " << row;
        return nullptr;
    }
    // The dialog's control of the row labelled `label`.
    template <typename Control> static Control* rowControl(ObjCfgWin& dialog, const std::string& label)
    {
        for (size_t i = 0; i < dialog.rows().size(); ++i)
            if (label == dialog.rows()[i].label)
                return dynamic_cast<Control*>(dialog.rowControl(i));
        ADD_FAILURE() << "no row \"" << label << "\"";
        return nullptr;
    }
    // Replaces a text row's text by typing `text` (lower-case letters and digits).
    static void typeText(ObjCfgWin& dialog, const std::string& label, const std::string& text)
    {
        auto* field = rowControl<wxTextCtrl>(dialog, label);
        ASSERT_NE(field, nullptr);
        WindowDriver::click(field);
        WindowDriver::typeKey(&dialog, 'A', wxMOD_CONTROL);
        WindowDriver::typeKey(&dialog, WXK_DELETE);
        for (const char c : text)
            WindowDriver::typeKey(&dialog, c);
        EXPECT_TRUE(pumpToolkitUntil([&] { return field->GetValue() == text; })) << field->GetValue();
    }

    // The map's file as it lies on disk now.
    Bytes fileOnDisk() const
    {
        const std::optional<Bytes> bytes = readWholeFile(stageFile);
        EXPECT_TRUE(bytes) << stageFile;
        return bytes ? *bytes : Bytes {};
    }

    // The made map must be the test level kept of it. With KESTRUNE_STAGEMAKING_KEEP=<folder> the
    // map and the replay its play recorded (the oldest of the home folder's: the editor records
    // none) are copied there instead, to be brought in as the kept level and a corpus replay.
    void keepMadeStage(const Bytes& made)
    {
        const std::string kept
            = std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/tests/data/stagemaking/" + kStage + ".dat";
        if (const char* keep = std::getenv("KESTRUNE_STAGEMAKING_KEEP"); keep && *keep) {
            std::vector<std::filesystem::path> replays;
            for (const auto& entry : std::filesystem::directory_iterator(home.replays()))
                if (entry.path().extension() == kReplayExtension)
                    replays.push_back(entry.path());
            std::sort(replays.begin(), replays.end());
            ASSERT_FALSE(replays.empty()) << "the play recorded no replay in " << home.replays();
            std::filesystem::create_directories(keep);
            const std::filesystem::path folder(keep);
            EXPECT_TRUE(copyFileAtomically(stageFile, (folder / (std::string(kStage) + ".dat")).string()));
            EXPECT_TRUE(copyFileAtomically(
                replays.front().string(), (folder / ("01_" + std::string(kStage) + kReplayExtension)).string()));
            std::printf("stage making: the map and %s kept in %s\n", replays.front().filename().c_str(), keep);
            return;
        }
        const std::optional<Bytes> expected = readWholeFile(kept);
        ASSERT_TRUE(expected) << kept;
        EXPECT_TRUE(*expected == made) << "the map made by hand differs from " << kept
                                       << "; if the editor's change is meant, run this test with "
                                          "KESTRUNE_STAGEMAKING_KEEP and keep the new map";
    }

    std::filesystem::path saveFolder;
    std::string stageFile;
};

TEST_F(StageFromNothing, AStageIsMadeSavedPlayedOpenedAgainAndUndone)
{
    const auto started = std::chrono::steady_clock::now();
    // The editor opens with its tool window beside the game window.
    moveToCell(10, 4);
    ASSERT_TRUE(showAndWait(tools));
    keepPicture("01_opened");

    // File > New: the level opened is as its file holds it, so nothing is asked.
    {
        ASSERT_NE(editor->tiles().height(), MapEditor::kNewMapHeight) << "the level opened is no new map";
        EXPECT_FALSE(editor->differsFromFile());
        EXPECT_TRUE(chooseFromMenuBar(
            tools, FileMenu, kNewItem, [&] { return editor->tiles().height() == MapEditor::kNewMapHeight; }));
        ASSERT_EQ(editor->tiles().width(), MapEditor::kNewMapWidth);
        EXPECT_EQ(editor->currentMapPath(), MapEditor::kNewMapPath);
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

    // The tiles draw their pictures from the game's generator as they are laid: one seed for every
    // run, so that the map made is the same each time.
    gameSrand(kKeyScriptStageSeed);

    // Ground: dirt, chosen in the "Blocks" page's list, painted with a three-cell brush along row
    // 9 from one side to the other; then a shaft erased through it with the right button.
    focusAsWindowManager(gMainFrame);
    typeKey('1');
    ASSERT_EQ(tools->page(), MapToolWin::BlocksPage);
    const uint16_t dirt = tileTypeByName("dirt");
    const uint16_t crate = tileTypeByName("crate");
    ASSERT_NE(dirt, 0);
    ASSERT_NE(crate, 0);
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
    clickCell(kShaftCol, kGroundRow, wxMOUSE_BTN_RIGHT);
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

    // Single cells on the "Blocks" page (the brush back to size 1): a crate behind the start, and a
    // block of dirt on the ground where each gem will lie in it.
    typeKey('1');
    typeKey(WXK_NUMPAD_SUBTRACT);
    ASSERT_EQ(tools->brushSize(), 1);
    chooseInList("crate", [&] { return tools->tileType() == crate; });
    clickCell(kCrateCol, kWalkRow);
    EXPECT_EQ(editor->tiles().tileAt(kCrateCol, kWalkRow).type, crate);
    chooseInList("dirt", [&] { return tools->tileType() == dirt; });
    for (const int col : kGemCols) {
        clickCell(col, kWalkRow);
        EXPECT_EQ(editor->tiles().tileAt(col, kWalkRow).type, dirt) << col;
    }
    EXPECT_EQ(editor->tiles().tileAt(kCrateCol + 1, kWalkRow).type, 0) << "one cell a click";

    // The objects, each through its dialog: the gems numbered 0 and 1, the light and the checkpoint
    // as they come, the door's target typed.
    focusAsWindowManager(gMainFrame);
    typeKey('4');
    ASSERT_EQ(tools->page(), MapToolWin::ObjectsPage);
    for (int32_t id = 0; id < int32_t(kGemCols.size()); ++id) {
        const auto gem = placeObject("gem_holder", kGemCols[size_t(id)], kWalkRow, [&](ObjCfgWin& dialog) {
            if (auto* field = rowControl<wxSpinCtrl>(dialog, "Gem ID"))
                typeNumber(dialog, field, id);
        });
        const auto* holder = dynamic_cast<const CollectibleHolder*>(gem.get());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->gemId, id);
    }
    const Bytes withGems = editor->levelBytes();
    EXPECT_NE(placeObject("light_point", kLightCol, kLightRow), nullptr);
    EXPECT_NE(placeObject("checkpoint", kCheckpointCol, kWalkRow), nullptr);
    const auto door = std::dynamic_pointer_cast<ModeDoor>(placeObject(
        "portal_door", kDoorCol, kWalkRow, [&](ObjCfgWin& dialog) { typeText(dialog, "Level", kDoorTarget); }));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->target, kDoorTarget);
    EXPECT_EQ(editor->objects().list().size(), 5U);
    keepPicture("07_objects");

    // File > Save As, the new name typed into the file chooser.
    const auto savingStarted = std::chrono::steady_clock::now();
    {
        focusAsWindowManager(tools);
        // The new name typed into the desktop's own file chooser, the whole path.
        const NativeDialogAnswer named("Save map file", stageFile);
        EXPECT_TRUE(chooseFromMenuBar(tools, FileMenu, kSaveAsItem, [&] {
            return named.answered() && editor->currentMapPath() == stageFile && std::filesystem::exists(stageFile);
        })) << editor->currentMapPath();
        EXPECT_TRUE(named.answered());
    }
    const double saveSeconds = secondsSince(savingStarted);
    ASSERT_TRUE(std::filesystem::exists(stageFile));
    const Bytes made = fileOnDisk();
    EXPECT_EQ(made, editor->levelBytes());
    keepPicture("08_saved");

    // The developer key: the map is saved again and played, to its door and through it.
    const auto playStarted = std::chrono::steady_clock::now();
    std::optional<FrameClock> clock;
    clock.emplace(55'555);
    KeyScriptRunner runner(
        app->core(), [this](bool down, int code) { sendKey(down, code); }, [this] { frame(); });
    focusAsWindowManager(gMainFrame);
    stopKeyRepeat();
    tapKey('`');
    for (int i = 0; i < 400 && !runner.isPlaying(kStage); ++i)
        runner.step();
    ASSERT_TRUE(runner.isPlaying(kStage)) << "playing " << runner.currentStage();
    const double playSeconds = secondsSince(playStarted);
    keepPicture("09_playing");
    const std::string keys
        = std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/tests/data/stagemaking/" + kStage + ".keys";
    EXPECT_TRUE(runner.playFile(keys));
    runner.releaseHeldKeys();
    frame();
    keepPicture("10_through_the_door");
    clock.reset();
    EXPECT_EQ(fileOnDisk(), made) << "playing wrote the map as it was made";

    // The save the door wrote, read back from disk: both gems taken, the stage visited.
    {
        SaveGame onDisk;
        onDisk.setSlot(0);
        ASSERT_EQ(onDisk.load(), SaveGame::LoadResult::Loaded);
        EXPECT_TRUE(runner.checkSaved(onDisk));
        EXPECT_TRUE(runner.checkStagesVisited(onDisk));
        EXPECT_TRUE(onDisk.levelRecord(NameHash(kStage).value).isVisited());
    }
    keepMadeStage(made);

    // Back to the editor with the developer key: the player is in op01, behind the door, and the
    // editor opens op01's file, which the title names. Then a second level opened with File >
    // Open; nothing is asked, the map is its file.
    const std::string levelsFolder = std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/levels/";
    const Bytes op01File = readWholeFile(levelsFolder + kDoorTarget + ".dat").value();
    focusAsWindowManager(gMainFrame);
    tapKey('`');
    ASSERT_EQ(app->core().mode(), GameMode::MapEditor);
    frames(2);
    EXPECT_EQ(std::filesystem::path(editor->currentMapPath()).filename(), std::string(kDoorTarget) + ".dat");
    EXPECT_EQ(editor->shownTitle(), std::string(kDoorTarget) + ".dat") << "the title names the file opened";
    const std::string second = (saveFolder / "second.dat").string();
    ASSERT_TRUE(copyFileAtomically(levelsFolder + "w1.dat", second));
    const Bytes secondFile = readWholeFile(second).value();
    const auto openingStarted = std::chrono::steady_clock::now();
    {
        focusAsWindowManager(tools);
        const NativeDialogAnswer chosen("Open Map file", second);
        EXPECT_TRUE(chooseFromMenuBar(tools, FileMenu, kOpenItem, [&] {
            return chosen.answered() && editor->currentMapPath() == second;
        })) << editor->currentMapPath();
        EXPECT_TRUE(chosen.answered());
    }
    const double openSeconds = secondsSince(openingStarted);
    EXPECT_EQ(editor->history().undoCount(), EditorHistory::kMaxSteps) << "the history outlives opening a file";
    frames(3);
    EXPECT_EQ(editor->shownTitle(), "second.dat");
    keepPicture("11_second_opened");

    // Ctrl+Z: back past the Open to op01, then past the editor's opening of op01 after the play to
    // the made map and its file; three more take the door, the checkpoint and the light.
    focusAsWindowManager(gMainFrame);
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->shownTitle(), std::string(kDoorTarget) + ".dat");
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->currentMapPath(), stageFile);
    EXPECT_EQ(editor->levelBytes(), made);
    EXPECT_EQ(editor->shownTitle(), std::string(kStage) + ".dat");
    for (int i = 0; i < 3; ++i)
        typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->levelBytes(), withGems) << "the map as it was before the light was placed";
    EXPECT_EQ(editor->objects().list().size(), kGemCols.size());
    EXPECT_EQ(editor->currentMapPath(), stageFile);
    EXPECT_EQ(editor->shownTitle(), "*" + std::string(kStage) + ".dat");

    // File > Save: the made map's file holds the map with the gems as its last objects, and the
    // second level's file its own map.
    {
        focusAsWindowManager(tools);
        const std::filesystem::file_time_type before = std::filesystem::last_write_time(stageFile);
        EXPECT_TRUE(chooseFromMenuBar(
            tools, FileMenu, kSaveItem, [&] { return std::filesystem::last_write_time(stageFile) != before; }));
    }
    EXPECT_EQ(fileOnDisk(), withGems);
    EXPECT_EQ(readWholeFile(second).value(), secondFile) << "the second level did not take the made map";
    EXPECT_EQ(readWholeFile(levelsFolder + kDoorTarget + ".dat").value(), op01File);
    frames(3);
    keepPicture("12_undone_and_saved");

    std::printf("stage making: save %.2f s, test-play (key to playable) %.2f s, open %.2f s, whole test %.1f s\n",
        saveSeconds, playSeconds, openSeconds, secondsSince(started));
}

} // namespace
