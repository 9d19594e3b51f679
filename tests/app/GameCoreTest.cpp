#include "app/GameCore.h"
#include "app/MyApp.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "editor/MapEditor.h"
#include "editor/WorldMapEditor.h"
#include "effects/ScreenFadeManger.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/ReplayBrowser.h"
#include "input/WXKeyboard.h"
#include "render/SpriteRegistry.h"
#include "render/TextTable.h"
#include "support/FrameClock.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "tiles/TileDefs.h"
#include "ui/TitleMenu.h"
#include "ui/WorldMapViewer.h"
#include "ui/menus/EscMenu.h"
#include "ui/menus/LoadoutMenu.h"
#include "world/CurrentWorld.h"
#include "world/LevelFile.h"
#include "world/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/defs.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// What the tasks did, in order: "make world#2", "enter title#1", "load world#2 <entry>|<stage>|<from>".
struct TaskLog
{
    std::vector<std::string> events;
    // Counts the tasks made for each kind, starting at 1. clear() leaves it alone, so numbers keep
    // rising through a test: the start-up world is world#1 and the first loaded stage runs in
    // world#2.
    std::map<std::string, int> made;
    // Runs inside a task's tick, to make requests the way doors and menus do.
    std::map<std::string, std::function<void()>> onTick;

    // Runs while a Recording is being constructed, after its Base part, so the "make" event marks
    // the moment the object exists. The increment comes first, which makes the first name of a
    // kind end in #1.
    std::string nameFor(const std::string& kind)
    {
        const std::string name = kind + "#" + std::to_string(++made[kind]);
        events.push_back("make " + name);
        return name;
    }
    void clear() { events.clear(); }
};

// Wraps a real task class so the core can hold it under its usual type. enter, leave and tick only
// log and do not call the Base versions, so the screen's own logic does not run and cannot add
// events or requests to a test.
template <typename Base> class Recording : public Base
{
public:
    Recording(TaskLog& log, const std::string& kind)
        : log(log)
        , name(log.nameFor(kind))
    {
    }
    // Writes to the log as the task dies, so the log has to outlive every core that owns such
    // tasks. Tests therefore declare the TaskLog before the GameCore.
    ~Recording() override { log.events.push_back("delete " + name); }
    void enter() override { log.events.push_back("enter " + name); }
    void leave() override { log.events.push_back("leave " + name); }
    // Stands for the finished screen, whatever the task's stand-in answers.
    bool canEnter() const override { return true; }
    void tick() override
    {
        // Logged before the callback runs, so whatever a request made inside the tick causes is
        // listed after the tick that caused it.
        log.events.push_back("tick " + name);
        if (auto it = log.onTick.find(name); it != log.onTick.end())
            it->second();
    }

    TaskLog& log;
    std::string name;
};

// A play world that records its stage loads, by name or by file, and takes the stage's name as a
// loaded stage would even where no level file exists; a ".rpy" path counts as a replay.
template <typename Base> class RecordingWorldOf : public Recording<Base>
{
public:
    using Recording<Base>::Recording;
    void loadLevel(const char* entryName, const char* stage, const char* fromStage) override
    {
        // Noted before the real load, since takeNameIfEmpty below needs the name that note() puts
        // into pretendLoaded.
        note(entryName, stage, fromStage);
        World::loadLevel(entryName, stage, fromStage);
        takeNameIfEmpty();
    }
    void loadLevelFile(const char* entryName, const char* path, const char* fromStage) override
    {
        note(entryName, path, fromStage);
        World::loadLevelFile(entryName, path, fromStage);
        takeNameIfEmpty();
        // Set after the base load so that this value is the one that stands. It looks at the
        // extension alone, which lets an empty "a.rpy" count as a replay in playback.
        this->replayPlayback = std::string(path).ends_with(".rpy");
    }
    void note(const char* entryName, const char* stage, const char* fromStage)
    {
        // A null entry name is written as "(none)", which keeps it apart from an empty one. Stage
        // and from-stage are appended as they come and must not be null. An entry door_a into w1
        // with no from-stage becomes "load world#2 door_a|w1|".
        this->log.events.push_back(
            "load " + this->name + " " + (entryName ? entryName : "(none)") + "|" + stage + "|" + fromStage);
        // Reduces a path to the bare stage name: "./levels/w5.dat" is remembered as "w5", which is
        // what levelName() then reports and what the next stage change uses as its from-stage.
        pretendLoaded = stageNameOfPath(stage);
    }
    // After the world's own load: the stage's name when nothing could be read.
    void takeNameIfEmpty()
    {
        // levelName() is null while the world has no stage. A name set by a load that succeeded is
        // kept; the pretended one only fills the gap.
        if (!this->levelName())
            this->stageName = pretendLoaded;
    }
    std::string pretendLoaded;
    void setCamera(float x, float y) { this->camera().setPixelPosition(x, y); }
};
using RecordingWorld = RecordingWorldOf<World>;

// The lambdas hold the log by reference, so it must outlive both the factory and the core built
// from it. Each call makes a new object with the next number, and the strings given here are the
// kinds seen in the expected event lists.
GameTaskFactory recordingFactory(TaskLog& log)
{
    GameTaskFactory f;
    f.makeWorld = [&log] { return std::make_unique<RecordingWorld>(log, "world"); };
    f.makeTitleMenu = [&log] { return std::make_unique<RecordingWorldOf<TitleMenu>>(log, "title"); };
    f.makeMapEditor = [&log] { return std::make_unique<Recording<MapEditor>>(log, "editor"); };
    f.makeEscMenu = [&log] { return std::make_unique<Recording<EscMenu>>(log, "pause"); };
    f.makeWorldMapEditor = [&log] { return std::make_unique<Recording<WorldMapEditor>>(log, "mapeditor"); };
    f.makeWorldMapViewer = [&log] { return std::make_unique<Recording<WorldMapViewer>>(log, "mapview"); };
    f.makeLoadoutMenu = [&log] { return std::make_unique<Recording<LoadoutMenu>>(log, "loadout"); };
    return f;
}

// An input device that records the frame protocol.
class RecordingDevice : public GameControllerInterface
{
public:
    std::vector<std::string> calls;
    bool active = false;
    // Together with active set to true, a false value here plays the part of a replay that has run
    // out. The default keeps a device from looking finished.
    bool moreInput = true;

    int beginFrame(int frame) override
    {
        calls.push_back("begin " + std::to_string(frame));
        return 0;
    }
    uint32_t update(int tick) override
    {
        calls.push_back("update " + std::to_string(tick));
        return 0;
    }
    bool hasActivity() const override { return active; }
    bool hasMoreInput() const override { return moreInput; }
    bool isDown(int) const override { return false; }
    bool isUp(int) const override { return true; }
    bool wasPressed(int) const override { return false; }
    bool wasReleased(int) const override { return false; }
};

