// Roots and mushboom tiles: growth stages, growth held by a miner, damage beating a root back,
// what a root blocks, spreading, the spawner a broken root leaves, and mushbooms sprouting one at
// a time facing away from their tile.
#include "support/RecordingTileEffects.h"
#include "support/RecordingTileWorld.h"
#include "support/TileScenarioTest.h"
#include "tiles/BlockBases.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kRootsBlocksDefs = R"({
  "roots": {"BlockGUID": 1, "Actions": {"init": "roots_init", "think": "roots_think"},
            "Reactions": {"damage": "roots_damage", "break_tile": "roots_break", "occupied": "roots_occupied"}},
  "vine": {"BlockGUID": 2, "Actions": {"init": "roots_init", "think": "roots_think_grow"},
           "Reactions": {"damage": "roots_damage", "break_tile": "roots_break", "occupied": "roots_occupied"}},
  "mush": {"BlockGUID": 3, "Actions": {"think": "mushboom_think"}, "Reactions": {"occupied": "core_occupied"}},
  "rock": {"BlockGUID": 4, "Reactions": {"occupied": "core_occupied"}}
})";

TileLegend rootsBlocksLegend()
{
    return TileLegend().add('r', "roots").add('v', "vine").add('m', "mush").add('#', "rock");
}

class RootsBlocksTest : public TileScenarioTest
{
protected:
    RootsBlocksTest()
        : TileScenarioTest(kRootsBlocksDefs, rootsBlocksLegend())
    {
    }

    // A bare map whose world records the objects asked for.
    TileMap bareMap(const char* picture)
    {
        TileMap map = tileMapFromAscii(picture, rootsBlocksLegend());
        map.setWorld(&world);
        map.setEffects(&effects);
        return map;
    }

    RecordingTileWorld world;
};

} // namespace

TEST_F(RootsBlocksTest, TheImageShowsTheGrowthStage)
{
    auto s = scenario("r");
    const std::pair<uint8_t, uint8_t> cases[]
        = {{0, 0}, {62, 0}, {63, 1}, {125, 1}, {126, 2}, {188, 2}, {189, 3}, {255, 3}};
    for (const auto& [growth, stage] : cases) {
        TileCell& cell = s->map().tileDataAt(0, 0);
        cell.state = growth;
        cell.state2 = 2; // paused: the growth stays
        s->run(1);
        EXPECT_EQ(s->map().tileAt(0, 0).state, growth);
        EXPECT_EQ(s->map().tileAt(0, 0).image, stage) << int(growth);
        EXPECT_EQ(s->map().tileAt(0, 0).blendImage, stage) << int(growth);
    }
}

TEST_F(RootsBlocksTest, ARootGrowsAndATriggerRaisesItToTheNextStage)
{
    auto grown = scenario("r.\n##");
    grown->map().placeTile(0, 0, tileTypeByName("roots")); // planted at growth 64
    grown->at(0, flag(0, 0, TileFlag::Triggered));
    grown->run(2);
    // Tick 0: 64 + 16 + 1 + 1 = 82 (counter 1 read before its second step). Tick 1: counter 3,
    // 82 + 20 + 3 + 1 = 106, then the trigger lifts it to the next stage's start.
    EXPECT_EQ(grown->map().tileAt(0, 0).state, 127);
    EXPECT_EQ(grown->map().tileAt(0, 0).image, 2);
    EXPECT_EQ(effects.callsOf("spawnTileCrumble"), std::vector<std::string> {"spawnTileCrumble 1 1 0 0 0"});
}

TEST_F(RootsBlocksTest, ARootWithAMinerInItNeitherGrowsNorRisesButLosesItsTrigger)
{
    auto held = scenario(".@\nr#");
    held->map().placeTile(0, 1, tileTypeByName("roots"));
    held->at(0, moveMiner(0, 0, 1)).at(0, flag(0, 1, TileFlag::Triggered));
    held->run(3);
    EXPECT_EQ(held->map().tileAt(0, 1).flags & TileFlag::Triggered, 0);
    EXPECT_EQ(held->map().tileAt(0, 1).state, 82); // grew on tick 0 only
    EXPECT_TRUE(effects.callsOf("spawnTileCrumble").empty());
}

