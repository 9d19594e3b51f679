// Falling blocks run tick by tick in a small play world: shaking for the delay, falling one cell a
// tick, columns falling as one, landings with their smash, sound and effects, trigger-only blocks,
// stomps and bridges.
#include "tiles/BlockBases.h"

#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// '#' dirt holds things up and breaks when asked; 'f' is set off by a smash of two or more; the
// others fall by their names.
constexpr const char* kFallingBlocksDefs = R"({
  "dirt": {"BlockGUID": 1, "Material": "dirt", "Height": 1,
           "Reactions": {"occupied": "core_occupied", "break_tile": "core_break"}},
  "sand": {"BlockGUID": 2, "Material": "sand", "Actions": {"think": "fall_think"},
           "Reactions": {"fall": "fall_fast", "occupied": "core_occupied", "stomp": "stomp_fastfall",
                         "break_tile": "core_break"}},
  "rock": {"BlockGUID": 3, "Material": "stone", "Actions": {"think": "fall_think"},
           "Reactions": {"fall": "fall_slow", "occupied": "core_occupied", "stomp": "stomp_fastfall_diggable"}},
  "hanger": {"BlockGUID": 4, "Actions": {"think": "fall_think"},
             "Reactions": {"fall": "fall_trigger_only", "occupied": "core_occupied"}},
  "bridge": {"BlockGUID": 5, "Actions": {"init": "init_bridge", "think": "fall_think"},
             "Reactions": {"fall": "fall_bridge", "occupied": "core_occupied", "stomp": "stomp_bridge"}},
  "connector": {"BlockGUID": 6, "Actions": {"init": "init_bridge", "think": "fall_think"},
                "Reactions": {"fall": "fall_connector", "occupied": "core_occupied"}},
  "direct": {"BlockGUID": 7, "Actions": {"think": "fall_think"},
             "Reactions": {"fall": "fall_slow", "occupied": "core_occupied", "stomp": "stomp_direct_fall"}},
  "flagged": {"BlockGUID": 8, "Reactions": {"occupied": "core_occupied", "smash": "smash_flag"}},
  "grit": {"BlockGUID": 9, "Material": "sand", "Actions": {"think": "fall_think"},
           "Reactions": {"fall": "fall_instant", "occupied": "core_occupied"}}
})";

TileLegend fallingBlocksLegend()
{
    TileLegend symbols;
    symbols.add('#', "dirt").add('s', "sand").add('r', "rock").add('h', "hanger").add('b', "bridge");
    symbols.add('c', "connector").add('d', "direct").add('f', "flagged").add('g', "grit");
    return symbols;
}

TileStimulus fallingBlocksBreakAt(int col, int row) { return trigger(col, row, TileTrigger::BreakTile, {0, 0, 0}); }

class FallingBlocksTest : public TileScenarioTest
{
protected:
    FallingBlocksTest()
        : TileScenarioTest(kFallingBlocksDefs, fallingBlocksLegend())
    {
    }
};

} // namespace

TEST_F(FallingBlocksTest, AFastTileShakesForItsDelayThenFallsACellATickAndSmashesWhatItLandsOn)
{
    auto s = scenario(R"(
        .s.
        .#.
        ...
        ...
        .f.
        ###
        ...
    )");
    s->at(0, fallingBlocksBreakAt(1, 1));
    s->run(7); // the support goes after tick 0; ticks 1 to 6 shake
    EXPECT_EQ(effects.callsOf("spawnTileChunks").size(), 6u);
    for (const auto& line : effects.callsOf("spawnTileChunks"))
        EXPECT_EQ(line, "spawnTileChunks 2 1 0 4");
    EXPECT_EQ(s->map().tileAt(1, 0).fallCounter, 6);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        .s.
        ...
        ...
        ...
        .f.
        ###
        ...
    )"));

    s->run(1); // tick 7: the counter has reached the delay, the first cell down
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        .s.
        ...
        ...
        .f.
        ###
        ...
    )"));
    s->run(2); // one cell a tick
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        ...
        ...
        .s.
        .f.
        ###
        ...
    )"));
    EXPECT_EQ(s->map().activityAt(1, 3).carried.fallCounter, 9);
    EXPECT_EQ(s->map().tileAt(1, 4).flags & TileFlag::Triggered, 0);

    effects.clear();
    s->run(1); // lands: counter 9 less delay 6 smashes with 3, which sets the block off
    EXPECT_NE(s->map().tileAt(1, 4).flags & TileFlag::Triggered, 0);
    const TileCell& landed = s->map().tileAt(1, 3);
    EXPECT_EQ(landed.fallCounter, 0);
    EXPECT_NE(landed.flags & TileFlag::Landed, 0);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"step_sand"});
    EXPECT_EQ(effects.calls(),
        (std::vector<std::string> {"spawnTileChunks 2 1 3 3", "spawnTileChunks 2 1 3 3", "spawnTileChunks 2 1 3 3",
            "spawnFrontEffect 1 3 block_dust_center 0 0 0", "spawnTileMistHigh 2 0 1 3 0"}));

    effects.clear();
    s->run(5); // at rest: nothing more
    EXPECT_TRUE(effects.calls().empty());
    EXPECT_EQ(sounds.namesOf("playSound").size(), 1u);
}

