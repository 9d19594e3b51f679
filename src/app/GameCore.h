#pragma once
// The game controller: knows the running mode, owns one task per mode, switches between them,
// carries out stage changes, loads the game's resources on the first frame and runs one frame per
// tick() (called from the application's idle handler). The application object owns the one
// instance and publishes it as gGameCore. GUI thread only.

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/GameTask.h"
#include "effects/ScreenFadeManger.h"
#include "render/TextTable.h"
#include "ui/HudHelperServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BaseWorld;
class MapEditor;
class MapToolWin;
class SaveEditorWindow;
class TitleMenu;
class World;
class WorldMapEditor;
class WorldMapMeta;
class WorldMapViewer;

// How the controller makes its tasks. The game uses standard(), which takes the menus of the pause
// and loadout modes from the menu registry; tests hand in recording tasks.
struct GameTaskFactory
{
    std::function<std::unique_ptr<World>()> makeWorld;
    std::function<std::unique_ptr<TitleMenu>()> makeTitleMenu;
    std::function<std::unique_ptr<MapEditor>()> makeMapEditor;
    std::function<std::unique_ptr<GameTask>()> makeEscMenu;
    std::function<std::unique_ptr<WorldMapEditor>()> makeWorldMapEditor;
    std::function<std::unique_ptr<WorldMapViewer>()> makeWorldMapViewer;
    std::function<std::unique_ptr<GameTask>()> makeLoadoutMenu;

    static GameTaskFactory standard();
};

class GameCore final : public GameControl
{
public:
    // Stage loads carry this kind: load stageToLoad (the only kind).
    static constexpr int32_t kLoadStage = 3;

    GameCore();
    explicit GameCore(GameTaskFactory factory);
    ~GameCore() override;
    GameCore(const GameCore&) = delete;
    GameCore& operator=(const GameCore&) = delete;

    // One frame: ages the raw keys, handles the global and developer keys, runs the mode, then
    // draws (or asks the main window to close after a quit request) and updates the sound.
    void tick();

    // Leaves the running task and enters the task of `mode` (a fresh title world for Title, also
    // when the title is running). False, with no effect, until the resources are loaded.
    bool setMode(GameMode mode) override;
    // Requests a stage change, carried out by the next Play frame, and enters Play; returns
    // setMode's answer. `entryName` may be null (the stage's start).
    bool goToStage(const char* entryName, const char* stage, bool keepFromStage) override;
    // The same for a level file chosen by the developer or the replay browser: the path is loaded
    // as a file (a "gzip" file inflated), never looked up as a stage name.
    bool goToLevelFile(const char* path);
    // Whether the pending or current stage is a level file rather than a stage name.
    bool stageIsLevelFile() const { return stageIsFile; }
    // The stage a fresh save starts in: the opening scene.
    static constexpr const char* kOpeningStage = "op_opening";
    // Continues from the save slot's resume point (kOpeningStage for a fresh slot).
    void startGame() override;
    // Loads the current stage again with the same entry and from-stage.
    void requestReload() override;

    void setStartMode(GameMode mode) { startModeValue = mode; }
    GameMode startMode() const { return startModeValue; }
    GameMode mode() const override { return modeValue; }
    // The task of the running mode, null while loading.
    GameTask* activeTask() const;

    // The Loading frame's two halves.
    void loadResources();
    // The image files loadResources registers (sheets with their normal and luminance maps, the
    // world map's companions), each once; the renderer makes each when it is first drawn.
    static std::vector<std::string> startupImageFiles();
    void createTasks();

    // Developer mode: off unless a test turns it on; nothing in the program does.
    void setDeveloperMode(bool on) { developer = on; }
    bool developerMode() const override { return developer; }

    // From the next tick on, every tick asks the main window to close. The close asks the designer
    // about an unsaved map in the level editor, and Cancel takes the request back (cancelQuit);
    // a quit `withoutQuestions` (a signal's) closes the window whatever it holds.
    void requestQuit() override { quit = true; }
    void requestQuitWithoutQuestions()
    {
        quit = true;
        quitUnasked = true;
    }
    void cancelQuit() { quit = quitUnasked; }
    bool quitRequested() const { return quit; }

    bool isHudVisible() const override { return hudVisible; }
    void showHud() override { hudVisible = true; }
    // Hides the HUD until the next stage change (nothing changes when it is already hidden).
    void hideHudUntilStageChange() override;

    // The main window's title names the level file.
    void setWindowTitle(const std::string& levelFileName) override;