// A game folder of the test's own as the current directory, with English sources and a Japanese
// table, so the text table compiles, loads and switches languages as in the game.
class GameFolder
{
public:
    // The source line starts with the UTF-8 byte order mark, and a tab separates the key from its
    // text. All files are written before the current directory changes.
    GameFolder()
    {
        temp.write("text/en/menu.txt", "\xEF\xBB\xBF#menu ctrl use\tUse\n");
        std::vector<TextEntry> japanese;
        scanTextEntries(u"#menu ctrl use\t\u4F7F\u3046", japanese, "jp");
        EXPECT_TRUE(writeCompiledText(temp.file("text/jp.bin").c_str(), japanese));
        // The game compiles English at its first load only; every test's folder has its own table.
        EXPECT_TRUE(compileTextFolder(temp.file("text/en"), temp.file("text/en.bin")));
        // The tests use relative paths such as "./levels/w1.dat", so from here on they land in the
        // temporary folder. The old directory was already stored, because the initializer of
        // previous runs before this constructor body.
        std::filesystem::current_path(temp.path());
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // folder by the time temp goes away.
    ~GameFolder() { std::filesystem::current_path(previous); }
    // A copy would restore the working directory a second time when it is destroyed, so copying is
    // ruled out.
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    TempFolder temp;
    std::filesystem::path previous = std::filesystem::current_path();
};

// Member order matters here. The folder comes first, so the working directory is in place before
// the core exists and is restored after the core is gone; the log precedes the core because tasks
// still write to it while the core is being destroyed.
class GameCoreTest : public ::testing::Test
{
protected:
    GameFolder folder;

