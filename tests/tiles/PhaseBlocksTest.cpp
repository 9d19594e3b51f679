// Phase blocks: the kind picked by the placed image, solid or open by the colour's stage-local
// flag, the shared health pool that flips the flag, the corrections of a bad flag, the light of a
// block turning solid, the spawner left by a broken block, and the pools starting full for every
// stage so that a replay plays the same in a fresh process.
#include "tiles/PhaseBlocks.h"

#include "core/NameHash.h"
#include "objects/kinds/LightTileWatcher.h"
#include "script/NamedFlags.h"
#include "support/RecordingTileWorld.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenarioTest.h"
#include "tiles/BlockBases.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string colourDef(const char* colour, int type)
{
    const std::string c = colour;
    return "\"" + c + "\": {\"BlockGUID\": " + std::to_string(type)
        + ", \"Actions\": {\"postInit\": \"phase_postinit\", \"onLoad\": \"phase_passable_onLoad_" + c
        + "\", \"think\": \"phase_passable_think_" + c + "\"}, \"Reactions\": {\"occupied\": \"phase_passable_occupied_"
        + c + "\", \"damage\": \"phase_passable_damage_" + c
        + "\", \"impact\": \"impact_default\", \"break_tile\": \"phase_break\"}}";
}

std::string definitions()
{
    return "{" + colourDef("red", 1) + ", " + colourDef("blue", 2) + ", " + colourDef("green", 3)
        + R"(, "dirt": {"BlockGUID": 4, "Reactions": {"occupied": "core_occupied"}}})";
}

TileLegend phaseBlocksLegend()
{
    TileLegend symbols;
    symbols.add('r', "red").add('b', "blue").add('g', "green").add('#', "dirt");
    return symbols;
}

uint32_t flagHash(const char* name) { return NameHash(name).value; }

// Gives the block at the cell the kind its image picks, as placing it would: image 0 makes a
// block solid while the flag is 1, any other image while it is 0.
void pickKind(TileMap& map, int col, int row, uint8_t image)
{
    map.tileDataAt(col, row).image = image;
    (void)tileAct(map, col, row, TilePhase::PostInit);
}

// The images of a row, one digit a cell.
std::string images(const TileMap& map, int row)
{
    std::string out;
    for (int col = 0; col < map.width(); ++col)
        out += char('0' + map.tileAt(col, row).image);
    return out;
}

// The light watchers a world has made and not yet let in.
std::vector<const LightTileWatcher*> pendingLights(const World& world)
{
    std::vector<const LightTileWatcher*> out;
    for (const ObjectEntry& entry : world.objects().pending()) {
        if (entry.type == kObjectLightTileWatcher)
            out.push_back(dynamic_cast<const LightTileWatcher*>(entry.object.get()));
    }
    return out;
}

class PhaseBlocksTest : public TileScenarioTest
{
protected:
    PhaseBlocksTest()
        : TileScenarioTest(definitions(), phaseBlocksLegend())
    {
    }
};

} // namespace

