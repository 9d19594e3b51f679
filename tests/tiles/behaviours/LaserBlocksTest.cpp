// Lasers and generators played out tick by tick: the beam in each direction with its sparks,
// segments, damage and chunks, a beam off the map, relays, the firing laser held in place, and the
// generator's powering, wear and break.
#include "support/TileScenarioTest.h"
#include "tiles/BlockBases.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

#define LASER(name, guid, think)                                                                                       \
    "\"" name "\": {\"BlockGUID\": " #guid ", \"Actions\": {\"think\": \"" think "\"},"                                \
    "  \"Reactions\": {\"activate\": \"laser_charge\", \"push\": \"laser_push\", \"stomp\": \"laser_stomp\","          \
    "                  \"fall\": \"laser_fall\", \"occupied\": \"core_occupied\", \"damage\": \"core_damage\","        \
    "                  \"break_tile\": \"core_break\"}},"

// '#' dirt takes damage and breaks; 'g' is a glass pane the beam passes (its damage reaction lets
// it in); lasers face by their letter; 'G' wears out, 'I' never does.
constexpr const char* kLaserBlocksDefs = "{" LASER("laser_r", 1, "laser_think_right") LASER(
    "laser_l", 2, "laser_think_left") LASER("laser_d", 3, "laser_think_down") LASER("laser_u", 4, "laser_think_up") R"(
  "dirt": {"BlockGUID": 5, "Reactions": {"occupied": "core_occupied", "damage": "core_damage",
                                          "break_tile": "core_break"}},
  "glass": {"BlockGUID": 6, "Reactions": {"occupied": "core_occupied", "damage": "impact_truss"}},
  "gen": {"BlockGUID": 7, "Actions": {"think": "generator_think"},
          "Reactions": {"fall": "fall_slow", "occupied": "core_occupied", "break_tile": "core_break"}},
  "gen_inf": {"BlockGUID": 8, "Actions": {"think": "generator_think_inf"},
              "Reactions": {"fall": "fall_slow", "occupied": "core_occupied", "break_tile": "core_break"}}
})";
#undef LASER

TileLegend laserBlocksLegend()
{
    TileLegend symbols;
    symbols.add('R', "laser_r").add('L', "laser_l").add('D', "laser_d").add('U', "laser_u");
    symbols.add('#', "dirt").add('g', "glass").add('G', "gen").add('I', "gen_inf");
    return symbols;
}

TileStimulus charge(int col, int row, int amount = 12)
{
    return trigger(col, row, TileTrigger::Activate, {amount, 0, 0});
}

class LaserBlocksTest : public TileScenarioTest
{
protected:
    LaserBlocksTest()
        : TileScenarioTest(kLaserBlocksDefs, laserBlocksLegend())
    {
    }
};

} // namespace