    FrameClock clock {1'000};
    RecordingRenderer renderer;
    TaskLog log;
    GameCore core {recordingFactory(log)};

    // One frame with `keys` going down before it and up after it, then two quiet frames so the
    // same keys can count as pressed again.
    void frameWith(std::initializer_list<int> keys)
    {
        // All keys go down before the tick, so a single frame sees the whole chord. A call runs
        // three frames in total, which means a load requested by a key in the first frame has been
        // carried out by the time the call returns.
        for (int k : keys)
            rawInput().keyDown(k);
        core.tick();
        for (int k : keys)
            rawInput().keyUp(k);
        core.tick();
        core.tick();
    }
    // "<entry>|<stage>|<from>" of the last stage load in the log, empty when none.
    std::string lastLoad() const
    {
        // Searches from the newest event backwards. The find starts at 5, just past "load ", and
        // so hits the space after the task name: in "load world#2 door_a|w1|" that is position 12,
        // and "door_a|w1|" is returned. Spaces inside a path do no harm, since only the first one
        // after the name counts.
        for (auto it = log.events.rbegin(); it != log.events.rend(); ++it)
            if (it->starts_with("load "))
                return it->substr(it->find(' ', 5) + 1);
        return {};
    }
    // The loading frame and nothing recorded from it.
    void loadAndClear()
    {
        // Also forgets the renderer calls of the loading frame, so later counts of renderFrame or
        // clearSprites start at zero. The texture calls in renderer.textures are kept.
        core.tick();
        log.clear();
        renderer.calls.clear();
    }
    // A stage loaded in Play, its world named in the log.
    void playStage(const char* stage)
    {
        // goToStage switches to Play and leaves the load pending; the tick carries it out in a
        // newly made world. Called first after the loading frame, it leaves world#2 as the play
        // world, the name tests use as a key for onTick.
        core.goToStage(nullptr, stage, false);
        core.tick();
        log.clear();
    }
    // The cast holds only for worlds made by recordingFactory. Don't keep the reference over a
    // stage load, which replaces the world and deletes the old one.
    RecordingWorld& playWorld() { return static_cast<RecordingWorld&>(*core.playWorld()); }
    // "./levels/<stage>.dat" as the editor saves a new map: the developer key from the editor plays
    // only a map it could save, and from play it opens the stage's file.
    void writeStageForTheEditor(const std::string& stage)
    {
        // Needs the loading frame to have run, because the editor is made there. It also replaces
        // the map open in the editor. The ASSERT leaves this helper only, so a failed save is
        // reported but the calling test goes on.
        std::filesystem::create_directories("levels");
        core.mapEditor()->newLevel();
        ASSERT_TRUE(core.mapEditor()->saveLevel(("./levels/" + stage + ".dat").c_str()));
    }
};

} // namespace

TEST_F(GameCoreTest, LoadingFrameLoadsResourcesBuildsTasksAndEntersTitle)
{
    EXPECT_EQ(core.mode(), GameMode::Loading);
    EXPECT_FALSE(core.setMode(GameMode::EscMenu)) << "no switch before the resources are loaded";
    EXPECT_EQ(core.mode(), GameMode::Loading);

    core.tick();

    EXPECT_TRUE(core.resourcesLoaded());
    EXPECT_EQ(renderer.calls.front(), "prepareForLoading");
    const auto& textures = renderer.textures.calls;
    // Two created textures, two companion images for the world map and 23 registered sheets make
    // 27 calls. Index 4 is therefore the first sheet, index 17 the fourteenth and the last entry
    // the twenty-third.
    ASSERT_EQ(textures.size(), 2u + 2u + 23u);
    const std::string worldmap = std::to_string(NameHash("worldmap").value);
    EXPECT_EQ(textures[0], "create dynafont 1024x1024 alpha");
    EXPECT_EQ(textures[1], "create worldmap 2048x2048 colour");
    EXPECT_EQ(textures[2], "normal " + worldmap + " defnormal.png");
    EXPECT_EQ(textures[3], "lum " + worldmap + " fulllum.png");
    EXPECT_EQ(textures[4], "register tiles.png tilesnormal.png tileslum.png");
    EXPECT_EQ(textures[17], "register lights.png lights_norm.png lights_lum.png");
    EXPECT_EQ(textures.back(), "register relics.png defnormal.png nonormal.png");

    auto& sprites = getSpriteRegistry();
    for (const char* sheet : {"setpiece", "npcboar", "office", "dean", "gbursti", "fx", "lights", "prefab", "boss",
             "varaha", "borror", "bgs", "critter", "relics"}) {
        EXPECT_THAT(sprites.listSheetNames(), Contains(sheet));
        EXPECT_THAT(sprites.listAnimationSetNames(), Contains(sheet));
    }
    // Gives the hash of the animation that follows the named one in a set. When there is none the
    // inner EXPECT reports it and the starting value 0 normally comes back, so the caller's
    // comparison fails as well.
    const auto next = [&](const char* set, const char* animation) {
        uint32_t hash = 0;
        EXPECT_TRUE(sprites.getAnimationSet(set).getNextAnimation(NameHash(animation).value, hash))
            << set << " " << animation;
        return hash;
    };
    EXPECT_EQ(next("dean", "sit"), NameHash("sitting").value);
    EXPECT_EQ(next("dean", "stand"), NameHash("standing").value);
    EXPECT_EQ(next("dean", "punt"), NameHash("sit").value);
    EXPECT_EQ(next("dean", "drop_fred"), NameHash("sit").value);
    EXPECT_EQ(next("setpiece", "ruin_bigdoor_opening"), NameHash("ruin_bigdoor_open").value);
    EXPECT_EQ(next("gbursti", "base_lean"), NameHash("base_lean_loop").value);
    {
        // The player exists for this block only. That its transcript gets a line shows both that
        // the set's frame event was registered and that the core has a sound host in place, since
        // events without a host are silent.
        RecordingSoundPlayer sounds;
        EXPECT_TRUE(sprites.getAnimationSet("setpiece").fireFrameEvent(NameHash("ruin_bigdoor_opening").value, 1));
        EXPECT_EQ(sounds.transcript(), "playSound bigdoor_scrape 1 0\n");
    }

    EXPECT_TRUE(textTable().isWatchingSources());
    EXPECT_EQ(textTable().language(), 1) << "English is compiled and loaded in the loading frame";
    ASSERT_EQ(screenFades().fades(3).size(), 1u);
    EXPECT_EQ(screenFades().fades(3)[0]->colour, 0xFF000000u);
    EXPECT_EQ(screenFades().fades(3)[0]->fadeIn, 0);
    EXPECT_EQ(screenFades().fades(3)[0]->fadeOut, 30 * ScreenFadeManger::kFrameMicros);

    // Pins the order of construction as well: the play world comes first and the title last, and
    // the title is entered only once every task exists.
    EXPECT_THAT(log.events,
        ElementsAre("make world#1", "make editor#1", "make pause#1", "make mapeditor#1", "make mapview#1",
            "make loadout#1", "make title#1", "enter title#1"));
    EXPECT_EQ(core.mode(), GameMode::Title);
    EXPECT_EQ(renderer.calls.back(), "renderFrame");
}

// The loading frame registers every start-up image and draws the first picture (the renderer times
// it when it is presented).
TEST_F(GameCoreTest, FirstFrameIsTheLoadingFrame)
{
    core.tick();
    EXPECT_EQ(std::ranges::count(renderer.calls, std::string("renderFrame")), 1);
    const auto files = GameCore::startupImageFiles();
    std::size_t named = 0;
    // Each recorded call is one line of words separated by spaces, so splitting it and keeping the
    // words ending in ".png" yields the images it names. This works as long as no image name
    // contains a space. Each one must be in the start-up list.
    for (const std::string& call : renderer.textures.calls) {
        std::istringstream words(call);
        for (std::string word; words >> word;)
            if (word.ends_with(".png")) {
                ++named;
                EXPECT_THAT(files, Contains(word)) << call;
            }
    }
    EXPECT_GT(named, files.size()) << "companions shared by several sheets are listed once";
}

TEST_F(GameCoreTest, StartModesAfterLoading)
{
    struct Case
    {
        GameMode start;
        GameMode expected;
        const char* entered;
    };
    for (const Case& c : {Case {GameMode::Title, GameMode::Title, "enter title#1"},
             Case {GameMode::MapEditor, GameMode::MapEditor, "enter editor#1"},
             Case {GameMode::Play, GameMode::Play, "enter world#1"}}) {
        // A log and a core of its own for each case, so numbering starts at 1 again. The log is
        // declared first because the core's tasks still write to it when they are destroyed at the
        // end of the iteration.
        TaskLog caseLog;
        GameCore fresh(recordingFactory(caseLog));
        // Has to come before the first tick, as the loading frame itself enters the start mode at
        // its end.
        fresh.setStartMode(c.start);
        fresh.tick();
        EXPECT_EQ(fresh.mode(), c.expected);
        EXPECT_EQ(caseLog.events.back(), c.entered);
    }
}

// The stage is loaded in two steps: startGame turns the saved resume point into a stage request
// and enters Play, and the next tick loads it.
TEST_F(GameCoreTest, StartGameResumesFromTheSaveHeader)
{
    struct Case
    {
        const char* stage;
        const char* from;
        const char* entry;
        std::string expectedLoad; // entry|stage|from of the load
    };
    const Case cases[] = {
        {nullptr, "ignored", nullptr, "(none)|op_opening|"}, // fresh slot: the opening, from-stage unchanged
        {"w3", "w2", nullptr, "(none)|w3|w2"}, // no entry name: the stage's start
        {"w3", "w2", "door_b", "door_b|w3|w2"},
    };
    for (const auto& c : cases) {
        TaskLog caseLog;
        GameCore fresh(recordingFactory(caseLog));
        fresh.tick();
        // The save is shared by the whole process, so each case sets all three values and nothing
        // of the case before remains. It is set after the loading frame and read by startGame.
        saveGame().setResumePoint(c.stage, c.from, c.entry);
        fresh.startGame();
        EXPECT_EQ(fresh.mode(), GameMode::Play);
        fresh.tick();
        // The last event is the new world's tick, and the load stands right before it. The text
        // after the task name is cut out the same way as in lastLoad().
        const std::string load = caseLog.events[caseLog.events.size() - 2];
        EXPECT_EQ(load.substr(load.find(' ', 5) + 1), c.expectedLoad) << load;
    }
}

TEST_F(GameCoreTest, ModeSwitchesLeaveTheOldTaskAndEnterTheNewOne)
{
    loadAndClear();
    struct Step
    {
        GameMode mode;
        std::vector<std::string> events;
    };
    // The steps build on each other: each begins in the mode the one before ended in. A switch to
    // the current mode still leaves and enters the task. The title is the one task here that is
    // made anew, with the old one deleted before the new one is entered; Play keeps world#1, since
    // setMode alone requests no load.
    const Step steps[] = {
        {GameMode::EscMenu, {"leave title#1", "enter pause#1"}},
        {GameMode::EscMenu, {"leave pause#1", "enter pause#1"}},
        {GameMode::Loadout, {"leave pause#1", "enter loadout#1"}},
        {GameMode::WorldMapView, {"leave loadout#1", "enter mapview#1"}},
        {GameMode::WorldMapEditor, {"leave mapview#1", "enter mapeditor#1"}},
        {GameMode::MapEditor, {"leave mapeditor#1", "enter editor#1"}},
        {GameMode::Title, {"leave editor#1", "make title#2", "delete title#1", "enter title#2"}},
        {GameMode::Title, {"leave title#2", "make title#3", "delete title#2", "enter title#3"}},
        {GameMode::Play, {"leave title#3", "enter world#1"}},
    };
    for (const auto& step : steps) {
        log.clear();
        EXPECT_TRUE(core.setMode(step.mode));
        EXPECT_EQ(core.mode(), step.mode);
        EXPECT_EQ(log.events, step.events) << int(step.mode);
    }
    // Nine steps give nine calls. The switch into the title during the loading frame does not
    // count, because loadAndClear emptied the list after it.
    EXPECT_EQ(renderer.count("clearSprites"), 9) << "every switch drops the queued sprites";
}

TEST_F(GameCoreTest, EveryModeSwitchRestartsGameplayInputAtFrameZero)
{
    auto gameplayDevice = std::make_shared<RecordingDevice>();
    gameplayInput().setSlot(3, gameplayDevice);
    loadAndClear();
    // The loading frame and its switch to the title may have fed the device too, so only calls
    // made by the next setMode are compared.
    gameplayDevice->calls.clear();
    core.setMode(GameMode::EscMenu);
    EXPECT_THAT(gameplayDevice->calls, ElementsAre("begin 0", "update 0"));
    // The input managers outlive the test. Emptying the slot keeps this device from being fed by
    // the tests that follow.
    gameplayInput().setSlot(3, nullptr);
}

TEST_F(GameCoreTest, MissingTasksAreSkipped)
{
    TaskLog sparseLog;
    GameTaskFactory sparse = recordingFactory(sparseLog);
    // A factory may answer null. The mode switch still succeeds and the frames still run, but
    // there is nothing to enter, tick or leave, so leaving the title is the only event.
    sparse.makeEscMenu = [] { return nullptr; };
    sparse.makeLoadoutMenu = [] { return nullptr; };
    GameCore other(sparse);
    other.tick();
    sparseLog.clear();
    EXPECT_TRUE(other.setMode(GameMode::EscMenu));
    other.tick();
    EXPECT_TRUE(other.setMode(GameMode::Loadout));
    other.tick();
    EXPECT_THAT(sparseLog.events, ElementsAre("leave title#1"));
    EXPECT_EQ(other.activeTask(), nullptr);
}

TEST(GameTaskFactoryTest, TheStandardMenusComeFromTheMenuRegistry)
{
    const GameTaskFactory standard = GameTaskFactory::standard();
    // The cast yields null both for a missing menu and for one of another class, so one check
    // covers both. The temporary pointer keeps the menu alive until the statement ends.
    EXPECT_NE(dynamic_cast<EscMenu*>(standard.makeEscMenu().get()), nullptr);
    EXPECT_NE(dynamic_cast<LoadoutMenu*>(standard.makeLoadoutMenu().get()), nullptr);
}

TEST_F(GameCoreTest, StageChangeIsCarriedOutByTheNextPlayFrame)
{
    loadAndClear();
    // The mode changes at once and the old world#1 is entered; only the load waits for the next
    // frame. The log below therefore shows no new world yet.
    EXPECT_TRUE(core.goToStage("door_a", "w1", false));
    EXPECT_TRUE(core.loadPending());
    EXPECT_THAT(log.events, ElementsAre("leave title#1", "enter world#1"));
    log.clear();

    core.tick();
    // The new world exists before the old one goes, and loads before the clock runs.
    EXPECT_THAT(log.events, ElementsAre("make world#2", "delete world#1", "load world#2 door_a|w1|", "tick world#2"));
    EXPECT_FALSE(core.loadPending());
    EXPECT_STREQ(core.playWorld()->levelName(), "w1");

    // From here the from-stage is the level being left, unless it is kept.
    log.clear();
    // The false asks for the from-stage not to be kept, so it becomes the level being left: w1
    // here, and w2 for the file load after it.
    core.goToStage(nullptr, "w2", false);
    core.tick();
    EXPECT_EQ(lastLoad(), "(none)|w2|w1");
    log.clear();
    core.goToLevelFile("./levels/w5.dat");
    core.tick();
    EXPECT_EQ(lastLoad(), "(none)|./levels/w5.dat|w2");
    EXPECT_STREQ(core.playWorld()->levelName(), "w5");

    // A reload repeats the last load exactly, in a fresh world.
    log.clear();
    // Worlds so far: #2 for w1, #3 for w2 and #4 for w5, so the reload makes #5. The from-stage
    // stays w2 and does not become w5, because a reload does not count as leaving the level.
    core.requestReload();
    core.tick();
    EXPECT_THAT(log.events,
        ElementsAre("make world#5", "delete world#4", "load world#5 (none)|./levels/w5.dat|w2", "tick world#5"));
}

TEST_F(GameCoreTest, StageChangeFromTitleKeepsFromStageWhenThePlayWorldHasNoLevel)
{
    loadAndClear();
    core.goToStage(nullptr, "w1", false);
    core.tick();
    core.setMode(GameMode::Title);
    // The title is active, but the play world behind it still holds w1. The from-stage is taken
    // from that world and not from the task on screen.
    core.goToStage(nullptr, "w2", false);
    EXPECT_EQ(core.fromStage(), "w1");

    TaskLog freshLog;
    GameCore fresh(recordingFactory(freshLog));
    fresh.tick();
    fresh.goToStage(nullptr, "w9", false);
    EXPECT_EQ(fresh.fromStage(), "") << "a world without a level leaves the from-stage alone";
}

TEST_F(GameCoreTest, RequestsDuringATaskTickLoadInTheNextFrame)
{
    loadAndClear();
    playStage("w1");
    // The world asks for its own replacement while it is ticking. It is left and entered again
    // within that tick but not deleted; the next frame makes world#3. The callback is tied to the
    // name world#2, so the new world does not ask again.
    log.onTick["world#2"] = [this] { core.goToStage(nullptr, "w2", false); };
    core.tick();
    EXPECT_THAT(log.events, ElementsAre("tick world#2", "leave world#2", "enter world#2"));
    EXPECT_TRUE(core.loadPending());
    log.clear();
    core.tick();
    EXPECT_EQ(log.events[0], "make world#3");
}

TEST_F(GameCoreTest, GoToStageBeforeLoadingRecordsTheRequest)
{
    // The answer is false because the switch to Play is refused while loading. The stage is
    // recorded all the same and stays pending.
    EXPECT_FALSE(core.goToStage(nullptr, "w4", false));
    EXPECT_EQ(core.mode(), GameMode::Loading);
    EXPECT_TRUE(core.loadPending());
    EXPECT_EQ(core.stageToLoad(), "w4");
}

TEST_F(GameCoreTest, HudToggleAndScriptedHide)
{
    loadAndClear();
    EXPECT_TRUE(core.isHudVisible());
    frameWith({WXK_F12});
    EXPECT_FALSE(core.isHudVisible());
    frameWith({WXK_F12});
    EXPECT_TRUE(core.isHudVisible()) << "F12 twice in two frames shows the HUD again";

    // The HUD is already off by the player's hand when the script asks to hide it, so the script's
    // hide does not take over, and the stage change below leaves the HUD off.
    frameWith({WXK_F12});
    core.hideHudUntilStageChange();
    core.goToStage(nullptr, "w1", false);
    EXPECT_FALSE(core.isHudVisible()) << "hidden by the player, not by a script";
    core.showHud();
    core.hideHudUntilStageChange();
    EXPECT_FALSE(core.isHudVisible());
    // Takes effect with the request itself: the check follows with no frame in between.
    core.goToStage(nullptr, "w2", false);
    EXPECT_TRUE(core.isHudVisible()) << "a scripted hide ends at the next stage change";
}

TEST_F(GameCoreTest, ScreenshotKeyRequestsTheWholeFrame)
{
    loadAndClear();
    frameWith({WXK_F11});
    ASSERT_EQ(renderer.captures.size(), 1u);
    EXPECT_EQ(renderer.captures[0].fileName, "quickshot.png");
    EXPECT_EQ(renderer.captures[0].x0, -1);
    EXPECT_EQ(renderer.captures[0].y0, -1);
    EXPECT_EQ(renderer.captures[0].x1, -1);
    EXPECT_EQ(renderer.captures[0].y1, -1);
    core.tick();
    EXPECT_EQ(renderer.captures.size(), 1u) << "held, not pressed again";
}

TEST_F(GameCoreTest, ShiftLTogglesTheLanguage)
{
    loadAndClear();
    ASSERT_EQ(textTable().language(), 1);
    // Shift is pressed outside frameWith so that it stays down over both toggles. The extra frames
    // frameWith runs also give the text table its next update, where it takes the new language.
    rawInput().keyDown(WXK_SHIFT);
    frameWith({'L'});
    EXPECT_EQ(textTable().language(), 2);
    frameWith({'L'});
    EXPECT_EQ(textTable().language(), 1);
    rawInput().keyUp(WXK_SHIFT);
    core.tick();
    frameWith({'L'});
    EXPECT_EQ(textTable().language(), 1) << "L alone changes nothing";
}

TEST_F(GameCoreTest, TheSavedLanguageFollowsTheFirstEnglishLoad)
{
    for (const int32_t saved : {SaveGame::ConfigData::kLanguageNone, SaveGame::ConfigData::kLanguageEnglish,
             SaveGame::ConfigData::kLanguageJapanese}) {
        GameCore fresh {recordingFactory(log)};
        // Set before the first tick, yet that tick still ends with language 1, as English has to
        // be compiled first. The saved choice is applied one frame later, and only the value 2
        // moves the table off English.
        saveGame().config().language = saved;
        fresh.tick();
        EXPECT_EQ(textTable().language(), 1) << saved << ": the loading frame compiles and loads English";
        fresh.tick();
        EXPECT_EQ(textTable().language(), saved == 2 ? 2 : 1) << saved;
    }
    // The save's settings are shared by the process, so the choice is taken back for the tests
    // that follow.
    saveGame().config().language = SaveGame::ConfigData::kLanguageNone;
}

// The keys the controller reads itself, typed as a desktop tool types them: every key of a chord
// goes down and up again between two frames, through the application's key filter. Each acts in
// that frame, once.
TEST_F(GameCoreTest, KeysTappedWithinOneFrameActOnce)
{
    core.setDeveloperMode(true);
    loadAndClear();
    writeStageForTheEditor("w1");
    playStage("w1");
    // Keys go down in order and come up in reverse, all before the tick. When the frame runs, no
    // key is held any more, so a controller that looked only at the current key state would miss
    // the press.
    const auto typeBeforeFrame = [this](std::initializer_list<int> chord) {
        for (const int code : chord)
            EXPECT_EQ(MyApp::applyGameKey(true, code, wxMOD_NONE), 1) << code;
        for (auto it = std::rbegin(chord); it != std::rend(chord); ++it)
            EXPECT_EQ(MyApp::applyGameKey(false, *it, wxMOD_NONE), 1) << *it;
        core.tick();
    };
    // Without frames between two chords, a second press of the same key might not count as new.
    // They would also reveal a key that acts a second time.
    const auto quietFrames = [this] {
        core.tick();
        core.tick();
    };

    typeBeforeFrame({WXK_F12});
    EXPECT_FALSE(core.isHudVisible());
    quietFrames();
    EXPECT_FALSE(core.isHudVisible()) << "toggled once";

    typeBeforeFrame({WXK_F11});
    quietFrames();
    EXPECT_EQ(renderer.captures.size(), 1u);

    ASSERT_EQ(textTable().language(), 1);
    typeBeforeFrame({WXK_SHIFT, 'L'});
    quietFrames(); // the text table takes the language at its next update
    EXPECT_EQ(textTable().language(), 2);
    typeBeforeFrame({WXK_SHIFT, 'L'});
    quietFrames();
    EXPECT_EQ(textTable().language(), 1);

    // The developer key as a US layout reports it (the backtick), alone and with Ctrl.
    typeBeforeFrame({'`'});
    EXPECT_EQ(core.mode(), GameMode::MapEditor);
    quietFrames();
    typeBeforeFrame({'`'});
    EXPECT_EQ(core.mode(), GameMode::Play);
    quietFrames();
    typeBeforeFrame({WXK_CONTROL, '`'});
    EXPECT_EQ(core.mode(), GameMode::WorldMapEditor);
    quietFrames();
    EXPECT_EQ(core.mode(), GameMode::WorldMapEditor) << "switched once";
    typeBeforeFrame({WXK_CONTROL, '~'});
    EXPECT_EQ(core.mode(), GameMode::Play) << "the tilde of other layouts works as well";
}

TEST_F(GameCoreTest, PlayFramesFeedTheGameplayManagerOnlyOnDueTicks)
{
    auto gameplayDevice = std::make_shared<RecordingDevice>();
    auto menuDevice = std::make_shared<RecordingDevice>();
    gameplayInput().setSlot(3, gameplayDevice);
    menuInput().setSlot(3, menuDevice);
    loadAndClear();
    playStage("w1");
    bool sawIdleFrame = false;
    bool sawTickFrame = false;
    // The steps are small enough that some frames have no logic tick due. The two flags checked
    // after the loop make sure that both branches really ran.
    for (int i = 0; i < 40; ++i) {
        gameplayDevice->calls.clear();
        menuDevice->calls.clear();
        clock.advance(4'000);
        core.tick();
        const World& world = *core.playWorld();
        // Two counters are in play. The menu device gets the input frame index for both calls,
        // while the gameplay device gets that index for begin and the world's tick count for
        // update, and no update at all when no tick is due.
        const std::string frame = std::to_string(world.inputFrameIndex());
        EXPECT_EQ(menuDevice->calls, (std::vector<std::string> {"begin " + frame, "update " + frame}));
        if (world.isTickDue()) {
            sawTickFrame = true;
            EXPECT_EQ(gameplayDevice->calls,
                (std::vector<std::string> {"begin " + frame, "update " + std::to_string(world.tickCount())}));
        } else {
            sawIdleFrame = true;
            EXPECT_EQ(gameplayDevice->calls, (std::vector<std::string> {"begin " + frame}));
        }
    }
    EXPECT_TRUE(sawIdleFrame);
    EXPECT_TRUE(sawTickFrame);
    gameplayInput().setSlot(3, nullptr);
    menuInput().setSlot(3, nullptr);
}

TEST_F(GameCoreTest, MenuModesFeedBothManagersWithFrameZero)
{
    auto menuDevice = std::make_shared<RecordingDevice>();
    menuInput().setSlot(3, menuDevice);
    loadAndClear();
    for (GameMode mode : {GameMode::EscMenu, GameMode::WorldMapView, GameMode::Loadout, GameMode::Title}) {
        core.setMode(mode);
        // The mode switch may feed the devices itself, so the list is emptied to leave just the
        // calls of the frame that follows.
        menuDevice->calls.clear();
        core.tick();
        EXPECT_THAT(menuDevice->calls, ElementsAre("begin 0", "update 0")) << int(mode);
    }
    core.setMode(GameMode::MapEditor);
    menuDevice->calls.clear();
    core.tick();
    EXPECT_TRUE(menuDevice->calls.empty()) << "the editor does not touch the input managers";
    menuInput().setSlot(3, nullptr);
}

TEST_F(GameCoreTest, QuitRequestStopsDrawing)
{
    loadAndClear();
    core.tick();
    EXPECT_EQ(renderer.count("renderFrame"), 1);
    core.requestQuit();
    core.tick();
    core.tick();
    EXPECT_EQ(renderer.count("renderFrame"), 1);
}

TEST_F(GameCoreTest, CurrentWorldFollowsTheMode)
{
    loadAndClear();
    // The title menu is itself a world and counts as the current one while it is shown. In the
    // other modes tried here the current world is the play world, even with the level editor
    // active; activeWorldOrEditor() is the one that follows the editor.
    EXPECT_EQ(currentWorld(), core.titleMenu());
    EXPECT_EQ(activeWorldOrEditor(), core.titleMenu());
    core.setMode(GameMode::MapEditor);
    EXPECT_EQ(currentWorld(), core.playWorld());
    EXPECT_EQ(activeWorldOrEditor(), core.mapEditor());
    EXPECT_EQ(currentMapEditor(), core.mapEditor());
    core.setMode(GameMode::EscMenu);
    EXPECT_EQ(currentWorld(), core.playWorld());
    EXPECT_EQ(activeWorldOrEditor(), core.playWorld());
    EXPECT_EQ(currentWorldMapViewer(), core.worldMapViewer());
}

TEST_F(GameCoreTest, TitleReplacedFromItsOwnTickIsDeletedAfterTheTick)
{
    loadAndClear();
    // Deleting the title at once would destroy the object whose tick is still running. So the
    // deletion comes last here, after the new title is entered, whereas a switch from outside a
    // tick deletes the old title before that.
    log.onTick["title#1"] = [this] { core.setMode(GameMode::Title); };
    core.tick();
    EXPECT_THAT(
        log.events, ElementsAre("tick title#1", "leave title#1", "make title#2", "enter title#2", "delete title#1"));
}

TEST_F(GameCoreTest, AFrameInsideAFrameDoesNothing)
{
    loadAndClear();
    // The inner tick has to return without ticking the title. If it ran a full frame, this
    // callback would call it again and never come to an end.
    log.onTick["title#1"] = [this] { core.tick(); };
    core.tick();
    EXPECT_THAT(log.events, ElementsAre("tick title#1"));
    EXPECT_EQ(renderer.count("renderFrame"), 1);
}

TEST_F(GameCoreTest, ReplayThatRunsOutGoesToTheNextReplay)
{
    TempFolder replays;
    replays.write("a.rpy", "");
    replays.write("b.rpy", "");
    // The next replay is looked up from the selected one, so a has to be selected for b to follow.
    ReplayBrowser::instance().select(replays.file("a.rpy"));
    auto replay = std::make_shared<RecordingDevice>();
    replay->active = true;
    // Exhausted from the start: the frame that loads a already finds no more input and requests b,
    // so a single tick is enough below.
    replay->moreInput = false;
    gameplayInput().setSlot(4, replay);
    // Loading a stage hands the input back to the slot that was active before the last replay of
    // this process, if any; the replay device stands in that slot too, so the world that plays
    // back reads it whatever ran before.
    const int handedBack = gameplayInput().slotBeforeReplay();
    GameControllerInterface* const displaced = gameplayInput().device(handedBack);
    if (handedBack != 0)
        gameplayInput().setSlot(handedBack, replay);
    loadAndClear();
    core.goToLevelFile(replays.file("a.rpy").c_str());
    core.tick();
    EXPECT_EQ(core.stageToLoad(), replays.file("b.rpy"));
    EXPECT_TRUE(core.loadPending());
    core.tick();
    // The from-stage is "a", the stage name the recording world took from a.rpy.
    EXPECT_EQ(lastLoad(), "(none)|" + replays.file("b.rpy") + "|a");
    EXPECT_FALSE(core.loadPending()) << "b is the last replay: nothing follows it";
    gameplayInput().setSlot(4, nullptr);
    if (handedBack != 0) // the static device that slot lends out, put back as it was lent
        gameplayInput().setSlot(handedBack, std::shared_ptr<GameControllerInterface>(displaced, [](auto*) {}));
}

// Developer keys.

TEST_F(GameCoreTest, DeveloperKeysDoNothingOutsideDeveloperMode)
{
    bool chooserAsked = false;
    core.setMapFileChooser([&] {
        chooserAsked = true;
        return std::string("./levels/x.dat");
    });
    loadAndClear();
    playStage("w1");
    LogCapture messages;
    frameWith({WXK_F4});
    frameWith({WXK_F6});
    // Held over the next three calls so that each is a complete developer chord: quick save,
    // editor switch and image reload. Pressed without Shift, some would do nothing even in
    // developer mode and the test would prove little.
    rawInput().keyDown(WXK_SHIFT);
    frameWith({'1'});
    frameWith({126});
    frameWith({'R'});
    rawInput().keyUp(WXK_SHIFT);
    rawInput().keyDown(WXK_CONTROL);
    frameWith({'X'});
    rawInput().keyUp(WXK_CONTROL);
    EXPECT_EQ(std::ranges::count(renderer.textures.calls, "reloadChangedFiles"), 0);
    EXPECT_FALSE(chooserAsked);
    EXPECT_FALSE(core.loadPending());
    EXPECT_EQ(core.mode(), GameMode::Play);
    EXPECT_FALSE(messages.contains("Quick Saved"));
}

TEST_F(GameCoreTest, DeveloperFunctionKeysChangeStageInTheSameFrame)
{
    core.setDeveloperMode(true);
    std::vector<std::string> choices;
    int asked = 0;
    core.setMapFileChooser([&] {
        ++asked;
        return choices.empty() ? std::string() : choices.back();
    });
    TempFolder replays;
    replays.write("r1.rpy", "");
    replays.write("r2.gzip", "");
    replays.write("r3.rpy", "");
    // Starts at the middle one of three files. F7 then steps back to r1 and stays there, and F8
    // steps forward through r2 to r3.
    ReplayBrowser::instance().select(replays.file("r2.gzip"));
    loadAndClear();
    playStage("w1");

    struct Case
    {
        std::initializer_list<int> keys;
        std::string loaded; // "<stage>|<from>" loaded in that frame
    };
    choices.push_back("./levels/picked.dat");
    // The cases form one chain, as each from-stage is the level the case before loaded. F5 is the
    // exception: a reload repeats the load with its old from-stage, so w1 stays. F6 then goes back
    // to that from-stage, loading w1's file with picked as the level left.
    const Case cases[] = {
        {{WXK_F4, WXK_F5}, "./levels/picked.dat|w1"}, // only the dialog acts
        {{WXK_F5}, "./levels/picked.dat|w1"}, // reload: the same load again
        {{WXK_F6}, "./levels/w1.dat|picked"},
        {{WXK_F7}, replays.file("r1.rpy") + "|w1"},
        {{WXK_F7}, replays.file("r1.rpy") + "|r1"}, // stays at the first file
        {{WXK_F8}, replays.file("r2.gzip") + "|r1"},
        {{WXK_F8}, replays.file("r3.rpy") + "|r2"},
    };
    for (const auto& c : cases) {
        log.clear();
        const int worldsBefore = log.made["world"];
        frameWith(c.keys);
        // One new world per chord, although frameWith runs three frames. A key that acted twice,
        // or F5 acting along with F4, would make more.
        EXPECT_EQ(log.made["world"], worldsBefore + 1) << c.loaded;
        EXPECT_EQ(lastLoad(), "(none)|" + c.loaded) << c.loaded;
    }
    EXPECT_EQ(asked, 1);

    // An empty path from the chooser means cancelled. The dialog is counted as asked, but nothing
    // is loaded.
    choices.clear(); // the dialog is cancelled
    log.clear();
    frameWith({WXK_F4});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(lastLoad(), "");
}

TEST_F(GameCoreTest, DeveloperReloadKeysNeedAStage)
{
    core.setDeveloperMode(true);
    loadAndClear();
    // World#1 has never loaded a stage, so F5 has no load to repeat and F6 no stage to go back to.
    // A count still at 1 shows that no replacement was made.
    core.setMode(GameMode::Play); // the empty play world of the start-up
    log.clear();
    frameWith({WXK_F5});
    frameWith({WXK_F6});
    EXPECT_FALSE(core.loadPending());
    EXPECT_EQ(log.made["world"], 1);
}

TEST_F(GameCoreTest, DeveloperQuickSaveAndLoadKeys)
{
    core.setDeveloperMode(true);
    loadAndClear();
    playStage("w1");
    LogCapture messages;
    rawInput().keyDown(WXK_SHIFT);
    frameWith({'1'});
    rawInput().keyUp(WXK_SHIFT);
    // Gives the core a frame to see Shift released before Alt goes down. Shift with a digit saves
    // and Alt with a digit loads; the slot is the digit minus one, so 1 means slot 0 and 9 means
    // slot 8.
    core.tick();
    rawInput().keyDown(WXK_ALT);
    frameWith({'9'});
    EXPECT_TRUE(messages.contains("Quick Saved Slot(0)")) << messages.joined();
    EXPECT_TRUE(messages.contains("Quick Loaded Slot(8)")) << messages.joined();
    EXPECT_FALSE(messages.contains("Quick Saved Slot(8)"));
}

// Shift+R reloads the images changed on disk, in every mode; Ctrl+X reads the definition files
// again, in play. Neither acts without its modifier.
TEST_F(GameCoreTest, DeveloperReloadKeysActOnlyWithTheirModifier)
{
    // Starts with block 1 named dirt, while the file on disk calls it sand. The name therefore
    // tells whether the definitions were read again.
    ScopedTileDefs loaded(R"({"dirt": {"BlockGUID": 1}})");
    TempFolder data;
    data.write("tiledefs/tiles.json", R"({"sand": {"BlockGUID": 1}})");
    WorkingFolder inData(data.path());
    core.setDeveloperMode(true);
    loadAndClear();
    playStage("w1");
    const auto reloads = [&] { return std::ranges::count(renderer.textures.calls, "reloadChangedFiles"); };

    frameWith({'R'});
    frameWith({'X'});
    frameWith({WXK_SHIFT, 'X'});
    EXPECT_EQ(reloads(), 0);
    EXPECT_EQ(tileName(1), "dirt");

    // The modifier goes down one frame ahead of the letter, so this covers a modifier already
    // held. Shift is paired with R and Ctrl with X, the two chords that should act.
    for (const int modifier : {WXK_SHIFT, WXK_CONTROL}) {
        rawInput().keyDown(modifier);
        core.tick();
        frameWith({modifier == WXK_SHIFT ? 'R' : 'X'});
        rawInput().keyUp(modifier);
        core.tick();
    }
    EXPECT_EQ(reloads(), 1);
    EXPECT_EQ(tileName(1), "sand") << "the definitions were read again from ./tiledefs/";

    core.setMode(GameMode::Title);
    rawInput().keyDown(WXK_SHIFT);
    frameWith({'R'});
    rawInput().keyUp(WXK_SHIFT);
    EXPECT_EQ(reloads(), 2) << "images reload outside play too";
}

TEST_F(GameCoreTest, DeveloperTildeSwitchesBetweenPlayAndTheEditors)
{
    core.setDeveloperMode(true);
    loadAndClear();
    writeStageForTheEditor("w1");
    playStage("w1");
    // Fractions on purpose: the editor view must come out as 123 and 45. The fraction is cut off,
    // since rounding would turn 123.9 into 124.
    playWorld().setCamera(123.9f, 45.2f);

    frameWith({126});
    EXPECT_EQ(core.mode(), GameMode::MapEditor);
    EXPECT_EQ(core.mapEditor()->currentMapPath(), "./levels/w1.dat");
    EXPECT_EQ(core.mapEditor()->viewX(), 123);
    EXPECT_EQ(core.mapEditor()->viewY(), 45);

    log.clear();
    // Back from the editor, the map is played from its file, so the pending stage is the path and
    // not the bare name. Its world still reports w1 as the level name.
    frameWith({126});
    EXPECT_EQ(core.mode(), GameMode::Play);
    EXPECT_EQ(core.stageToLoad(), "./levels/w1.dat");
    core.tick();
    EXPECT_STREQ(core.playWorld()->levelName(), "w1");

    rawInput().keyDown(WXK_CONTROL);
    frameWith({126});
    EXPECT_EQ(core.mode(), GameMode::WorldMapEditor);
    frameWith({126});
    EXPECT_EQ(core.mode(), GameMode::Play);
    rawInput().keyUp(WXK_CONTROL);
    core.tick();

    frameWith({WXK_SHIFT, 126}); // Shift pressed in the same frame counts like Ctrl
    EXPECT_EQ(core.mode(), GameMode::WorldMapEditor);
    core.tick();
    frameWith({126}); // plain tilde outside Play and the level editor
    EXPECT_EQ(core.mode(), GameMode::WorldMapEditor);
}

TEST_F(GameCoreTest, DeveloperTildeFromAWorldWithoutStageKeepsTheEditorMap)
{
    core.setDeveloperMode(true);
    loadAndClear();
    writeStageForTheEditor("kept");
    ASSERT_TRUE(core.mapEditor()->loadLevel("./levels/kept.dat"));
    // The play world has no stage here, so the developer key has no file to open. The editor must
    // then keep the map it already had instead of replacing it.
    core.setMode(GameMode::Play);
    frameWith({126});
    EXPECT_EQ(core.mode(), GameMode::MapEditor);
    EXPECT_EQ(core.mapEditor()->currentMapPath(), "./levels/kept.dat");
}

// Recording and replaying through the controller's own frames.

namespace {

// What a play world saw of the gameplay input at one logic tick.
struct TickInput
{
    int32_t tick;
    uint32_t current;
    // The buttons that were down at the tick before, one bit each. With current it holds presses
    // and releases too, so equal pairs mean the replay gave the game the same edges and not just
    // the same held keys.
    uint32_t previous;
    bool operator==(const TickInput&) const = default;
};

// Lets GoogleTest print readable values when two tick lists differ. std::dec at the end undoes
// std::hex, which would otherwise stay set on the stream.
std::ostream& operator<<(std::ostream& out, const TickInput& t)
{
    return out << "{tick " << t.tick << std::hex << " 0x" << t.current << " 0x" << t.previous << std::dec << "}";
}

// A play world that does with its stage file what the level loader does with replays: a ".rpy"
// file is the level's bytes (kLevelBytes long here) followed by a replay, which it loads; any
// other file is a plain level, which it records. Every logic tick it notes the active device's
// masks.
class ReplayingWorld : public World
{
public:
    static constexpr size_t kLevelBytes = 16;

    explicit ReplayingWorld(std::vector<TickInput>& seen)
        : seen(seen)
    {
    }
    void loadLevelFile(const char* entryName, const char* stage, const char* fromStage) override
    {
        World::loadLevelFile(entryName, stage, fromStage);
        const Bytes file = readWholeFile(stage).value_or(Bytes {});
        ASSERT_GE(file.size(), kLevelBytes) << stage;
        const auto level = std::span(file).first(kLevelBytes);
        // Exactly 16 bytes means there is no replay behind the level, so a recording starts.
        // Anything longer is split at byte 16, and the rest goes to the replay loader.
        if (file.size() == kLevelBytes) {
            ASSERT_TRUE(gameplayInput().startRecording(level, stage));
            return;
        }
        replayPlayback = gameplayInput().loadReplay(std::span(file).subspan(kLevelBytes), stage);
        // Puts the browser on the file being played, so the search for a following replay at its
        // end starts from there.
        ReplayBrowser::instance().select(stage);
    }
    void tick() override
    {
        // Frames without a due tick are not noted. That makes the list independent of how many
        // frames were drawn between ticks, so a recording and its replay can be compared entry by
        // entry.
        if (!isTickDue())
            return;
        GameControllerInterface& device = *gameplayInput().activeDevice();
        TickInput t {tickCount(), 0, 0};
        for (int b = 0; b < kControlButtonCount; ++b) {
            if (device.isDown(b))
                t.current |= controlButtonBit(b);
            // Works the earlier state out from the edges. A button that is down was down before
            // unless it was just pressed; one that is up was down before only if it was just
            // released.
            if (device.isDown(b) ? !device.wasPressed(b) : device.wasReleased(b))
                t.previous |= controlButtonBit(b);
        }
        seen.push_back(t);
    }

private:
    // Refers to the test's own list, since each stage load replaces the world and a list inside it
    // would be lost.
    std::vector<TickInput>& seen;
};

} // namespace

TEST_F(GameCoreTest, PlayedStageReplaysTheSameMasksTickForTickAcrossAPause)
{
    TempUserFolder user;
    TempFolder levels;
    const std::string level = levels.write("w1.dat", std::string(ReplayingWorld::kLevelBytes, 'L'));
    // Declared before the game because the worlds keep a reference to it until the game is
    // destroyed.
    std::vector<TickInput> seen;
    GameTaskFactory factory = recordingFactory(log);
    factory.makeWorld = [&seen] { return std::make_unique<ReplayingWorld>(seen); };
    GameCore game(factory);
    game.tick();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(3'000);
            game.tick();
        }
    };
    const auto ticksSeen = [&] { return seen.size(); };

    // Play: the player's keys go through the game's key path into the gameplay keyboard.
    game.goToLevelFile(level.c_str());
    frames(1);
    ASSERT_TRUE(gameplayInput().isRecording());
    // Copied while the recording runs, because the later stage change ends it and the path is
    // needed to load the replay.
    const std::string replay = gameplayInput().recordingPath();
    struct KeyStep
    {
        size_t atTick; // after this many ticks were seen
        int key;
        bool down;
    };
    // Has to stay sorted by tick count, since the loop below stops at the first step that is not
    // yet due. Steps sharing a number, such as the two at 7, take effect before the same tick.
    const KeyStep script[] = {{1, 'D', true}, {3, 'W', true}, {4, 'D', false}, {6, ' ', true}, {7, ' ', false},
        {7, 'W', false}, {9, 'A', true}, {12, 'A', false}};
    size_t next = 0;
    bool paused = false;
    // Progress is measured in ticks seen and not in frames, because a frame may bring no tick. The
    // key steps are applied before the frame runs, so a step at 3 can first show in the entry with
    // index 3.
    while (ticksSeen() < 14) {
        while (next < std::size(script) && script[next].atTick <= ticksSeen()) {
            (script[next].down ? keyboardsKeyDown : keyboardsKeyUp)(script[next].key);
            ++next;
        }
        if (!paused && ticksSeen() == 8) {
            // The pause menu, with a key going down behind it that is let go only back in play:
            // the first tick after the pause sees it released.
            paused = true;
            ASSERT_TRUE(game.setMode(GameMode::EscMenu));
            frames(3);
            keyboardsKeyDown('S');
            frames(5);
            ASSERT_TRUE(game.setMode(GameMode::Play));
            keyboardsKeyUp('S');
        }
        frames(1);
    }
    // A copy, as the same list is emptied and filled again during playback.
    const std::vector<TickInput> played = seen;
    // D goes down after one tick and W only after three, so the entry at index 2 shows D alone,
    // which is the right direction button.
    ASSERT_EQ(played[2].current, controlButtonBit(BTN_DPRIGHT)) << "the keys reached the gameplay input";
    // Index 8 is the first tick after the pause, which began with eight ticks seen. Space and W
    // were let go after seven, so their release belongs to index 7, and S is the only button left
    // in previous.
    EXPECT_EQ(played[8], (TickInput {played[8].tick, 0, controlButtonBit(BTN_DPDOWN)}))
        << "the key held over the pause is released at the first tick after it";

    // The stage change ends the recording; the replay file loads like a level.
    seen.clear();
    game.goToLevelFile(replay.c_str());
    frames(1);
    EXPECT_FALSE(gameplayInput().isRecording());
    ASSERT_TRUE(game.playWorld()->isPlayingBack());
    bool pausedAgain = false;
    while (ticksSeen() < played.size()) {
        // The recording was paused after eight ticks and the playback pauses after three, for a
        // different number of frames. The lists match only if pauses use up no recorded input.
        if (!pausedAgain && ticksSeen() == 3) { // the watcher pauses somewhere else
            pausedAgain = true;
            game.setMode(GameMode::EscMenu);
            frames(7);
            game.setMode(GameMode::Play);
        }
        EXPECT_EQ(gameplayInput().activeSlot(), InputManager::kReplaySlot);
        frames(1);
    }
    EXPECT_EQ(seen, played);
    // One tick past the recorded ones makes sure the end of the replay has been reached. The
    // device then has no more input, and with no other replay in the folder no load may be
    // pending.
    while (ticksSeen() < played.size() + 1)
        frames(1);
    EXPECT_FALSE(gameplayInput().activeDevice()->hasMoreInput());
    EXPECT_FALSE(game.loadPending()) << "the only replay in the folder: nothing follows it";
}
