// The demo world's route, stage by stage: each stage starts as a saved game resumes there, having
// come from the stage before it on the route (so the player stands where the door from there
// leads), and its segment of the play-through (tests/data/playthrough) is typed on the keyboard
// through the application's key path. Each segment must end on the next stage of the route.
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/SaveGame.h"
#include "support/KeyStagePlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct RouteStage
{
    const char* segment; // file of tests/data/playthrough
    const char* stage;
    const char* from; // the stage the route comes from ("" for the first)
    const char* next; // where the segment ends
};

// The route from the opening to the vault; the title's segment comes before it.
const RouteStage kRoute[] = {
    {"01_op_opening.keys", "op_opening", "", "op_falling_free"},
    {"02_op_falling_free.keys", "op_falling_free", "op_opening", "op01"},
    {"03_op01.keys", "op01", "op_falling_free", "w1"},
    {"04_w1.keys", "w1", "op01", "w2"},
    {"05_w2.keys", "w2", "w1", "mine_puzzles"},
    {"06_mine_puzzles.keys", "mine_puzzles", "w2", "lift_hall"},
    {"07_lift_hall.keys", "lift_hall", "mine_puzzles", "collapse"},
    {"08_collapse.keys", "collapse", "lift_hall", "boss01"},
    {"09_boss01.keys", "boss01", "collapse", "op_rocket"},
    {"10_op_rocket.keys", "op_rocket", "boss01", "office_vault"},
    {"11_office_vault.keys", "office_vault", "op_rocket", "fast_travel"},
};

class DemoRoute : public KeyStagePlay
{
protected:
    // As start(), with the stage entered from `from`.
    void startFrom(const RouteStage& leg)
    {
        saveGame().setResumePoint(leg.stage, leg.from, "");
        core = std::make_unique<GameCore>(worldsOnlyTasks());
        core->setStartMode(GameMode::Play);
        core->tick();
        runTicks(1);
    }
};

class DemoRouteLeg : public DemoRoute, public ::testing::WithParamInterface<RouteStage>
{
};

} // namespace

TEST_P(DemoRouteLeg, ItsSegmentPlaysTheStageOnToTheNext)
{
    const RouteStage& leg = GetParam();
    gameSrand(kGameRandStartSeed);
    startFrom(leg);
    ASSERT_EQ(stage(), leg.stage);
    ASSERT_TRUE(playSegment(leg.segment));
    EXPECT_EQ(keys().currentStage(), leg.next);
    // Short enough that the whole route plays in CI in well under a minute of ticks.
    EXPECT_LT(keys().ticksRun(), 400) << leg.segment;
    RecordProperty("ticks", std::to_string(keys().ticksRun()));
}

INSTANTIATE_TEST_SUITE_P(Route, DemoRouteLeg, ::testing::ValuesIn(kRoute),
    [](const ::testing::TestParamInfo<RouteStage>& info) { return std::string(info.param.stage); });

// The route's segments are files of the play-through, in the route's order; each stage leads to the
// next stage's segment.
TEST(DemoRouteTable, SegmentsExistInTheRoutesOrderAndJoinUp)
{
    std::vector<std::string> files;
    for (const std::string& path : playthroughSegments())
        files.push_back(path.substr(path.find_last_of('/') + 1));
    size_t at = 0;
    for (size_t i = 0; i < std::size(kRoute); ++i) {
        const auto found = std::find(files.begin() + std::ptrdiff_t(at), files.end(), kRoute[i].segment);
        ASSERT_NE(found, files.end()) << kRoute[i].segment << " is missing or out of order";
        at = size_t(found - files.begin()) + 1;
        if (i + 1 < std::size(kRoute)) {
            EXPECT_STREQ(kRoute[i].next, kRoute[i + 1].stage);
            EXPECT_STREQ(kRoute[i + 1].from, kRoute[i].stage);
        }
    }
}

// The puzzle mine's pits hold a player who skips their puzzle: walking on without the stomp on the
// piston drops the player into the pit its block would have covered, with no way out but back to
// a post.
TEST_F(DemoRoute, ThePuzzleMineHoldsAPlayerWhoSkipsThePiston)
{
    gameSrand(kGameRandStartSeed);
    startFrom(kRoute[5]);
    ASSERT_EQ(stage(), "mine_puzzles");
    ASSERT_TRUE(playText("hold D 23\nwait 6\nhold D 12\nwait 2\ndown W\nhold D 6\nup W\nwait 2"));
    EXPECT_EQ(world().player().col(), 15);
    EXPECT_EQ(world().player().row(), 9) << "at the bottom of the pit";
}