TEST_F(LaserBlocksTest, ABeamRunsThroughFreeCellsAndHitsTheFirstTileAtTheMiddleOfItsNearEdge)
{
    struct Case
    {
        const char* picture;
        int laserCol, laserRow;
        std::vector<std::string> effects; // of the first firing tick
    };
    const Case cases[] = {
        {"..R", 2, 0, {"spawnSparks 96 16 2 ff7fb0ff 0"}}, // facing off the map: the muzzle only
        {"R.#", 0, 0,
            {"spawnSparks 32 16 2 ff7fb0ff 0", "spawnEffect 97 1 0 0 0.5 10", "spawnTileChunks 5 2 0 1",
                "spawnSparks 64 16 1 ff7fb0ff 0"}},
        {"#.L", 2, 0,
            {"spawnSparks 64 16 1 ff7fb0ff 0", "spawnEffect 97 1 0 0 -0.5 10", "spawnTileChunks 5 0 0 2",
                "spawnSparks 32 16 2 ff7fb0ff 0"}},
        {"D\n.\n#", 0, 0,
            {"spawnSparks 16 32 4 ff7fb0ff 0", "spawnEffect 96 0 1 0.5 0 10", "spawnTileChunks 5 0 2 3",
                "spawnSparks 16 64 3 ff7fb0ff 0"}},
        {"#\n.\nU", 0, 2,
            {"spawnSparks 16 64 3 ff7fb0ff 0", "spawnEffect 96 0 1 -0.5 0 10", "spawnTileChunks 5 0 0 4",
                "spawnSparks 16 32 4 ff7fb0ff 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto s = scenario(c.picture);
        s->at(0, charge(c.laserCol, c.laserRow));
        s->run(1);
        effects.clear();
        sounds.clear();
        s->run(1);
        EXPECT_EQ(s->map().tileAt(c.laserCol, c.laserRow).state2, 11); // one charge spent per firing tick
        ASSERT_EQ(sounds.namesOf("sustainSound"), std::vector<std::string> {"laser_loop"});
        EXPECT_EQ(sounds.callsOf("sustainSound").at(0).values, (std::vector<float> {20.0f, 1.0f, 0.0f}));
        EXPECT_EQ(effects.calls(), c.effects);
        for (int row = 0; row < s->map().height(); ++row) {
            for (int col = 0; col < s->map().width(); ++col) {
                if (s->map().tileAt(col, row).type == tileTypeByName("dirt")) {
                    EXPECT_EQ(s->map().tileAt(col, row).health, kTileHealthFull - 0x5555);
                }
            }
        }
    }
}

TEST_F(LaserBlocksTest, ABeamBreaksDirtOnItsThirdTickAndThenReachesFurther)
{
    auto s = scenario("R#.#");
    s->at(0, charge(0, 0));
    s->run(4); // fires on ticks 1, 2 and 3: the third hit breaks the dirt
    EXPECT_EQ(s->picture(), asciiPicture("R..#"));
    EXPECT_EQ(effects.callsOf("spawnTileChunks").size(), 3u); // the dirt answers its activation with 0
    effects.clear();
    s->run(1);
    EXPECT_EQ(effects.callsOf("spawnEffect"),
        (std::vector<std::string> {"spawnEffect 97 1 0 0 0.5 10", "spawnEffect 97 2 0 0 0.5 10"}));
    EXPECT_EQ(s->map().tileAt(3, 0).health, kTileHealthFull - 0x5555);
}

TEST_F(LaserBlocksTest, ABeamPassesATileThatLetsItInAndChargesTheLaserItEndsOn)
{
    auto s = scenario("RgD\n...\n..#");
    s->at(0, charge(0, 0, 1));
    s->run(1); // both lasers, unsupported, shake
    effects.clear();
    s->run(1);
    // The glass took no damage; the second laser, charged to 12 by the beam, fired in the same
    // tick as it thinks after the first. Only the dirt threw chunks.
    EXPECT_EQ(s->map().tileAt(1, 0).health, kTileHealthFull);
    EXPECT_EQ(s->map().tileAt(0, 0).state2, 0);
    EXPECT_EQ(s->map().tileAt(2, 0).state2, 11);
    EXPECT_EQ(effects.callsOf("spawnTileChunks"), std::vector<std::string> {"spawnTileChunks 5 2 2 3"});
    EXPECT_EQ(effects.callsOf("spawnEffect").at(0), "spawnEffect 97 1 0 0 0.5 10");
    EXPECT_EQ(s->map().tileAt(2, 2).health, kTileHealthFull - 0x5555);
    s->run(1); // the relay goes on firing on its own charge
    EXPECT_EQ(s->map().tileAt(2, 2).health, kTileHealthFull - 2 * 0x5555);
    EXPECT_EQ(s->map().tileAt(2, 0).state2, 10);
}

TEST_F(LaserBlocksTest, AFiringLaserIsNeitherPushedNorStompedDownButAnUnchargedOneIs)
{
    auto s = scenario(R"(
        L....R
        ###...
        ......
    )");
    s->at(0, charge(0, 0, 3)).at(0, charge(5, 0, 3));
    s->at(1, push(0, 0, 5, TileDir::Right)).at(1, stomp(5, 0));
    s->at(4, push(0, 0, 5, TileDir::Right)).at(4, stomp(5, 0));
    s->run(4); // fire on ticks 1 to 3
    EXPECT_EQ(s->results(), (std::vector<int> {1, 1, Block::kNothing, Block::kNothing}));
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        L....R
        ###...
        ......
    )"));
    EXPECT_EQ(s->map().tileAt(0, 0).state2, 0);
    s->run(1); // charge spent: the push moves it and the stomp sends it down
    EXPECT_EQ(s->results().at(4), Block::kDamaged);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        .L....
        ###..R
        ......
    )"));
}

TEST_F(LaserBlocksTest, ALimitedGeneratorShowsItsWearAndBreaksOnItsTwentyFirstPoweringTick)
{
    auto s = scenario("GR.\n###");
    std::vector<int> images;
    for (int tick = 0; tick < 21; ++tick) {
        s->run(1);
        if (tick < 20) {
            images.push_back(s->map().tileAt(0, 0).image);
            EXPECT_EQ(s->map().tileAt(0, 0).state2, 6);
        }
    }
    std::vector<int> expected(11, 2);
    expected.insert(expected.end(), 5, 1);
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(images, expected);
    EXPECT_EQ(s->picture(), asciiPicture(".R.\n###"));
    EXPECT_EQ(s->map().tileAt(0, 0), TileCell {});
    const auto played = sounds.namesOf("playSound");
    EXPECT_EQ(std::count(played.begin(), played.end(), "generator_loop"), 21);
    // The laser was renewed to 12 on every tick and fired its first shot on the tick after.
    EXPECT_EQ(s->map().tileAt(1, 0).state2, 11);
}

TEST_F(LaserBlocksTest, AGeneratorWithNothingToPowerFallsAndAnUnlimitedOneNeverWears)
{
    auto s = scenario("G.I\n..R\n..#");
    s->run(30);
    EXPECT_EQ(s->map().tileAt(2, 0).state, 0);
    EXPECT_EQ(s->map().tileAt(2, 0).image, 2);
    EXPECT_EQ(s->map().tileAt(2, 0).state2, 0); // the unlimited generator gives charge 0
    // Nothing falls into the bottom row of the active region.
    EXPECT_EQ(s->map().tileAt(0, 1).type, tileTypeByName("gen"));
    EXPECT_EQ(s->map().tileAt(0, 1).image, 2);
    EXPECT_EQ(s->map().tileAt(0, 1).state2, 0);
}
