// Crumbling and exploding blocks run tick by tick in a small play world: wear under the player,
// breaks that spread one cell a tick, blocks that give way once walked off, shatter on a miner or
// under a smash, and explodium that knocks, digs, pushes and chains.
#include "tiles/BlockBases.h"

#include "input/ControlButton.h"
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kCrumblingBlocksDefs = R"({
  "dirt": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied", "break_tile": "core_break"}},
  "crumble": {"BlockGUID": 2, "Actions": {"think": "crumble_think"},
              "Reactions": {"occupied": "core_occupied", "damage": "core_damage", "break_tile": "core_break"}},
  "dust": {"BlockGUID": 3, "Actions": {"think": "crumble_think_dust"},
           "Reactions": {"occupied": "core_occupied", "damage": "core_damage",
                         "break_tile": "crumble_propa_break", "stomp": "stomp_flag"}},
  "walk": {"BlockGUID": 4, "Actions": {"think": "crumble_walk_think"},
           "Reactions": {"occupied": "core_occupied", "break_tile": "core_break"}},
  "boom": {"BlockGUID": 5, "Actions": {"think": "explodium_think"},
           "Reactions": {"occupied": "core_occupied", "break_tile": "explodium_break"}},
  "crate": {"BlockGUID": 6, "Reactions": {"occupied": "core_occupied", "explode": "explode_move",
                                          "break_tile": "core_break"}},
  "loam": {"BlockGUID": 7, "Reactions": {"occupied": "core_occupied", "impact": "impact_default",
           "damage": "core_damage", "break_tile": "core_break", "explode": "impact_explode"}},
  "root": {"BlockGUID": 8, "Reactions": {"occupied": "core_occupied", "damage": "core_damage",
           "break_tile": "core_break", "explode": "explode_roots"}},
  "heavy": {"BlockGUID": 9, "Reactions": {"occupied": "core_occupied", "impact": "impact_default",
            "damage": "core_damage", "break_tile": "core_break", "explode": "impact_explode_heavy"}},
  "shard": {"BlockGUID": 10, "Actions": {"think": "fall_think"},
            "Reactions": {"fall": "crumble_fall", "occupied": "core_occupied", "break_tile": "core_break",
                          "stomp": "crumble_stomp"}},
  "glass": {"BlockGUID": 11, "Reactions": {"occupied": "core_occupied", "smash": "crumble_smash",
            "break_tile": "core_break"}},
  "sand": {"BlockGUID": 12, "Actions": {"think": "fall_think"},
           "Reactions": {"fall": "fall_instant", "occupied": "core_occupied"}},
  "tripwire": {"BlockGUID": 13, "Actions": {"think": "explodium_think"},
               "Reactions": {"occupied": "core_occupied", "smash": "smash_flag", "break_tile": "core_break"}}
})";

TileLegend crumblingBlocksLegend()
{
    TileLegend symbols;
    symbols.add('#', "dirt").add('c', "crumble").add('u', "dust").add('w', "walk").add('b', "boom");
    symbols.add('k', "crate").add('l', "loam").add('r', "root").add('h', "heavy").add('x', "shard");
    symbols.add('v', "glass").add('g', "sand").add('t', "tripwire");
    return symbols;
}

TileStimulus crumblingBlocksBreakAt(int col, int row) { return trigger(col, row, TileTrigger::BreakTile, {0, 0, 0}); }

class CrumblingBlocksTest : public TileScenarioTest
{
protected:
    CrumblingBlocksTest()
        : TileScenarioTest(kCrumblingBlocksDefs, crumblingBlocksLegend())
    {
    }
};

} // namespace