TEST_F(RootsBlocksTest, DamageBeatsARootBackAndARootBlocksOnlyFromItsSecondStage)
{
    TileMap map = bareMap("r");
    map.tileDataAt(0, 0).state = 100;
    EXPECT_EQ(tileReact(map, 0, 0, TileTrigger::Damage, {1, 0, 0}), Block::kDamaged);
    EXPECT_EQ(map.tileAt(0, 0).state, 37);
    EXPECT_EQ(map.tileAt(0, 0).state2, 5);
    EXPECT_EQ(map.activityAt(0, 0).damageFlash, 1);
    EXPECT_EQ(effects.calls(), std::vector<std::string> {"spawnTileMist 1 3 0 0 0"});
    EXPECT_EQ(tileReact(map, 0, 0, TileTrigger::Damage, {1, 0, 0}), Block::kDestroyed);
    EXPECT_EQ(map.tileAt(0, 0).state, 0);
    EXPECT_EQ(map.tileAt(0, 0).type, tileTypeByName("roots")); // beaten down, not removed
    // The first stage ends at growth 63 inclusive: that root drops to 0 too, one more is beaten
    // back to 1.
    struct Hit
    {
        uint8_t growth;
        int result;
        uint8_t after;
    };
    for (const Hit& hit : {Hit {63, Block::kDestroyed, 0}, Hit {64, Block::kDamaged, 1}}) {
        map.tileDataAt(0, 0).state = hit.growth;
        EXPECT_EQ(tileReact(map, 0, 0, TileTrigger::Damage, {1, 0, 0}), hit.result) << int(hit.growth);
        EXPECT_EQ(map.tileAt(0, 0).state, hit.after) << int(hit.growth);
    }

    struct Case
    {
        uint8_t growth;
        int32_t kind;
        bool occupied;
    };
    const Case cases[] = {{62, 2, false}, {62, 4, false}, {63, 1, false}, {63, 2, true}, {63, 4, true}, {255, 6, true}};
    for (const Case& c : cases) {
        map.tileDataAt(0, 0).state = c.growth;
        EXPECT_EQ(map.isOccupied(0, 0, c.kind, 0), c.occupied) << int(c.growth) << " kind " << c.kind;
    }
}

TEST_F(RootsBlocksTest, AGrowingRootAtFullGrowthSpreadsIntoAFreeNeighbour)
{
    auto blocked = scenario("###\n#v#\n###");
    blocked->map().tileDataAt(1, 1).state = 255;
    blocked->run(2);
    EXPECT_EQ(blocked->map().tileAt(1, 1).state, 255);

    auto open = scenario("v.\nr.");
    open->map().tileDataAt(0, 0).state = 255;
    open->map().tileDataAt(0, 1).state = 255;
    open->run(1);
    // Counter 1 mod 13 picks the second of the vine's two neighbours, below: a root stands
    // there, occupied, so the first (right) takes the new vine. The plain root never spreads.
    EXPECT_EQ(open->picture(), asciiPicture("vv\nr."));
    EXPECT_EQ(open->map().tileAt(0, 0).state, 127);
    EXPECT_GT(open->map().tileAt(1, 0).state, 64); // planted, then grew in the same pass
    EXPECT_EQ(open->map().tileAt(0, 1).state, 255);
}

TEST_F(RootsBlocksTest, ABrokenRootLeavesABlockSpawner)
{
    TileMap map = bareMap(".r");
    map.tileDataAt(1, 0).state = 200;
    EXPECT_EQ(tileReact(map, 1, 0, TileTrigger::BreakTile, {0, TileDir::Left, 0}), Block::kHandled);
    EXPECT_EQ(world.spawned, std::vector<std::string> {"object 65 at 1,0"});
    EXPECT_EQ(map.tileAt(1, 0), TileCell {});
    EXPECT_EQ(effects.calls(), (std::vector<std::string> {"spawnTileMist 1 0 1 0 2", "spawnTileCrumble 1 0 1 0 2"}));
}

TEST_F(RootsBlocksTest, AMushboomSproutsFacingAwayThenCoolsDown)
{
    TileMap map = bareMap(".m.");
    (void)tileAct(map, 1, 0, TilePhase::Think);
    EXPECT_EQ(world.spawned, std::vector<std::string> {"object 28 at 0,0"}); // mushboom_left
    EXPECT_EQ(map.tileAt(1, 0).state2, 1);
    EXPECT_EQ(map.tileAt(1, 0).state, 23); // set to 24, and one tick already run off
    for (int tick = 0; tick < 23; ++tick)
        (void)tileAct(map, 1, 0, TilePhase::Think);
    EXPECT_EQ(world.spawned.size(), 1u);
    EXPECT_EQ(map.tileAt(1, 0).state, 0);
    (void)tileAct(map, 1, 0, TilePhase::Think);
    EXPECT_EQ(world.spawned.back(), "object 29 at 2,0"); // mushboom_right, the next neighbour first
}

TEST_F(RootsBlocksTest, AMushboomWithNowhereToSproutKeepsItsCooldownUnlessAtTheEdge)
{
    TileMap walled = bareMap("###\n.m#\n###");
    world.spawned.push_back("object 28 at 0,1"); // the only free spot already holds its mushboom
    walled.tileDataAt(1, 1).state = 5;
    (void)tileAct(walled, 1, 1, TilePhase::Think);
    EXPECT_EQ(walled.tileAt(1, 1).state, 5);
    EXPECT_EQ(world.spawned.size(), 1u);

    TileMap edge = bareMap(".m");
    world.spawned.push_back("object 28 at 0,0");
    edge.tileDataAt(1, 0).state = 5;
    (void)tileAct(edge, 1, 0, TilePhase::Think);
    EXPECT_EQ(edge.tileAt(1, 0).state, 4);
}
