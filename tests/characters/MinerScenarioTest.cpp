// The player on the game's own core tiles: rows of one table give a map, the buttons of each tick
// and what the map and the player show afterwards.

#include "characters/Miner.h"

#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "input/InputManager.h"
#include "platform/LinuxUserSystemSource.h"
#include "support/PlayerSheets.h"
#include "support/ScopedTileDefs.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/TileScenario.h"
#include "tiles/BlockRegistry.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Looks under KESTRUNE_SOURCE_DIR, or under the working directory when the variable is unset. A
// file that cannot be read gives an empty string, so a failed read is not reported here.
std::string shippedCoreTiles()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    const auto bytes = readWholeFile(std::string(source ? source : ".") + "/data/tiledefs/00_core.json");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TileLegend coreLegend()
{
    TileLegend legend;
    legend.add('d', "dirt").add('#', "rock").add('h', "truss").add('x', "crate").add('B', "bedrock");
    return legend;
}

} // namespace

class MinerScenarioTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadPlayerSheets(); }
    // A member of the fixture, so the definitions are set before a test body builds a scenario and
    // outlive every scenario local to that body.
    ScopedTileDefs defs {shippedCoreTiles()};
};

TEST_F(MinerScenarioTest, DigPushClimbAndFallRules)
{
    // The expected player text is matched as a prefix: a row can leave off fields only from the
    // end, and one that cares about the stomp flags has to spell out everything before them.
    struct Row
    {
        const char* name;
        int slot; // 1 keyboard, 2 pad
        const char* start;
        const char* input; // one group of letters a tick: R L U D directions, S stomp, '-' nothing
        const char* end;
        const char* player; // the start of the player's state line
    };
    // Each row replays from its own start, so "the crate moves on the fourth" repeats the three
    // pushes of the row before it. Facing 1 is right and 2 is left; the player starts facing
    // right, which is why a first L only turns. In "R R - R R R" the idle tick drops a push count
    // of 2, and the last three ticks bring it to 3, one short of moving the crate. The dive goes
    // from row 0 to row 2 and then row 4 in two ticks.
    const Row rows[] = {
        {"walk", 1, "@..\nBBB", "R", ".@.\nBBB", "P 1,0 facing 1 run/run queue 0"},
        {"a turn takes a tick", 1, ".@.\nBBB", "L", ".@.\nBBB", "P 1,0 facing 2 turn/turn"},
        {"then it walks", 1, ".@.\nBBB", "L L", "@..\nBBB", "P 0,0 facing 2 run/run"},
        {"no step off the map", 1, ".@\nBB", "R", ".@\nBB", "P 1,0 facing 1 standing/standing"},
        {"four blows of power 8 only damage dirt", 1, "@d\nBB", "R R R R", "@d\nBB",
            "P 0,0 facing 1 side_dig/side_dig queue 0 combo 0 last 0"},
        {"the fifth breaks it and remembers its type", 1, "@d\nBB", "R R R R R", "@.\nBB",
            "P 0,0 facing 1 side_dig/side_dig queue 0 combo 0 last 1"},
        {"rock takes a blow", 1, "@#\nBB", "R", "@#\nBB", "P 0,0 facing 1 side_dig/side_dig"},
        {"bedrock does not give", 1, "@B\nBB", "R", "@B\nBB", "P 0,0 facing 1 cant_dig_side/cant_dig_side"},
        {"nor under the miner", 1, "@\nB", "D", "@\nB", "P 0,0 facing 1 cant_dig_down/cant_dig_down"},
        {"dig down, then fall into the hole", 1, "@\nd\nB", "D D D D D -", ".\n@\nB",
            "P 0,1 facing 1 fall_start/fall_start"},
        {"keyboard: down and right digs down", 1, "@.\ndd\nBB", "DR", "@.\ndd\nBB", "P 0,0 facing 1 down_dig/down_dig"},
        {"pad: down and right walks", 2, "@.\ndd\nBB", "DR", ".@\ndd\nBB", "P 1,0 facing 1 run/run"},
        {"through a truss", 1, "@h.\nBBB", "R R", ".h@\nBBB", "P 2,0 facing 1 run/run"},
        {"climb a one-cell ledge", 1, "...\n@#.\nBBB", "UR - -", ".@.\n.#.\nBBB",
            "P 1,0 facing 1 standing/standing queue 0"},
        {"under a ceiling the climb digs up", 1, "d..\n@#.\nBBB", "UR", "d..\n@#.\nBBB",
            "P 0,1 facing 1 up_dig/up_dig"},
        {"up against open air looks up", 1, "...\n.@.\nBBB", "U", "...\n.@.\nBBB", "P 1,1 facing 1 look_up/look_up"},
        {"step down one cell", 1, "@..\nB..\nBB.", "R - -", "...\nB@.\nBB.",
            "P 1,1 facing 1 standing/standing queue 0"},
        {"peer over a deeper drop", 1, "@..\nB..\n...\nBBB", "R R", "@..\nB..\n...\nBBB",
            "P 0,0 facing 1 peer/peer queue 0 combo 0 last 0 push 0 peer 2"},
        {"jump on the third tick and fall", 1, "@..\nB..\n...\nBBB", "R R R - -", "...\nB..\n.@.\nBBB",
            "P 1,2 facing 1 fall_loop/fall_loop"},
        {"fall and land", 1, "@\n.\n.\nB", "- - -", ".\n.\n@\nB", "P 0,2 facing 1 standing/land"},
        {"three ticks of pushing", 1, "@x.\nBBB", "R R R", "@x.\nBBB",
            "P 0,0 facing 1 push/push queue 0 combo 0 last 0 push 3"},
        {"the crate moves on the fourth", 1, "@x.\nBBB", "R R R R", ".@x\nBBB", "P 1,0 facing 1 run/run"},
        {"a tick without pushing starts again", 1, "@x..\nBBBB", "R R - R R R", "@x..\nBBBB",
            "P 0,0 facing 1 push/push queue 0 combo 0 last 0 push 3"},
        {"a crate against rock is dug", 1, "@x#\nBBB", "R", "@x#\nBBB", "P 0,0 facing 1 side_dig/side_dig"},
        {"stomp", 1, "...\n.@.\nBBB", "S", "...\n.@.\nBBB",
            "P 1,1 facing 1 stomp/stomp queue 3 combo 0 last 0 "
            "push 0 peer 0 stomp 10"},
        {"the stomp strikes on the third tick", 1, "...\n.@.\nBBB", "S - -", "...\n.@.\nBBB",
            "P 1,1 facing 1 stomp/stomp queue 1 combo 0 last 0 push 0 peer 0 stomp 11"},
        {"and is over on the fourth", 1, "...\n.@.\nBBB", "S - - -", "...\n.@.\nBBB",
            "P 1,1 facing 1 stomp/stomp queue 0 combo 0 last 0 push 0 peer 0 stomp 00"},
        {"a dive falls two rows a tick", 1, ".@.\n...\n...\n...\n...\nBBB", "S -", "...\n...\n...\n...\n.@.\nBBB",
            "P 1,4 facing 1 fast_fall/fast_fall queue 2 combo 0 last 0 push 0 peer 0 stomp 10 dive 1"},
        {"and lands with a stomp", 1, ".@.\n...\n...\n...\n...\nBBB", "S - - -", "...\n...\n...\n...\n.@.\nBBB",
            "P 1,4 facing 1 land/land queue 0 combo 0 last 0 push 0 peer 0 stomp 00 dive 0"},
    };
    for (const Row& row : rows) {
        TileScenario scenario(row.start, coreLegend());
        scenario.play(row.input, row.slot);
        EXPECT_EQ(scenario.picture(), asciiPicture(row.end)) << row.name;
        EXPECT_TRUE(scenario.playerState().starts_with(row.player))
            << row.name << "\n  is:       " << scenario.playerState() << "\n  expected: " << row.player;
    }
}