TEST_F(CrumblingBlocksTest, ABlockUnderThePlayerWearsDownAndBreaks)
{
    struct Case
    {
        char block;
        int ticksStanding; // ticks it survives with the miner on it
        uint16_t healthLeft;
    };
    // 65535 / 10 = 6553 a tick leaves 5 after ten ticks; the dust's divisor of 1 breaks it at once.
    const Case cases[] = {{'c', 10, 5}, {'u', 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string picture = std::string(".@.\n.") + c.block + ".\n###";
        auto s = scenario(picture);
        s->run(c.ticksStanding);
        EXPECT_EQ(s->picture(), asciiPicture(picture));
        if (c.ticksStanding > 0) {
            EXPECT_EQ(s->map().tileAt(1, 1).health, c.healthLeft);
        }
        s->run(1);
        EXPECT_EQ(s->picture(), asciiPicture(".@.\n...\n###"));
    }

    // Nobody on it: no wear.
    auto alone = scenario("@..\n.c.\n###");
    alone->run(30);
    EXPECT_EQ(alone->map().tileAt(1, 1).health, kTileHealthFull);
}

TEST_F(CrumblingBlocksTest, ASetOffGroupBreaksOneCellATickOutwardFromWhereItStarted)
{
    struct Case
    {
        TileStimulus start;
        std::vector<const char*> rows; // the top row after ticks 1, 2, ...
    };
    const Case cases[] = {
        {flag(0, 0, TileFlag::Triggered), {".uuuu", "..uuu", "...uu", "....u", "....."}},
        {flag(4, 0, TileFlag::Triggered), {"uuuu.", "uuu..", "uu...", "u....", "....."}},
        // A stomp sets a dust block off too.
        {stomp(2, 0), {"uu.uu", "u...u", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.col);
        auto s = scenario("uuuuu\n#####");
        s->at(0, c.start);
        s->run(1);
        for (std::size_t tick = 0; tick < c.rows.size(); ++tick) {
            s->run(1);
            const std::string top = s->picture().substr(0, 5);
            EXPECT_EQ(top, c.rows[tick]) << "after tick " << tick + 1;
        }
    }
}

TEST_F(CrumblingBlocksTest, ABreakSpreadsThroughEveryConnectedCellAndStopsAtOtherKinds)
{
    auto s = scenario(R"(
        uu.uu
        uu#uu
        .uuu.
        #####
    )");
    s->at(0, flag(0, 0, TileFlag::Triggered));
    s->run(2);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        .u.uu
        uu#uu
        .uuu.
        #####
    )"));
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...uu
        .u#uu
        .uuu.
        #####
    )"));
    s->run(10);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        .....
        ..#..
        .....
        #####
    )"));

    // A block of another kind between two groups keeps the second one standing.
    auto split = scenario("uu#uu\n#####");
    split->at(0, flag(0, 0, TileFlag::Triggered));
    split->run(10);
    EXPECT_EQ(split->picture(), asciiPicture("..#uu\n#####"));
}

TEST_F(CrumblingBlocksTest, AWalkedOnBlockBreaksOnTheFirstThinkAfterTheMinerLeaves)
{
    auto s = scenario(R"(
        @..
        w..
        ###
    )");
    s->at(4, moveMiner(0, 2, 0));
    s->run(5); // stood on for ticks 0 to 4, then the miner steps off
    EXPECT_EQ(s->picture(), asciiPicture("..@\nw..\n###"));
    EXPECT_NE(s->map().tileAt(0, 1).flags & TileFlag::WalkedOn, 0);
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture("..@\n...\n###"));

    // Never stood on: it stays.
    auto untouched = scenario("..@\nw..\n###");
    untouched->run(10);
    EXPECT_EQ(untouched->picture(), asciiPicture("..@\nw..\n###"));
}

TEST_F(CrumblingBlocksTest, ACrumblingBlockShattersOnTheMinerAndTheTileAboveFollows)
{
    auto s = scenario(R"(
        ...
        .g.
        .x.
        .#.
        ...
        .@.
        ###
        ...
    )");
    s->at(0, crumblingBlocksBreakAt(1, 3));
    s->run(8);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        ...
        ...
        ...
        .g.
        .@.
        ###
        ...
    )"));
    // The shard broke on the miner: mist and debris of its image in the fall record's direction.
    EXPECT_EQ(effects.callsOf("spawnTileCrumble"),
        (std::vector<std::string> {"spawnTileCrumble 1 0 1 3 0", "spawnTileCrumble 10 0 1 4 3"}));
}

TEST_F(CrumblingBlocksTest, ABlockLandingOnGlassBreaksItAndFallsThrough)
{
    auto s = scenario(R"(
        ...
        .g.
        .v.
        ...
        ###
        ...
    )");
    s->run(1); // resting on the glass smashes it at once, however short the fall
    EXPECT_EQ(s->picture(), asciiPicture("...\n...\n.g.\n...\n###\n..."));
    s->run(3);
    EXPECT_EQ(s->picture(), asciiPicture("...\n...\n...\n.g.\n###\n..."));
}