TEST_F(PhaseBlocksTest, TheImageABlockIsPlacedWithPicksWhichFlagValueMakesItSolid)
{
    auto s = scenario("rr\n##");
    TileMap& map = s->map();
    pickKind(map, 0, 0, 0);
    pickKind(map, 1, 0, 2);
    EXPECT_EQ(map.tileAt(0, 0).state, 1);
    EXPECT_EQ(map.tileAt(1, 0).state, 0);

    s->run(1); // "phase_red" is 0: the second block is solid, the first open
    EXPECT_EQ(images(map, 0), "01");
    EXPECT_EQ(map.tileAt(1, 0).blendImage, 1);
    EXPECT_FALSE(map.isOccupied(0, 0, OccupancyQuery::Characters, TileDir::Right));
    EXPECT_TRUE(map.isOccupied(1, 0, OccupancyQuery::Characters, TileDir::Right));
    EXPECT_TRUE(pendingLights(s->world()).empty()) << "a block solid from the start was lit at load";

    setNamedFlag(&s->world(), "%phase_red", 1);
    s->run(1);
    EXPECT_EQ(images(map, 0), "10");
    EXPECT_TRUE(map.isOccupied(0, 0, OccupancyQuery::ObjectsAndTiles, TileDir::None));
    EXPECT_FALSE(map.isOccupied(1, 0, OccupancyQuery::ObjectsAndTiles, TileDir::None));
    EXPECT_EQ(map.tileAt(1, 0).health, kTileHealthFull);
    // The block that has just turned solid carries a red light on its middle.
    const auto lights = pendingLights(s->world());
    ASSERT_EQ(lights.size(), 1u);
    ASSERT_NE(lights[0], nullptr);
    EXPECT_EQ(lights[0]->col, 0);
    EXPECT_EQ(lights[0]->row, 0);
    EXPECT_EQ(lights[0]->light.x, 16.0f);
    EXPECT_EQ(lights[0]->light.y, 16.0f);
    EXPECT_EQ(lights[0]->light.height, 12.0f);
    EXPECT_EQ(lights[0]->light.red, 900);
    EXPECT_EQ(lights[0]->light.green, 280);
    EXPECT_EQ(lights[0]->light.blue, 280);
    EXPECT_EQ(lights[0]->light.radius, 110);

    s->run(3); // staying solid lights nothing more
    EXPECT_EQ(pendingLights(s->world()).size(), 1u);
}