namespace {

// A walk over the core tiles that digs, pushes, drops, stomps and dives; the random generator is
// seeded as a replay seeds it at the stage's start, so the stomp's shake is part of the record.
std::vector<std::string> playedTrace()
{
    TileScenario scenario(R"(
        ....................
        @...x..dd...........
        BBBBBBBdd.B.........
        BBBBBBBBB...........
        BBBBBBBBB...........
        BBBBBBBBBBBBBBBBBBBB
    )",
        coreLegend());
    // Seeded after the scenario is built and before its first tick. Without this a second call in
    // the same process would carry on the random sequence where the first left it, and the shakes
    // would differ.
    gameSrand(1234);
    std::string letters;
    for (int i = 0; i < 34; ++i)
        letters += "R ";
    // After the 34 walking ticks come 25 more, so the trace has 59 tick entries before the shake
    // is added.
    letters += "S - - - - - - L L UR - - R R R S - - - - D D D - -";
    scenario.play(letters);
    std::vector<std::string> trace = scenario.trace();
    // The spring velocities come from the random generator, so adding them compares the random
    // part of the run too.
    for (const auto& [key, spring] : scenario.world().camera().shake().allSprings())
        trace.push_back("shake " + std::to_string(key.stiffness) + " " + std::to_string(spring.velocityX) + " "
            + std::to_string(spring.velocityY));
    return trace;
}