TEST_F(FallingBlocksTest, AFallingTileMistsEveryOtherCell)
{
    auto s = scenario(R"(
        g
        #
        .
        .
        .
        .
        #
        .
    )");
    s->at(0, fallingBlocksBreakAt(0, 1));
    s->run(3); // shakes twice
    effects.clear();
    s->run(5); // falls from row 0 to row 5 with counters 2, 3, 4, 5, 6 before each step
    // The mist rises from the cell left behind when the carried counter was odd.
    EXPECT_EQ(effects.callsOf("spawnTileMistHigh"),
        (std::vector<std::string> {"spawnTileMistHigh 9 0 0 1 0", "spawnTileMistHigh 9 0 0 3 0"}));
    EXPECT_EQ(s->picture(), asciiPicture(".\n.\n.\n.\n.\ng\n#\n."));
}

TEST_F(FallingBlocksTest, AColumnFallsAsOneAfterOnlyItsBottomTileHasShaken)
{
    auto s = scenario(R"(
        ...
        .r.
        .r.
        .r.
        .#.
        ...
        ...
        ###
        ...
    )");
    s->at(0, fallingBlocksBreakAt(1, 4));
    s->run(13); // ticks 1 to 12 shake the bottom tile only
    EXPECT_EQ(effects.callsOf("spawnTileChunks").size(), 12u);
    for (const auto& line : effects.callsOf("spawnTileChunks"))
        EXPECT_EQ(line, "spawnTileChunks 3 1 3 4");
    EXPECT_EQ(s->map().tileAt(1, 1).fallCounter, 0);
    EXPECT_EQ(s->map().tileAt(1, 2).fallCounter, 0);

    s->run(1); // the bottom tile falls and pulls the two above along in the same tick
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        ...
        .r.
        .r.
        .r.
        ...
        ...
        ###
        ...
    )"));
    s->run(2); // and the column keeps falling together until it lands
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        ...
        ...
        ...
        .r.
        .r.
        .r.
        ###
        ...
    )"));
    const std::string landed = s->picture();
    s->run(3);
    EXPECT_EQ(s->picture(), landed);
    // Only the bottom tile fell far enough to count ticks; rock lands with "blockfall".
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"blockfall"});

    // A tile in the region's top row is not pulled along: it stays and shakes on its own.
    auto top = scenario(".r.\n.r.\n.#.\n...\n...\n###\n...");
    top->at(0, fallingBlocksBreakAt(1, 2));
    top->run(14);
    EXPECT_EQ(top->picture(), asciiPicture(".r.\n...\n.r.\n...\n...\n###\n..."));
    EXPECT_EQ(top->map().tileAt(1, 0).fallCounter, 0);
    top->run(1);
    EXPECT_EQ(top->map().tileAt(1, 0).fallCounter, 1);
}

TEST_F(FallingBlocksTest, ATileWhoseCellATileFellOutOfLastTickFallsWithoutShaking)
{
    auto s = scenario(".r.\n...\n...\n###");
    s->map().activityAt(1, 0).fellOut = 1; // becomes the previous tick's record at the next tick
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture("...\n.r.\n...\n###"));
    EXPECT_TRUE(effects.callsOf("spawnTileChunks").empty());
}

TEST_F(FallingBlocksTest, NothingFallsIntoTheBottomRowOfTheActiveRegion)
{
    // The region ends at row 2: the tile falls into row 1 and no further, and lands there.
    auto s = scenario(".s.\n...\n...\n...\n###");
    s->setRegion(0, 2, 0, 2);
    s->run(20);
    EXPECT_EQ(s->picture(), asciiPicture("...\n.s.\n...\n...\n###"));
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"step_sand"});

    // A tile on the row just above the region's bottom row does not even shake.
    effects.clear();
    auto low = scenario("...\n.s.\n...\n...\n###");
    low->setRegion(0, 2, 0, 2);
    low->run(20);
    EXPECT_EQ(low->picture(), asciiPicture("...\n.s.\n...\n...\n###"));
    EXPECT_EQ(low->map().tileAt(1, 1).fallCounter, 0);
    EXPECT_TRUE(effects.calls().empty());
}