TEST_F(PhaseBlocksTest, EachColourHasItsOwnFlagAndLight)
{
    struct Case
    {
        const char* picture;
        const char* flag;
        int red, green, blue;
    };
    const Case cases[] = {
        {"r", "%phase_red", 900, 280, 280},
        {"b", "%phase_blue", 280, 280, 900},
        {"g", "%phase_green", 280, 900, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        auto s = scenario(std::string(c.picture) + "." + c.picture + "\n...");
        pickKind(s->map(), 0, 0, 0);
        pickKind(s->map(), 2, 0, 0);
        s->run(1);
        EXPECT_EQ(s->map().tileAt(0, 0).image, 0);
        setNamedFlag(&s->world(), c.flag, 1);
        s->run(1);
        EXPECT_EQ(s->map().tileAt(0, 0).image, 1);
        const auto lights = pendingLights(s->world());
        ASSERT_EQ(lights.size(), 2u);
        EXPECT_EQ(lights[1]->light.x, 16.0f + 64.0f);
        EXPECT_EQ(lights[1]->light.red, c.red);
        EXPECT_EQ(lights[1]->light.green, c.green);
        EXPECT_EQ(lights[1]->light.blue, c.blue);
        setNamedFlag(&s->world(), c.flag, 0);
    }
}

TEST_F(PhaseBlocksTest, AFlagOtherThanZeroOrOneIsSetBackToZeroByTheNextThink)
{
    auto s = scenario("r\n#");
    pickKind(s->map(), 0, 0, 2); // solid while the flag is 0
    s->world().setLocalFlag(flagHash("phase_red"), 5);
    s->run(1);
    EXPECT_EQ(getNamedFlag(&s->world(), "%phase_red"), 0);
    EXPECT_EQ(s->map().tileAt(0, 0).image, 1);
}

TEST_F(PhaseBlocksTest, SolidBlocksOfAColourShareOneHealthPoolThatFlipsTheFlag)
{
    struct Case
    {
        int32_t damage;
        std::vector<int> answers;
        uint16_t poolAfter;
        int32_t flagAfter;
    };
    const Case cases[] = {
        {30000, {2, 2, 3}, 65535, 1}, // 35535 and 5535 left, then the flip refills the pool
        {100000, {3}, 65535, 1}, // counts as 65535, which the pool never exceeds
        {65534, {2, 3}, 65535, 1},
        {0, {2}, 65535, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        auto s = scenario("bb\n##");
        pickKind(s->map(), 0, 0, 2); // both solid while "phase_blue" is 0
        pickKind(s->map(), 1, 0, 2);
        s->run(1);
        // The hits alternate between the two blocks: the pool is the colour's, not the block's.
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            s->at(1, trigger(int(i % 2), 0, TileTrigger::Damage, {c.damage, 0, 0}));
        s->run(1);
        EXPECT_EQ(s->results(), c.answers);
        EXPECT_EQ(phaseHealth(s->map(), PhaseColour::Blue), c.poolAfter);
        EXPECT_EQ(phaseHealth(s->map(), PhaseColour::Red), kPhaseHealthFull);
        EXPECT_EQ(s->world().localFlag(flagHash("phase_blue")), c.flagAfter);
    }
}

TEST_F(PhaseBlocksTest, AHitShowsOnEverySolidBlockOfTheColourAndOpenBlocksTakeNone)
{
    auto s = scenario("bbb\n###");
    pickKind(s->map(), 0, 0, 2);
    pickKind(s->map(), 1, 0, 2);
    pickKind(s->map(), 2, 0, 0); // open while the flag is 0
    s->run(1);
    s->at(1, trigger(0, 0, TileTrigger::Damage, {30000, 0, 0}));
    s->at(1, trigger(2, 0, TileTrigger::Damage, {30000, 0, 0}));
    s->run(2);
    EXPECT_EQ(s->results(), (std::vector<int> {2, 0}));
    EXPECT_EQ(phaseHealth(s->map(), PhaseColour::Blue), 35535);
    EXPECT_EQ(s->map().tileAt(0, 0).health, 35535);
    EXPECT_EQ(s->map().tileAt(1, 0).health, 35535) << "the block that was not hit shows the pool too";
    EXPECT_EQ(s->map().tileAt(2, 0).health, kTileHealthFull);
}

TEST_F(PhaseBlocksTest, DiggingFlipsAColourAndTheBlocksSwapOnTheirNextThink)
{
    auto s = scenario(R"(
        rrrr
        ####
    )");
    for (int col = 0; col < 4; ++col)
        pickKind(s->map(), col, 0, col % 2 == 0 ? 0 : 2);
    s->run(1);
    EXPECT_EQ(images(s->map(), 0), "0101");
    // Dig blows of power 8 on a solid block: 8 x 2047 a blow, so the fifth empties the pool.
    s->repeat(1, 5, impact(1, 0, 8, TileDir::Down));
    s->run(5);
    EXPECT_EQ(s->results(), (std::vector<int> {2, 2, 2, 2, 3}));
    EXPECT_EQ(images(s->map(), 0), "0101") << "the flip shows at the next think";
    EXPECT_EQ(getNamedFlag(&s->world(), "%phase_red"), 1);
    s->run(1);
    EXPECT_EQ(images(s->map(), 0), "1010");
    EXPECT_EQ(s->map().tileAt(0, 0).health, kTileHealthFull);
    // The blocks that just turned solid got a light each.
    EXPECT_EQ(pendingLights(s->world()).size(), 2u);

    // A script flipping the flag back swaps them again.
    setNamedFlag(&s->world(), "%phase_red", 0);
    s->run(1);
    EXPECT_EQ(images(s->map(), 0), "0101");
}

TEST_F(PhaseBlocksTest, LoadingLightsTheBlocksSolidUnderTheFlagAsStored)
{
    auto s = scenario("rrr\n###");
    pickKind(s->map(), 0, 0, 0); // phase byte 1
    pickKind(s->map(), 1, 0, 2); // phase byte 0
    pickKind(s->map(), 2, 0, 0);
    s->world().setLocalFlag(flagHash("phase_red"), 1);
    for (int col = 0; col < 3; ++col)
        (void)tileAct(s->map(), col, 0, TilePhase::OnLoad);
    const auto lights = pendingLights(s->world());
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0]->col, 0);
    EXPECT_EQ(lights[1]->col, 2);
    EXPECT_EQ(images(s->map(), 0), "020") << "the look waits for the first think";

    // A stored value outside 0 and 1 lights nothing and is not corrected by the load.
    auto odd = scenario("r\n#");
    pickKind(odd->map(), 0, 0, 0);
    odd->world().setLocalFlag(flagHash("phase_red"), 7);
    (void)tileAct(odd->map(), 0, 0, TilePhase::OnLoad);
    EXPECT_TRUE(pendingLights(odd->world()).empty());
    EXPECT_EQ(odd->world().localFlag(flagHash("phase_red")), 7);
}