TEST_F(CrumblingBlocksTest, ASmashSetsOffOnlyABlockThatFellTwoTicksBeyondItsDelay)
{
    struct Case
    {
        int gap; // empty cells the sand falls through
        bool setOff;
    };
    for (const Case c : {Case {1, false}, Case {2, true}, Case {3, true}}) {
        SCOPED_TRACE(c.gap);
        std::string picture = "g\n#\n";
        for (int i = 1; i < c.gap; ++i)
            picture += ".\n";
        picture += "t\n#\n.";
        auto s = scenario(picture);
        s->at(0, crumblingBlocksBreakAt(0, 1));
        s->run(20);
        const int tripRow = c.gap + 1;
        // A set-off tripwire breaks on its next think, and the sand drops onto the floor.
        EXPECT_EQ(s->map().tileAt(0, tripRow).type == tileTypeByName("tripwire"), !c.setOff);
    }
}

TEST_F(CrumblingBlocksTest, StompsBreakOrSetOff)
{
    auto s = scenario(R"(
        .x.u.
        .#.#.
    )");
    s->at(0, stomp(1, 0)).at(0, stomp(3, 0));
    s->run(1);
    EXPECT_EQ(s->results(), (std::vector<int> {0, 0}));
    EXPECT_EQ(s->picture(), asciiPicture("...u.\n.#.#."));
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture(".....\n.#.#."));
}

TEST_F(CrumblingBlocksTest, ExplodiumKnocksDigsAndPushesItsNeighbours)
{
    auto s = scenario(R"(
        ....r....
        ...kbk...
        ....l....
        #########
        .........
    )");
    s->at(0, flag(4, 1, TileFlag::Triggered));
    s->run(2);
    // Each crate is pushed three cells away from the blast; the loam below takes an impact of
    // 6 x 3 = 18 (18 x 2047 of damage); the root above takes the blast's 3 as damage four times.
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ....r....
        k.......k
        ....l....
        #########
        .........
    )"));
    EXPECT_EQ(s->map().tileAt(4, 2).health, 65535 - 18 * 2047);
    EXPECT_EQ(s->map().tileAt(4, 0).health, 65535 - 12);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"landmine"});
    EXPECT_EQ(effects.callsOf("spawnFrontEffect"), std::vector<std::string> {"spawnFrontEffect 4 1 explosion 0 0 0"});
}

TEST_F(CrumblingBlocksTest, ExplodiumChainsThroughItsConnectedBlocksOneATick)
{
    auto s = scenario(R"(
        .bbh
        bb.b
        ####
        ....
    )");
    s->at(0, flag(0, 1, TileFlag::Triggered));
    const char* const after[] = {
        ".bbh\n.b.b\n####\n....", // tick 1: the first explodes
        ".bbh\n...b\n####\n....", // tick 2: its right neighbour
        "..bh\n...b\n####\n....", // tick 3: up
        // Tick 4: right, and the heavy block beside it takes an impact of 128 and breaks; the
        // block below it was never connected to the group.
        "....\n...b\n####\n....",
        "....\n...b\n####\n....",
    };
    s->run(1);
    for (const char* picture : after) {
        s->run(1);
        EXPECT_EQ(s->picture(), asciiPicture(picture)) << s->ticksRun();
    }
    EXPECT_EQ(sounds.namesOf("playSound").size(), 4u);
}

TEST_F(CrumblingBlocksTest, ThePlayerWalkingOverWalkBlocksLeavesAGapBehind)
{
    auto s = scenario(R"(
        @.....
        #www##
        ######
    )");
    // Each block breaks in the tick after the player has stepped off it; the tile pass runs
    // before the player moves, so the gap opens one cell behind.
    const uint32_t right = controlButtonBit(BTN_DPRIGHT);
    s->press({right, right, right, right, right, 0}).run(6);
    const char* const pictures[] = {
        ".@....\n#www##\n######",
        "..@...\n#www##\n######",
        "...@..\n#.ww##\n######",
        "....@.\n#..w##\n######",
        ".....@\n#...##\n######",
        ".....@\n#...##\n######",
    };
    ASSERT_EQ(s->trace().size(), std::size(pictures));
    for (std::size_t tick = 0; tick < std::size(pictures); ++tick)
        EXPECT_TRUE(s->trace()[tick].starts_with(pictures[tick])) << s->trace()[tick];
}