TEST_F(FallingBlocksTest, ATileThatLandsOnAMinerStopsAndPlaysItsLandingOnce)
{
    auto s = scenario(R"(
        .s.
        .#.
        ...
        .@.
        ###
    )");
    s->at(0, fallingBlocksBreakAt(1, 1));
    s->run(20);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ...
        ...
        .s.
        .@.
        ###
    )"));
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"step_sand"});
    EXPECT_EQ(effects.callsOf("spawnFrontEffect").size(), 1u);
}

TEST_F(FallingBlocksTest, LandingSoundAndDustFollowMaterialSidesAndTheTileBelow)
{
    struct Case
    {
        const char* picture;
        const char* sound;
        const char* dust; // null: no dust
    };
    // Each tile lands in row 2, on row 3: dirt stands taller than the falling tiles, which raises
    // the dust onto its top; the set-off block stands as high as they do.
    const Case cases[] = {
        {".s.\n.#.\n...\n###\n...", "step_sand", "spawnFrontEffect 1 2 block_dust_center 0 0 -6"},
        {".r.\n.#.\n...\n###\n...", "blockfall", "spawnFrontEffect 1 2 block_dust_center 0 0 -6"},
        {".s.\n.#.\n...\n.f.\n...", "step_sand", "spawnFrontEffect 1 2 block_dust_center 0 0 0"},
        // Something beside on the left only blows the dust right, on the right only left; both: none.
        {".s.\n.#.\n#..\n.f.\n...", "step_sand", "spawnFrontEffect 1 2 block_dust_right 0 0 0"},
        {".s.\n.#.\n..#\n.f.\n...", "step_sand", "spawnFrontEffect 1 2 block_dust_left 0 0 0"},
        {".s.\n.#.\n#.#\n.f.\n...", "step_sand", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        sounds.clear();
        effects.clear();
        auto s = scenario(c.picture);
        s->at(0, fallingBlocksBreakAt(1, 1));
        s->run(20);
        EXPECT_NE(s->map().tileAt(1, 2).type, 0) << "landed in row 2";
        EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {c.sound});
        const auto dust = effects.callsOf("spawnFrontEffect");
        if (c.dust) {
            EXPECT_EQ(dust, std::vector<std::string> {c.dust});
        } else {
            EXPECT_TRUE(dust.empty());
        }
    }
}

TEST_F(FallingBlocksTest, ATriggerOnlyTileHangsUntilSetOff)
{
    auto s = scenario(R"(
        .h.
        ...
        ...
        ###
    )");
    s->run(10);
    EXPECT_EQ(s->picture(), asciiPicture(".h.\n...\n...\n###"));
    EXPECT_TRUE(effects.calls().empty()) << "not even shaking";

    s->at(10, flag(1, 0, TileFlag::Triggered));
    s->run(3); // set off after tick 10; shakes in ticks 11 and 12
    EXPECT_EQ(s->picture(), asciiPicture(".h.\n...\n...\n###"));
    EXPECT_EQ(effects.callsOf("spawnTileChunks").size(), 2u);
    s->run(2);
    EXPECT_EQ(s->picture(), asciiPicture("...\n...\n.h.\n###"));
}

TEST_F(FallingBlocksTest, AStompSendsAnUnsupportedTileDownInTheSameTick)
{
    // Rock waits 12 ticks unstomped; its stomp also mists.
    auto s = scenario(".r.\n.#.\n...\n.#.\n...");
    s->at(0, fallingBlocksBreakAt(1, 1)).at(1, stomp(1, 0));
    s->run(2);
    EXPECT_EQ(s->picture(), asciiPicture("...\n.r.\n...\n.#.\n..."));
    EXPECT_EQ(effects.callsOf("spawnTileMistHigh").front(), "spawnTileMistHigh 3 0 1 0 4");
    EXPECT_EQ(s->results(), (std::vector<int> {1, 0}));
    // The stomp counted the whole delay as shaken, so the tile goes on falling a cell a tick.
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture("...\n...\n.r.\n.#.\n..."));

    // A supported tile is only set off by the stomp (no mist without the flag).
    effects.clear();
    auto held = scenario(".s.\n.#.\n...\n###");
    held->at(0, stomp(1, 0));
    held->run(5);
    EXPECT_EQ(held->picture(), asciiPicture(".s.\n.#.\n...\n###"));
    EXPECT_NE(held->map().tileAt(1, 0).flags & TileFlag::Triggered, 0);
    EXPECT_TRUE(effects.callsOf("spawnTileMistHigh").empty());
}