TEST_F(PhaseBlocksTest, ABrokenBlockLeavesABlockSpawnerInItsCell)
{
    TileMap map = tileMapFromAscii(".r.\n###", phaseBlocksLegend());
    RecordingTileWorld world;
    map.setWorld(&world);
    map.setEffects(&effects);
    map.tileDataAt(1, 0).image = 1;
    BlockReactionArgs push {0, TileDir::Right, 0};
    EXPECT_EQ(tileReact(map, 1, 0, TileTrigger::BreakTile, push), Block::kHandled);
    EXPECT_EQ(world.spawned, std::vector<std::string> {"object 65 at 1,0"});
    EXPECT_EQ(map.tileAt(1, 0).type, 0);
    EXPECT_EQ(effects.calls(), (std::vector<std::string> {"spawnTileMist 1 1 1 0 1", "spawnTileCrumble 1 1 1 0 1"}));
}

TEST_F(PhaseBlocksTest, ThePoolsBelongToTheStageAndEveryNewStageStartsWithThemFull)
{
    auto worn = scenario("bb\n##");
    pickKind(worn->map(), 0, 0, 2);
    worn->run(1);
    worn->at(1, trigger(0, 0, TileTrigger::Damage, {30000, 0, 0}));
    worn->run(1);
    ASSERT_EQ(phaseHealth(worn->map(), PhaseColour::Blue), 35535);

    // Another stage played meanwhile wears its own pool, not this one.
    auto other = scenario("bb\n##");
    pickKind(other->map(), 0, 0, 2);
    other->run(1);
    EXPECT_EQ(phaseHealth(other->map(), PhaseColour::Blue), kPhaseHealthFull);
    EXPECT_EQ(other->map().tileAt(0, 0).health, kTileHealthFull) << "a solid block shows its own stage's pool";

    // A copy (a checkpoint) keeps the wear; a map made anew, or one that loads a level, starts full.
    const TileMap copy = worn->map();
    EXPECT_EQ(copy.stageState().phaseHealth()[PhaseColour::Blue], 35535);
    TileMap reloaded = worn->map();
    ASSERT_TRUE(reloaded.load(worn->map().save(), 0, TileMap::OnLoad::Skip));
    EXPECT_EQ(reloaded.stageState().phaseHealth()[PhaseColour::Blue], kPhaseHealthFull);
    EXPECT_EQ(TileMap(2, 2).stageState().phaseHealth()[PhaseColour::Blue], kPhaseHealthFull);
}

TEST_F(PhaseBlocksTest, TheSameInputGivesTheSameStageAfterEarlierPlay)
{
    // A stage played twice in one process, with the second run starting after the first left
    // the pool worn, ends the same as it does from a fresh start.
    auto play = [this] {
        auto s = scenario("bbb\n###");
        for (int col = 0; col < 3; ++col)
            pickKind(s->map(), col, 0, 2);
        s->repeat(1, 3, impact(1, 0, 8, TileDir::Down));
        s->run(6);
        EXPECT_LT(phaseHealth(s->map(), PhaseColour::Blue), kPhaseHealthFull) << "the play leaves its pool worn";
        return std::make_pair(
            s->results(), images(s->map(), 0) + " " + std::to_string(getNamedFlag(&s->world(), "%phase_blue")));
    };
    const auto first = play();
    const auto second = play();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.first, (std::vector<int> {2, 2, 2}));
}