constexpr const char* kTraceVariable = "KESTRUNE_MINER_TRACE";

} // namespace

TEST_F(MinerScenarioTest, SameRowsGiveTheSameTraceHereAndInAFreshProcess)
{
    const std::vector<std::string> first = playedTrace();
    ASSERT_EQ(first.size(), 60u) << "a trace entry per tick and the stomp's shake spring";
    // An equal second run in this process shows that the first left nothing behind that changes
    // the player's ticks. The child run below covers state that both runs here would share.
    EXPECT_EQ(playedTrace(), first);

    TempFolder folder;
    const std::string path = folder.file("trace.txt");
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter names the writing test alone; otherwise the child would run this test too and
    // start children of its own. The quotes keep paths with spaces in one piece for the shell.
    const std::string command = std::string(kTraceVariable) + "='" + path + "' '" + exe
        + "' --gtest_filter=MinerScenarioTest.WritesTheTraceForAFreshProcess > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A skipped test also exits with 0, so the exit code alone does not prove that the trace was
    // written; the file does.
    const auto bytes = readWholeFile(path);
    ASSERT_TRUE(bytes);
    std::vector<std::string> fresh;
    std::istringstream lines {std::string(bytes->begin(), bytes->end())};
    std::string entry;
    // An entry may span several lines. Its lines are joined again with line breaks, and a line of
    // "--" closes it.
    for (std::string line; std::getline(lines, line);) {
        if (line == "--") {
            fresh.push_back(entry);
            entry.clear();
        } else {
            entry += (entry.empty() ? "" : "\n") + line;
        }
    }
    // Must stop the test on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(fresh.size(), first.size());
    for (size_t tick = 0; tick < first.size(); ++tick)
        EXPECT_EQ(fresh[tick], first[tick]) << "tick " << tick;
}

// The other half of the test above: run alone in a new process, it writes the trace.
TEST_F(MinerScenarioTest, WritesTheTraceForAFreshProcess)
{
    const char* path = std::getenv(kTraceVariable);
    if (!path)
        GTEST_SKIP() << "run by SameRowsGiveTheSameTraceHereAndInAFreshProcess in a process of its own";
    std::string text;
    // Every entry ends with the separator, the last one too, since the reader stores an entry only
    // when it meets "--".
    for (const auto& entry : playedTrace())
        text += entry + "\n--\n";
    ASSERT_TRUE(writeFileAtomically(path, text));
}

// The rows go through the real input manager, so a recording of them is a replay that drives the
// player the same way again.
TEST_F(MinerScenarioTest, RowsRecordedAsAReplayPlayBackTheSameTrace)
{
    TempUserFolder user;
    gComputerInfo.computeMachineId();
    constexpr const char* kMap = R"(
        ..........
        @...x..d..
        BBBBBBBd..
        BBBBBBBBBB
    )";
    const auto masks = buttonMasks("R R R R R R R R R R R R R R R R S - - - L L UR - - R R R R R R S - - -");
    // The recording starts with these 16 level bytes, and the replay is loaded from what follows
    // them.
    const Bytes level(16, 'L');
    std::vector<std::string> recorded;
    std::string path;
    {
        // The recording scenario ends with this block, so only one scenario feeds the shared input
        // manager at a time.
        TileScenario scenario(kMap, coreLegend());
        scenario.press(masks);
        ASSERT_TRUE(gameplayInput().startRecording(level, "scenario"));
        path = gameplayInput().recordingPath();
        scenario.run(int(masks.size()));
        recorded = scenario.trace();
        ASSERT_TRUE(gameplayInput().stopRecording());
    }
    const auto file = readWholeFile(path);
    // Besides checking that input was written, this keeps the offset used below within the file.
    ASSERT_TRUE(file && file->size() > level.size()) << path;

    TileScenario replayed(kMap, coreLegend());
    replayed.press({}); // the fake device presses nothing; the replay device is the active one
    ASSERT_TRUE(gameplayInput().loadReplay(std::span(*file).subspan(level.size()), path));
    replayed.run(int(masks.size()));
    EXPECT_EQ(replayed.trace(), recorded);
    // Two idle runs would also have equal traces. The player starts in column 0 and the crate in
    // column 4, so passing column 4 shows that the input took effect.
    EXPECT_GT(replayed.world().player().col(), 4) << "the replayed buttons walked, pushed and dug";
    // The input manager outlives this test, so the replay device is taken out before another test
    // reads from it.
    gameplayInput().setSlot(InputManager::kReplaySlot, nullptr);
}