    bool resourcesLoaded() const { return loaded; }
    bool loadPending() const { return pendingLoad; }
    const std::string& entryName() const { return entry; }
    const std::string& fromStage() const { return from; }
    const std::string& stageToLoad() const { return stage; }

    World* playWorld() const { return world.get(); }
    TitleMenu* titleMenu() const { return title.get(); }
    MapEditor* mapEditor() const { return editor.get(); }
    GameTask* escMenu() const { return pauseMenu.get(); }
    WorldMapEditor* worldMapEditor() const { return mapEditorTask.get(); }
    WorldMapViewer* worldMapViewer() const { return mapViewer.get(); }
    GameTask* loadoutMenu() const { return loadout.get(); }

    // The editor's two windows, children of the main window made hidden at start-up: the tool
    // window, which the map editor reads and the developer key K shows and hides, and the
    // save-game inspector, which N shows and hides. Null until set and once the main window has
    // destroyed them.
    void setEditorWindows(MapToolWin* tools, SaveEditorWindow* saveInspector);
    MapToolWin* mapToolWindow() const;
    SaveEditorWindow* saveEditorWindow() const;
    // The level file the map editor opens when it is first entered (the command line's), in place
    // of the map edited last.
    void setEditorStartMap(const std::string& path);

    // The developer key F4's file chooser: returns the chosen map or replay, empty when
    // cancelled. The game's shows the toolkit's file-open dialog.
    using MapFileChooser = std::function<std::string()>;
    void setMapFileChooser(MapFileChooser chooser);

private:
    // The task that runs in `mode` (null while loading or when it was not made).
    GameTask* taskOf(GameMode mode) const;
    void loadingFrame();
    void carryOutPendingLoad();
    void feedMenuInputs();
    void globalDeveloperKeys();
    void playDeveloperKeys();
    void toggleMapToolWindow();
    // Deletes a replaced title world now, or at the end of the tick when a task is running (the
    // replaced world may be the one whose tick asked for the switch).
    void retire(std::unique_ptr<TitleMenu> task);
    // Tells the world hub which worlds are shown and active now (only while this is the published
    // controller).
    void publishWorlds();

    GameTaskFactory factory;
    MapFileChooser chooseMapFile;
    // Weak references: the main window destroys both windows with itself.
    struct EditorWindows;
    std::unique_ptr<EditorWindows> editorWindows;
    std::string editorStartMap;
    GameCore* previousCore;
    // This controller is the current GameControl while it exists.
    Current<GameControl>::Scope controlScope;
    // The HUD helpers serve the game band while this controller exists.
    HudHelperServices hudHelpers;
    Current<HudServices>::Scope hudScope {hudHelpers};
    // The screen's fades: kept across stage changes and mode switches (a door's fade-out is
    // released by the stage it leads to), drawn by whichever world is on screen.
    ScreenFadeManger fades;
    Current<ScreenFadeManger>::Scope fadesScope {fades};
    // The game's texts on the working folder: loaded in the loading frame, updated every frame.
    TextTable texts;
    Current<TextTable>::Scope textsScope {texts};
    // The world maps' record: made anew whenever the tasks are built, installed while it lives (the
    // tasks below read it, so it goes after them).
    std::unique_ptr<WorldMapMeta> worldMaps;
    std::optional<Current<WorldMapMeta>::Scope> worldMapsScope;

    bool quit = false;
    bool quitUnasked = false;
    bool developer = false;
    std::string entry;
    std::string from;
    std::string stage;
    bool stageIsFile = false;
    bool loaded = false;
    std::unique_ptr<World> world;
    std::unique_ptr<WorldMapViewer> mapViewer;
    std::unique_ptr<MapEditor> editor;
    std::unique_ptr<GameTask> pauseMenu;
    std::unique_ptr<WorldMapEditor> mapEditorTask;
    std::unique_ptr<GameTask> loadout;
    std::unique_ptr<TitleMenu> title;
    GameMode modeValue = GameMode::Loading;
    GameMode startModeValue = GameMode::Title;
    bool hudVisible = true;
    bool hudRestorePending = false;
    bool tasksBuilt = false;
    bool pendingLoad = false;
    int32_t loadKind = 0;

    int tickDepth = 0;
    std::vector<std::unique_ptr<TitleMenu>> retired;
};

// The published controller, null when none exists.
extern GameCore* gGameCore;

WorldMapViewer* currentWorldMapViewer();
MapEditor* currentMapEditor();
