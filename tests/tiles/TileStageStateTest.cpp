// The behaviours' stage state: the tick counters that every cell of a lava or roots type shares
// and the phase pools belong to the stage's tile map, so a stage plays alike whatever the process
// played before it; a copy of the map (a checkpoint) carries them and a loaded level starts them
// afresh.
#include "tiles/TileStageState.h"
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kTileStageStateDefs = R"({
  "lava": {"BlockGUID": 1, "Actions": {"init": "lava_init", "think": "lava_think"},
           "Reactions": {"occupied": "core_occupied"}},
  "vine": {"BlockGUID": 2, "Actions": {"init": "roots_init", "think": "roots_think_grow"},
           "Reactions": {"damage": "roots_damage", "occupied": "roots_occupied"}},
  "rock": {"BlockGUID": 3, "Reactions": {"occupied": "core_occupied"}}
})";

class TileStageStateTest : public TileScenarioTest
{
protected:
    TileStageStateTest()
        : TileScenarioTest(kTileStageStateDefs, TileLegend().add('l', "lava").add('v', "vine").add('#', "rock"))
    {
    }

    // A cave of lava and one root played for `ticks` ticks, every cell's type and state bytes
    // printed, and the blurps it threw.
    std::string play(int ticks)
    {
        effects.clear();
        auto s = scenario(R"(
            ..........
            ..........
            ....v.....
            #llllllll#
            ##########
        )");
        for (int col = 1; col < 9; ++col)
            (void)tileAct(s->map(), col, 3, TilePhase::Init);
        (void)tileAct(s->map(), 4, 2, TilePhase::Init);
        s->run(ticks);
        std::string out;
        for (int row = 0; row < s->map().height(); ++row)
            for (int col = 0; col < s->map().width(); ++col) {
                const TileCell& cell = s->map().tileAt(col, row);
                out += std::to_string(cell.type) + ":" + std::to_string(cell.state) + ":" + std::to_string(cell.state2)
                    + " ";
            }
        return out + std::to_string(effects.callsOf("spawnFrontEffect").size()) + " blurps";
    }
};

} // namespace

TEST_F(TileStageStateTest, AStagePlaysAlikeWhateverWasPlayedBeforeIt)
{
    const std::string first = play(60);
    // The root spread and the lava blurped, so the counters moved on in the first stage.
    ASSERT_NE(first.find("2:255:0 2:255:0"), std::string::npos) << first;
    ASSERT_EQ(first.find(" 0 blurps"), std::string::npos) << first;
    EXPECT_EQ(play(60), first);
    (void)play(17);
    EXPECT_EQ(play(60), first);
}

TEST_F(TileStageStateTest, ACopyCarriesTheStateAMoveHandsItOverAndALoadStartsItAfresh)
{
    TileMap map(3, 2);
    map.stageState().tickCounter(2, 0) = 41;
    map.stageState().phaseHealth()[1] = 100;

    const TileMap copy = map;
    EXPECT_EQ(copy.stageState(), map.stageState());

    TileMap moved = std::move(map);
    EXPECT_EQ(moved.stageState(), copy.stageState());
    EXPECT_EQ(map.stageState(), TileStageState()) << "the emptied map is a new stage";

    TileMap loaded = copy;
    ASSERT_TRUE(loaded.load(copy.save(), 0, TileMap::OnLoad::Skip));
    EXPECT_EQ(loaded.stageState(), TileStageState());
    EXPECT_EQ(loaded.stageState().tickCounter(2, 5), 5u) << "a counter starts at its registration's value";
}
