// Replays stay in step: the shipped stage holding every tile family, recorded while the player
// walks, digs and stomps through it after the title's backdrop has run, holds the recall so the
// stage returns to its checkpoint, and walks on, plays back tick for tick the same in the same
// process (twice) and in a fresh process, state hash for state hash. Everything a stage's tiles keep
// (the lava's and the roots' shared counters, the phase pools) starts afresh with the stage.
#include "characters/Miner.h"
#include "core/FileUtil.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "support/GameplayFakeDevice.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/StageFolder.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/TileScenario.h"
#include "world/World.h"
#include "world/WorldStateHash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kFamilies = "tile_families";
constexpr const char* kTitle = "title_mine";
// The child process plays the recording this names and writes its trace to the second.
constexpr const char* kReplayVariable = "KESTRUNE_TEST_REPLAY";
constexpr const char* kTraceVariable = "KESTRUNE_TEST_TRACE";

std::string dataFolder()
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    return data ? data : "";
}

// One line per logic tick: the world's state hash (tiles, objects, miners, flags, random state),
// the player's cell and the returns to the checkpoint so far.
using Trace = std::vector<std::string>;

std::string stateOf(World& world)
{
    std::ostringstream line;
    line << WorldStateHash::of(world).text() << " player " << world.player().col() << "," << world.player().row()
         << " restarts " << world.checkpoints().restartCount();
    return line.str();
}

// One logic tick as the game's frame runs it: the clock counts the tick, the gameplay input
// latches for it (the fake pad's mask, or the replay's record), the world's logic runs.
void step(World& world, GameplayFakeDevice* pad, uint32_t mask)
{
    world.setTickCount(world.tickCount() + 1);
    if (pad)
        pad->device.nextMask = mask;
    gameplayInput().update(world.tickCount());
    world.logicTick();
}

// The player's input: along the corridor to the right, digging what is in the way, stomping now
// and then, a pause, the recall held until the stage returns to its checkpoint, then back.
std::vector<uint32_t> walk()
{
    std::string groups;
    for (int i = 0; i < 40; ++i)
        groups += i % 9 == 8 ? "S " : "R ";
    for (int i = 0; i < 20; ++i)
        groups += "- ";
    for (int i = 0; i < 10; ++i)
        groups += "C ";
    for (int i = 0; i < 5; ++i)
        groups += "- ";
    for (int i = 0; i < 30; ++i)
        groups += i % 7 == 6 ? "S " : "L ";
    return buttonMasks(groups);
}

// The shipped definitions and the two stages from the build's data folder, in a stage folder of
// the test's own, with the user's folders (where recordings go) in a temporary folder too.
class TileFamilyReplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataFolder().empty());
        for (const char* name : {kFamilies, kTitle}) {
            const std::optional<Bytes> level = readWholeFile(dataFolder() + "/levels/" + name + ".dat");
            ASSERT_TRUE(level) << name;
            stages.writeLevel(std::string(name) + ".dat", *level);
        }
        saveGame().reset();
    }
    void TearDown() override
    {
        (void)gameplayInput().stopRecording();
        if (gameplayInput().slotBeforeReplay() != 0)
            (void)gameplayInput().endReplay();
        saveGame().reset();
    }

    // Plays a stage for `ticks` ticks with the pad's masks (no masks: nobody touches it).
    Trace record(const char* stage, const std::vector<uint32_t>& masks, std::string* recording = nullptr)
    {
        GameplayFakeDevice pad(1);
        // As the game enters a stage: the save names it, and a replay of it plays it under that name.
        saveGame().setResumePoint(stage, "", "");
        World world;
        world.loadLevel(nullptr, stage, nullptr);
        EXPECT_STREQ(world.levelName(), stage);
        if (recording)
            *recording = gameplayInput().recordingPath();
        Trace trace;
        for (uint32_t mask : masks) {
            step(world, &pad, mask);
            trace.push_back(stateOf(world));
        }
        return trace;
    }

    ScopedTileDefs defs {ScopedTileDefs::filesIn(dataFolder() + "/tiledefs")};
    TempUserFolder user;
    StageFolder stages;
    RecordingSoundPlayer sound;
    RecordingGameControl control;
};

// Plays a recording back for `ticks` ticks, as loading it from a file does.
Trace playBack(const std::string& recording, std::size_t ticks)
{
    World world;
    world.loadLevelFile(nullptr, recording.c_str(), nullptr);
    EXPECT_TRUE(world.isPlayingBack());
    Trace trace;
    for (std::size_t i = 0; i < ticks; ++i) {
        step(world, nullptr, 0);
        trace.push_back(stateOf(world));
    }
    (void)gameplayInput().endReplay();
    return trace;
}

// The index of the first tick where two traces differ, or their common length.
std::size_t firstDifference(const Trace& a, const Trace& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

// The trace this test executable, started afresh, plays from the recording.
Trace playBackInAFreshProcess(const std::string& recording, const std::string& traceFile)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kReplayVariable) + "=" + recording);
    env.push_back(std::string(kTraceVariable) + "=" + traceFile);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=TileFamilyReplay.DISABLED_FreshProcessPlaysTheRecordingGiven";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;
    Trace trace;
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);)
        trace.push_back(line);
    return trace;
}

} // namespace

TEST_F(TileFamilyReplay, TheStageOfEveryTileFamilyPlaysBackInStepInThisProcessAndAFreshOne)
{
    // The game runs the title's backdrop before any stage: its lava and roots have ticked and its
    // phase blocks have been worn by then.
    (void)record(kTitle, std::vector<uint32_t>(150, 0));

    const std::vector<uint32_t> masks = walk();
    std::string recording;
    const Trace played = record(kFamilies, masks, &recording);
    ASSERT_FALSE(recording.empty());
    ASSERT_EQ(played.size(), masks.size());
    EXPECT_NE(played.front(), played.back()) << "the stage moved";
    // The lava returns the player to the checkpoint on the way, and the held recall once more.
    const auto restarts = [](const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); };
    EXPECT_EQ(restarts(played.front()), 0);
    EXPECT_GE(restarts(played.back()), 2) << played.back();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Trace again = playBack(recording, masks.size());
        const std::size_t at = firstDifference(played, again);
        EXPECT_EQ(at, played.size()) << "tick " << at << ": recorded " << played.at(std::min(at, played.size() - 1))
                                     << ", played back " << again.at(std::min(at, again.size() - 1));
    }

    TempFolder out;
    const Trace fresh = playBackInAFreshProcess(recording, out.file("trace.txt"));
    const std::size_t at = firstDifference(played, fresh);
    EXPECT_EQ(at, played.size()) << "a fresh process departs at tick " << at << " of " << fresh.size() << ": recorded "
                                 << played.at(std::min(at, played.size() - 1)) << ", played back "
                                 << (at < fresh.size() ? fresh[at] : "nothing");
}

// Run only as the child of the test above.
TEST_F(TileFamilyReplay, DISABLED_FreshProcessPlaysTheRecordingGiven)
{
    const char* recording = std::getenv(kReplayVariable);
    const char* traceFile = std::getenv(kTraceVariable);
    ASSERT_TRUE(recording && traceFile);
    const Trace trace = playBack(recording, walk().size());
    std::ofstream out(traceFile);
    for (const std::string& line : trace)
        out << line << "\n";
}
