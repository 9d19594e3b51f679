#include "app/GameCore.h"

#include "app/MainGameWindow.h"
#include "characters/Miner.h"
#include "characters/NPCMiner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/PigStore.h"
#include "core/SaveGame.h"
#include "core/Stopwatch.h"
#include "editor/EditorPaths.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "editor/SaveEditorWindow.h"
#include "editor/WorldMapEditor.h"
#include "effects/BackgroundDefs.h"
#include "effects/LightDefs.h"
#include "effects/ScreenFadeManger.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/ReplayBrowser.h"
#include "input/WXMouse.h"
#include "input/sound/SoundPlayer.h"
#include "objects/RelicDefs.h"
#include "objects/Waterfall.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/TextTable.h"
#include "render/TextureManager.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"
#include "ui/MenuRegistry.h"
#include "ui/TitleMenu.h"
#include "ui/WorldMapViewer.h"
#include "world/CurrentWorld.h"
#include "world/LevelFile.h"
#include "world/PrefabDefs.h"
#include "world/World.h"
#include "world/WorldMapMeta.h"

#include <wx/defs.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/weakref.h>

#include <algorithm>

GameCore* gGameCore = nullptr;

namespace {

// Key codes are the toolkit's; the letters are their upper-case character codes. The developer
// key is the one left of 1: the toolkit reports it by its unshifted character, the backtick on a
// US layout, and by the tilde on layouts that have the tilde there.
constexpr int kKeyBacktick = '`';
constexpr int kKeyTilde = '~';

struct TextureTriple
{
    const char* image;
    const char* normalMap;
    const char* lumMap;
};

// Every sheet image with its normal and luminance companions, registered in this order.
constexpr TextureTriple kTextureTriples[] = {
    {"tiles.png", "tilesnormal.png", "tileslum.png"},
    {"boar.png", "boar_norm.png", "nonormal.png"},
    {"dean.png", "dean_norm.png", "nonormal.png"},
    {"gbursti.png", "gbursti_norm.png", "nonormal.png"},
    {"objects.png", "objectsnormal.png", "objectslum.png"},
    {"font.png", "defnormal.png", "nonormal.png"},
    {"hud.png", "defnormal.png", "hudlum.png"},
    {"opening.png", "defnormal.png", "nonormal.png"},
    {"effects.png", "defnormal.png", "fulllum.png"},
    {"setpiece.png", "setpiece_norm.png", "nonormal.png"},
    {"fx.png", "defnormal.png", "fulllum.png"},
    {"npcboar.png", "npcboar_norm.png", "nonormal.png"},
    {"office.png", "defnormal.png", "nonormal.png"},
    {"lights.png", "lights_norm.png", "lights_lum.png"},
    {"prefab.png", "prefab_norm.png", "prefab_lum.png"},
    {"boss.png", "boss_norm.png", "nonormal.png"},
    {"sboar.png", "sboarnormal.png", "nonormal.png"},
    {"hildi.png", "hildi_norm.png", "nonormal.png"},
    {"varaha.png", "varaha_norm.png", "nonormal.png"},
    {"borror.png", "defnormal.png", "nonormal.png"},
    {"bgs.png", "defnormal.png", "fulllum.png"},
    {"critter.png", "defnormal.png", "fulllum.png"},
    {"relics.png", "defnormal.png", "nonormal.png"},
};

// The sprite sheets (with their animation sets) loaded on the first frame, in this order.
constexpr const char* kSheets[] = {"setpiece", "npcboar", "office", "dean", "gbursti", "fx", "lights", "prefab", "boss",
    "varaha", "borror", "bgs", "critter", "relics"};

struct FollowOn
{
    const char* set;
    const char* animation;
    const char* next;
};

constexpr FollowOn kFollowOns[] = {
    {"dean", "sit", "sitting"},
    {"dean", "stand", "standing"},
    {"dean", "punt", "sit"},
    {"dean", "drop_fred", "sit"},
    {"setpiece", "ruin_bigdoor_opening", "ruin_bigdoor_open"},
    {"gbursti", "base_lean", "base_lean_loop"},
};

bool pressed(int code) { return rawInput().wasKeyPressed(code); }
bool held(int code) { return rawInput().isKeyDown(code); }

std::string showMapFileDialog()
{
    wxFileDialog dialog(nullptr, wxGetTranslation("Open Map file"), "", "",
        "Map and Replay files (*.dat; *.rpy; *.gzip)|*.dat;*.rpy;*.gzip", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().utf8_string();
}

template <typename T> std::function<std::unique_ptr<T>()> maker()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

GameTaskFactory GameTaskFactory::standard()
{
    auto menu = [](GameMode mode) { return [mode] { return MenuRegistry::instance().create(mode); }; };
    return {maker<World>(), maker<TitleMenu>(), maker<MapEditor>(), menu(GameMode::EscMenu), maker<WorldMapEditor>(),
        maker<WorldMapViewer>(), menu(GameMode::Loadout)};
}

GameCore::GameCore()
    : GameCore(GameTaskFactory::standard())
{
}

struct GameCore::EditorWindows
{
    wxWeakRef<MapToolWin> tools;
    wxWeakRef<SaveEditorWindow> saveInspector;
};

GameCore::GameCore(GameTaskFactory tasks)
    : factory(std::move(tasks))
    , chooseMapFile(showMapFileDialog)
    , editorWindows(std::make_unique<EditorWindows>())
    , previousCore(gGameCore)
    , controlScope(*this)
{
    gGameCore = this;
    publishWorlds();
    initCrustPieceTable();
}

GameCore::~GameCore()
{
    if (gGameCore == this)
        setCurrentWorlds(nullptr, nullptr);
    retired.clear();
    title.reset();
    loadout.reset();
    mapEditorTask.reset();
    pauseMenu.reset();
    editor.reset();
    mapViewer.reset();
    world.reset();
    if (gGameCore == this) {
        gGameCore = previousCore;
        if (previousCore)
            previousCore->publishWorlds();
    }
}

void GameCore::publishWorlds()
{
    if (gGameCore != this)
        return;
    World* shown = modeValue == GameMode::Title ? static_cast<World*>(title.get()) : world.get();
    BaseWorld* active = modeValue == GameMode::MapEditor ? static_cast<BaseWorld*>(editor.get()) : shown;
    setCurrentWorlds(shown, active);
}

void GameCore::setWindowTitle(const std::string& levelFileName) { setGameWindowTitle(levelFileName.c_str()); }

void GameCore::setMapFileChooser(MapFileChooser chooser)
{
    chooseMapFile = chooser ? std::move(chooser) : MapFileChooser(showMapFileDialog);
}

GameTask* GameCore::activeTask() const { return taskOf(modeValue); }

GameTask* GameCore::taskOf(GameMode mode) const
{
    switch (mode) {
    case GameMode::EscMenu:
        return pauseMenu.get();
    case GameMode::Play:
        return world.get();
    case GameMode::WorldMapView:
        return mapViewer.get();
    case GameMode::MapEditor:
        return editor.get();
    case GameMode::WorldMapEditor:
        return mapEditorTask.get();
    case GameMode::Loadout:
        return loadout.get();
    case GameMode::Title:
        return title.get();
    case GameMode::Loading:
        break;
    }
    return nullptr;
}

bool GameCore::setMode(GameMode next)
{
    if (!loaded)
        return false;
    // The title is made anew on entry; every other mode runs the task it has.
    if (const GameTask* target = taskOf(next); next != GameMode::Title && target && !target->canEnter())
        return false;
    // Every mode change restarts the gameplay input at frame 0 (an open recording gets a record
    // for tick 0).
    gameplayInput().beginFrame(0);
    gameplayInput().update(0);
    gameRenderer().clearSprites();
    if (GameTask* task = activeTask())
        task->leave();
    modeValue = next;
    if (next == GameMode::Title) {
        auto fresh = factory.makeTitleMenu();
        std::swap(fresh, title);
        retire(std::move(fresh));
    }
    publishWorlds();
    if (GameTask* task = activeTask())
        task->enter();
    return true;
}

bool GameCore::goToStage(const char* entryName, const char* stageName, bool keepFromStage)
{
    entry = entryName ? entryName : "";
    if (!keepFromStage && world && world->levelName())
        from = world->levelName();
    stage = stageName ? stageName : "";
    stageIsFile = false;
    if (hudRestorePending) {
        hudRestorePending = false;
        hudVisible = true;
    }
    pendingLoad = true;
    loadKind = kLoadStage;
    return setMode(GameMode::Play);
}

bool GameCore::goToLevelFile(const char* path)
{
    const bool entered = goToStage(nullptr, path, false);
    stageIsFile = true;
    return entered;
}

void GameCore::startGame()
{
    // A copy: the stage change below may rewrite the save's header.
    const SaveGame::SaveGameHeader header = saveGame().header(); // NOLINT(performance-unnecessary-copy-initialization)
    if (header.resumeStage.empty()) {
        goToStage(nullptr, kOpeningStage, false);
        return;
    }
    from = header.fromStage;
    goToStage(header.entryName.empty() ? nullptr : header.entryName.c_str(), header.resumeStage.c_str(), true);
}

void GameCore::requestReload()
{
    pendingLoad = true;
    loadKind = kLoadStage;
}

void GameCore::hideHudUntilStageChange()
{
    if (!hudVisible)
        return;
    hudVisible = false;
    hudRestorePending = true;
}

void GameCore::retire(std::unique_ptr<TitleMenu> task)
{
    if (task && tickDepth > 0)
        retired.push_back(std::move(task));
}

std::vector<std::string> GameCore::startupImageFiles()
{
    std::vector<std::string> files {"defnormal.png", "fulllum.png"}; // the world map's companions
    for (const auto& triple : kTextureTriples)
        for (const char* file : {triple.image, triple.normalMap, triple.lumMap})
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.emplace_back(file);
    return files;
}

void GameCore::loadResources()
{
    if (TextureManager* textures = gameRenderer().getTextureManager()) {
        textures->createTexture("dynafont", 1024, 1024, true);
        // A renderer made before this one (the process keeps one font renderer) may have cached
        // glyphs in an atlas that is gone.
        fontRenderer().atlasCreated();
        textures->createTexture("worldmap", 2048, 2048, false);
        const NameHash worldmap("worldmap");
        textures->setNormalMap(worldmap, "defnormal.png");
        textures->setLumMap(worldmap, "fulllum.png");
        for (const auto& triple : kTextureTriples)
            textures->registerTexture(triple.image, triple.normalMap, triple.lumMap);
    }
    Miner::registerFrameEvents();
    auto& sprites = getSpriteRegistry();
    for (const char* sheet : kSheets)
        sprites.load(sheet);
    NPCMiner::registerFrameEvents();
    loadLightDefs();
    loadPrefabDefs();
    loadRelicDefs();
    loadBackgroundDefs();
    Waterfall::buildTables();
    for (const auto& link : kFollowOns) {
        // Every set named here was made by the loads above.
        AnimationSet& set = sprites.getOrCreateAnimationSet(link.set);
        set.setNextAnimation(NameHash(link.animation).value, NameHash(link.next).value);
        if (std::string_view(link.animation) == "ruin_bigdoor_opening")
            set.setFrameEvent(
                NameHash(link.animation).value, 1, std::make_shared<SimpleSoundPlayCallback>("bigdoor_scrape"));
    }
    watchTextSources();
    textTable().setLanguage(1);
}

void GameCore::createTasks()
{
    setPigStore(std::make_shared<PigStore>());
    worldMapsScope.reset();
    worldMaps = loadWorldMapMeta();
    worldMapsScope.emplace(*worldMaps);
    world = factory.makeWorld();
    editor = factory.makeMapEditor();
    if (editor) {
        editor->attachToolWindow(mapToolWindow());
        if (!editorStartMap.empty())
            editor->openOnFirstEnter(editorStartMap);
    }
    pauseMenu = factory.makeEscMenu();
    mapEditorTask = factory.makeWorldMapEditor();
    mapViewer = factory.makeWorldMapViewer();
    loadout = factory.makeLoadoutMenu();
    publishWorlds();
    if (tasksBuilt)
        return;
    if (startModeValue == GameMode::Play)
        startGame();
    else
        setMode(startModeValue);
    tasksBuilt = true;
}

void GameCore::loadingFrame()
{
    Stopwatch timer;
    timer.start();
    gameRenderer().prepareForLoading();
    loadResources();
    loaded = true;
    // The title said "Loading..." since start-up; the editor's first entry names its file instead.
    setGameWindowTitle(startModeValue == GameMode::MapEditor ? "Level editor" : "Title screen");
    createTasks();
    textTable().update();
    // The first update always brings English; the language the player last saved follows at the
    // next one.
    if (saveGame().config().language == SaveGame::ConfigData::kLanguageJapanese)
        textTable().setLanguage(kLanguageJapanese);
    screenFades().pushFade(3, 0xFF000000u, 0, 30);
    timer.stop();
    logMessage("Resources loaded and tasks made in " + std::to_string(timer.elapsedMilliseconds()) + " ms");
}

void GameCore::carryOutPendingLoad()
{
    auto fresh = factory.makeWorld();
    // The old world goes only once the new one exists; its destructor ends a running recording.
    std::swap(fresh, world);
    publishWorlds();
    fresh.reset();
    if (world && loadKind == kLoadStage) {
        const char* entryName = entry.empty() ? nullptr : entry.c_str();
        if (stageIsFile)
            world->loadLevelFile(entryName, stage.c_str(), from.c_str());
        else
            world->loadLevel(entryName, stage.c_str(), from.c_str());
    }
    pendingLoad = false;
}

void GameCore::feedMenuInputs()
{
    gameplayInput().beginFrame(0);
    gameplayInput().update(0);
    menuInput().beginFrame(0);
    menuInput().update(0);
}

void GameCore::tick()
{
    // A modal dialog opened inside a frame (the developer file chooser) runs its own event loop,
    // whose idle events would start a frame inside this one.
    if (tickDepth > 0)
        return;
    ++tickDepth;

    rawInput().advanceTick();
    if (pressed(WXK_F12))
        hudVisible = !hudVisible;
    if (pressed(WXK_F11))
        gameRenderer().requestCapture({"quickshot.png", -1, -1, -1, -1});
    if (developer)
        globalDeveloperKeys();
    if (pressed('L') && held(WXK_SHIFT))
        textTable().setLanguage(textTable().language() == 1 ? 2 : 1);

    switch (modeValue) {
    case GameMode::Loading:
        loadingFrame();
        break;
    case GameMode::EscMenu:
        textTable().update();
        feedMenuInputs();
        gMouse->update();
        if (pauseMenu)
            pauseMenu->tick();
        break;
    case GameMode::Play:
        textTable().update();
        if (developer)
            playDeveloperKeys();
        if (pendingLoad)
            carryOutPendingLoad();
        if (world) {
            world->advanceClock();
            const int32_t frame = world->inputFrameIndex();
            gameplayInput().beginFrame(frame);
            menuInput().beginFrame(frame);
            if (world->isTickDue()) {
                gameplayInput().update(world->tickCount());
                // The play time the end of the world shows counts what the player played, not
                // what a replay plays back.
                if (!world->isPlayingBack())
                    saveGame().addPlayTick();
            }
            menuInput().update(frame);
            gMouse->update();
            world->tick();
            GameControllerInterface* device = gameplayInput().activeDevice();
            if (world && world->isPlayingBack() && device && !device->hasMoreInput()) {
                const std::string next = ReplayBrowser::instance().next();
                if (!next.empty())
                    goToLevelFile(next.c_str());
            }
        }
        break;
    case GameMode::WorldMapView:
    case GameMode::WorldMapEditor:
    case GameMode::Loadout:
        textTable().update();
        feedMenuInputs();
        gMouse->update();
        if (GameTask* task = activeTask())
            task->tick();
        break;
    case GameMode::MapEditor:
        textTable().update();
        if (editor) {
            gMouse->update();
            editor->tick();
        }
        break;
    case GameMode::Title:
        textTable().update();
        feedMenuInputs();
        gMouse->update();
        if (title) {
            title->advanceClock();
            title->tick();
        }
        break;
    }

    if (quit) {
        // The close may be refused; the next tick asks again, unless the refusal took the request
        // back (the designer's Cancel).
        if (gMainFrame)
            gMainFrame->Close(quitUnasked);
    } else {
        // The title draws no minimap and no state the renderer builds ahead of play: both wait,
        // so that the title's first pictures do not, and are made before a frame of anything else.
        // The minimaps that changed are packed and copied before the frame draws with them.
        if (modeValue != GameMode::Title) {
            pumpWorldMapPack();
            gameRenderer().prepareForPlay();
        }
        gameRenderer().renderFrame();
    }
    const World* shown = modeValue == GameMode::Title ? static_cast<const World*>(title.get()) : world.get();
    soundPlayer().update(shown ? shown->frameMicros() : 0);

    --tickDepth;
    retired.clear();
}

void GameCore::setEditorWindows(MapToolWin* tools, SaveEditorWindow* saveInspector)
{
    editorWindows->tools = tools;
    editorWindows->saveInspector = saveInspector;
    if (editor)
        editor->attachToolWindow(tools);
}

MapToolWin* GameCore::mapToolWindow() const { return editorWindows->tools.get(); }
SaveEditorWindow* GameCore::saveEditorWindow() const { return editorWindows->saveInspector.get(); }

void GameCore::setEditorStartMap(const std::string& path)
{
    editorStartMap = path;
    if (editor)
        editor->openOnFirstEnter(path);
}

void GameCore::toggleMapToolWindow()
{
    MapToolWin* toolWindow = mapToolWindow();
    if (!toolWindow)
        return;
    if (toolWindow->IsShown()) {
        toolWindow->Hide();
        return;
    }
    int mainHeight = 0;
    if (gMainFrame) {
        gMainFrame->Move(gMainFrame->GetPosition().x, 0);
        mainHeight = gMainFrame->GetSize().y;
    }
    toolWindow->Show();
    toolWindow->Move(toolWindow->GetPosition().x, mainHeight - 20);
}

void GameCore::globalDeveloperKeys()
{
    if (pressed('K'))
        toggleMapToolWindow();
    if (SaveEditorWindow* saveWindow = saveEditorWindow(); pressed('N') && saveWindow)
        saveWindow->Show(!saveWindow->IsShown());
    if (pressed('R') && held(WXK_SHIFT)) {
        if (TextureManager* textures = gameRenderer().getTextureManager())
            textures->reloadChangedFiles();
    }
    if (!pressed(kKeyBacktick) && !pressed(kKeyTilde))
        return;
    const GameMode current = modeValue;
    if (held(WXK_CONTROL) || pressed(WXK_SHIFT)) {
        setMode(current == GameMode::WorldMapEditor ? GameMode::Play : GameMode::WorldMapEditor);
    } else if (current == GameMode::Play) {
        setMode(GameMode::MapEditor);
        if (editor && world) {
            // The stage the editor's own file made is opened from that file again (the same map,
            // wherever it lies); another stage from "./levels/". A world without a stage, or one
            // whose name is no plain name, has no file to open; the editor keeps its map.
            if (const char* name = world->levelName()) {
                const std::string own = editor->currentMapPath();
                if (stageNameOfPath(own) == name)
                    (void)editor->loadLevel(own.c_str());
                else if (const std::optional<std::string> file = EditorPaths::stageLevelFile(name))
                    (void)editor->loadLevel(file->c_str());
            }
            editor->setViewPosition(int(world->camera().pixelX()), int(world->camera().pixelY()));
        }
    } else if (current == GameMode::MapEditor && editor) {
        // A map that could not be saved is not played: the file would be the old one. The editor
        // says why and stays.
        if (!editor->saveAndReport())
            return;
        const std::string path = editor->currentMapPath();
        goToLevelFile(path.c_str());
    }
}

void GameCore::playDeveloperKeys()
{
    // At most one of F4 to F8 acts per frame: the first of them that is pressed.
    if (pressed(WXK_F4)) {
        const std::string path = chooseMapFile();
        if (!path.empty())
            goToLevelFile(path.c_str());
    } else if (pressed(WXK_F5)) {
        if (!stage.empty())
            requestReload();
    } else if (pressed(WXK_F6)) {
        if (!stage.empty())
            goToLevelFile("./levels/w1.dat");
    } else if (pressed(WXK_F7) || pressed(WXK_F8)) {
        auto& browser = ReplayBrowser::instance();
        const std::string path = pressed(WXK_F7) ? browser.previous() : browser.next();
        if (!path.empty())
            goToLevelFile(path.c_str());
    }

    for (int slot = 0; slot < 9; ++slot) {
        if (!pressed('1' + slot))
            continue;
        // Both report their own failures in the log.
        if (held(WXK_SHIFT))
            (void)saveGame().quickSave(slot);
        if (held(WXK_ALT))
            saveGame().quickLoad(slot);
    }
    if (held(WXK_CONTROL) && pressed('X')) {
        loadLightDefs();
        loadPrefabDefs();
        loadRelicDefs();
        loadTileDefs();
    }
}

WorldMapViewer* currentWorldMapViewer() { return gGameCore ? gGameCore->worldMapViewer() : nullptr; }

MapEditor* currentMapEditor() { return gGameCore ? gGameCore->mapEditor() : nullptr; }