TEST_F(FallingBlocksTest, ADirectStompNeedsTheMinerOnTheTile)
{
    struct Case
    {
        const char* picture;
        TileStimulus stimulus;
        const char* after;
        int answer;
    };
    const Case cases[] = {
        {".@.\n.d.\n...\n###", stomp(1, 1), ".@.\n...\n.d.\n###", 0},
        {"@..\n.d.\n...\n###", stomp(1, 1), "@..\n.d.\n...\n###", 1},
        // The miner on the tile but a stomp without effects (not the miner's own).
        {".@.\n.d.\n...\n###", trigger(1, 1, TileTrigger::Stomp, {0, 0, 0}), ".@.\n.d.\n...\n###", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto s = scenario(c.picture);
        s->at(0, c.stimulus);
        s->run(1);
        EXPECT_EQ(s->picture(), asciiPicture(c.after));
        EXPECT_EQ(s->results(), std::vector<int> {c.answer});
    }
}

TEST_F(FallingBlocksTest, ABridgeHoldsWhileBothSidesStandAndAConnectorWhileOneDoes)
{
    auto s = scenario(R"(
        #b#.#c#
        .......
        .......
        #######
        .......
    )");
    s->run(1);
    const TileMap& map = s->map();
    for (int col : {1, 5}) {
        EXPECT_EQ(map.tileAt(col, 0).image, 2) << col;
        EXPECT_EQ(map.tileAt(col, 0).blendImage, 3) << col;
    }
    // One side of each goes.
    s->at(1, fallingBlocksBreakAt(2, 0)).at(1, fallingBlocksBreakAt(6, 0));
    s->run(1);
    s->run(1);
    EXPECT_EQ(map.tileAt(1, 0).image, 0);
    EXPECT_EQ(map.tileAt(1, 0).blendImage, 1);
    EXPECT_EQ(map.tileAt(5, 0).image, 2) << "a connector needs one side";
    s->run(11); // the bridge shakes for its delay of 12 from tick 2 on
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        #b..#c.
        .......
        .......
        #######
        .......
    )"));
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        #...#c.
        .b.....
        .......
        #######
        .......
    )"));
    s->run(3);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        #...#c.
        .......
        .b.....
        #######
        .......
    )"));
    EXPECT_EQ(sounds.namesOf("playSound").size(), 1u) << "the bridge lands once";
}

TEST_F(FallingBlocksTest, AStompByAMinerOnABridgeDropsItWhateverHoldsIt)
{
    auto s = scenario(R"(
        .@.
        #b#
        ...
        ###
    )");
    s->run(1);
    s->at(1, stomp(1, 1));
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture(".@.\n#.#\n.b.\n###"));
    EXPECT_EQ(s->results(), std::vector<int> {1});

    // Without the miner on it, a stomp leaves a held bridge where it is.
    auto away = scenario("@..\n#b#\n...\n###");
    away->at(1, stomp(1, 1));
    away->run(4);
    EXPECT_EQ(away->picture(), asciiPicture("@..\n#b#\n...\n###"));
}

TEST_F(FallingBlocksTest, APlacedBridgeTakesTheLookItsNeighboursGive)
{
    auto s = scenario("#.#...\n######");
    TileMap& map = s->map();
    const uint16_t bridge = tileTypeByName("bridge");
    map.tileDataAt(1, 0).image = 7; // whatever the cell held is reset
    map.placeTile(1, 0, bridge);
    EXPECT_EQ(map.tileAt(1, 0).image, 2);
    EXPECT_EQ(map.tileAt(1, 0).blendImage, 3);
    map.placeTile(5, 0, bridge); // one side outside the map, the other empty
    EXPECT_EQ(map.tileAt(5, 0).image, 0);
    EXPECT_EQ(map.tileAt(5, 0).blendImage, 1);
    map.placeTile(4, 0, bridge); // dirt is two away; the bridge just placed counts as a side
    EXPECT_EQ(map.tileAt(4, 0).image, 0);
    map.placeTile(3, 0, bridge); // the dirt at 2 and the bridge at 4
    EXPECT_EQ(map.tileAt(3, 0).image, 2);
    EXPECT_EQ(map.tileAt(3, 0).blendImage, 3);
}
