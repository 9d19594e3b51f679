// The tile map's per-tick activity: the commit of recorded moves, the think pass, placing,
// clearing, moving and pushing tiles, the push test and the occupancy query. The tiles here use
// small behaviours of the test's own registry, so the rules of the map are seen apart from the
// game's behaviour families.
#include "tiles/TileMap.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/NameHash.h"
#include "support/AsciiTileMap.h"
#include "support/RecordingTileEffects.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Solid for every query kind.
struct Solid : Block::Reaction
{
    int react(TileMap&, int, int, BlockReactionArgs& args) override { return args.amount != 0 ? 1 : 0; }
};

// Breaks by emptying its cell.
struct ClearOnBreak : Block::Reaction
{
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override
    {
        map.clearTile(col, row);
        return 1;
    }
};

// Init restores the health and marks the state byte; postInit marks the second state byte and
// answers 5.
struct MarkingInit : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        map.tileDataAt(col, row).health = kTileHealthFull;
        map.tileDataAt(col, row).state = 9;
        return 0;
    }
};
struct MarkingPostInit : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        map.tileDataAt(col, row).state2 = 1;
        return 5;
    }
};

// Every think it runs is logged; the tile then moves one cell right while that cell is in the map.
std::vector<std::pair<int, int>> thinkLog;
struct StepRight : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        thinkLog.emplace_back(col, row);
        if (map.contains(col + 1, row))
            map.moveTile(col, row, col + 1, row);
        return 0;
    }
};

const BlockRegistry& testRegistry()
{
    static const BlockRegistry registry = [] {
        BlockRegistry r;
        r.registerReaction(NameHash("solid"), [] { return std::make_unique<Solid>(); });
        r.registerReaction(NameHash("clear_on_break"), [] { return std::make_unique<ClearOnBreak>(); });
        r.registerAction(NameHash("marking_init"), [] { return std::make_unique<MarkingInit>(); });
        r.registerAction(NameHash("marking_post_init"), [] { return std::make_unique<MarkingPostInit>(); });
        r.registerAction(NameHash("step_right"), [] { return std::make_unique<StepRight>(); });
        return r;
    }();
    return registry;
}

// rock: solid, broken by clearing. glass: solid, never breaks. dust: not solid, broken by clearing.
// fresh: placing it restores the health. walker: thinks one step right each tick.
constexpr const char* kTileMapActivityDefs = R"({
    "rock": {"BlockGUID": 1, "Reactions": {"occupied": "solid", "break_tile": "clear_on_break"}},
    "glass": {"BlockGUID": 2, "ImageIDs": [5, 6], "Reactions": {"occupied": "solid"}},
    "dust": {"BlockGUID": 3, "Reactions": {"break_tile": "clear_on_break"}},
    "fresh": {"BlockGUID": 4, "Actions": {"init": "marking_init", "postInit": "marking_post_init"}},
    "walker": {"BlockGUID": 5, "Actions": {"think": "step_right"}}
})";

TileLegend tileMapActivityLegend()
{
    return TileLegend().add('R', "rock").add('g', "glass").add('d', "dust").add('w', "walker");
}

class TileMapActivityTest : public ::testing::Test
{
protected:
    ScopedTileDefs defs {kTileMapActivityDefs, testRegistry()};

    static TileMap mapOf(std::string_view picture) { return tileMapFromAscii(picture, tileMapActivityLegend()); }
    static void nextTick(TileMap& map)
    {
        map.setActiveRegion(0, map.width() - 1, 0, map.height() - 1);
        map.commitMovedTiles();
        map.thinkActiveRegion();
    }
    static uint16_t type(const TileMap& map, int col, int row) { return map.tileAt(col, row).type; }
};

} // namespace

TEST_F(TileMapActivityTest, AMovedTileLeavesAtOnceAndArrivesAtTheNextCommit)
{
    TileMap map(6, 8);
    map.setTileCell(3, 4, TileCell {.type = 1, .health = 700, .image = 2});
    map.setActiveRegion(0, 5, 0, 7);
    map.moveTile(3, 4, 3, 5);

    EXPECT_EQ(map.tileAt(3, 4), TileCell {});
    EXPECT_EQ(type(map, 3, 5), 0);
    // Nothing is there yet, but a tile is on its way: the cell is occupied even for a query kind
    // the tile's own reaction ignores.
    EXPECT_TRUE(map.isOccupied(3, 5, 0, 0));
    const TileActivity& arrived = map.activityAt(3, 5);
    EXPECT_EQ(arrived.arrival, 1);
    EXPECT_EQ(arrived.carried.health, 700);
    EXPECT_EQ(arrived.carried.image, 2);
    EXPECT_EQ(std::make_pair(arrived.originCol, arrived.originRow), std::make_pair(3, 4));
    EXPECT_EQ(map.activityAt(3, 4).vacated, 1);

    nextTick(map);
    EXPECT_EQ(map.tileAt(3, 5).type, 1);
    EXPECT_EQ(map.tileAt(3, 5).health, 700);
    EXPECT_EQ(map.prevActivityAt(3, 5).arrival, 1);
    EXPECT_FALSE(map.isOccupied(3, 5, 0, 0));
    EXPECT_TRUE(map.isOccupied(3, 5, 1, 0));
}

TEST_F(TileMapActivityTest, AChainOfMovesKeepsItsFirstOrigin)
{
    TileMap map = mapOf(R"(
        ...
        .R.
        ...
        ...
    )");
    map.setActiveRegion(0, 2, 0, 3);
    map.moveTile(1, 1, 1, 2);
    map.moveTile(1, 2, 1, 3);
    const TileActivity& last = map.activityAt(1, 3);
    EXPECT_EQ(last.arrival, 1);
    EXPECT_EQ(last.carried.type, 1);
    EXPECT_EQ(std::make_pair(last.originCol, last.originRow), std::make_pair(1, 1));
    EXPECT_EQ(map.activityAt(1, 2).arrival, 0);
    EXPECT_EQ(map.activityAt(1, 2).vacated, 1);
    nextTick(map);
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), asciiPicture("...\n...\n...\n.R."));
}

TEST_F(TileMapActivityTest, MovingOntoATileCrushesItWithMistAndCrumble)
{
    TileMap map = mapOf("Rg.");
    map.tileDataAt(1, 0).image = 1;
    RecordingTileEffects effects;
    map.setEffects(&effects);
    map.moveTile(0, 0, 1, 0);
    EXPECT_EQ(effects.calls(), (std::vector<std::string> {"spawnTileMist 2 1 1 0 0", "spawnTileCrumble 2 1 1 0 0"}));
    nextTick(map);
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), ".R.");
}

TEST_F(TileMapActivityTest, EveryArrivalIsCommittedEvenOnTheRegionsLastRowOrPastIt)
{
    // The region of the tick ends at row 2; one tile lands on that row, one below it.
    TileMap map = mapOf(R"(
        R.R
        ...
        ...
        ...
    )");
    map.setActiveRegion(0, 2, 0, 2);
    map.moveTile(0, 0, 0, 2);
    map.moveTile(2, 0, 2, 3);
    map.setActiveRegion(0, 2, 0, 1);
    map.commitMovedTiles();
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), asciiPicture("...\n...\nR..\n..R"));
}

TEST_F(TileMapActivityTest, TheThinkPassVisitsColumnByColumnAndNeverTwice)
{
    TileMap map = mapOf(R"(
        .w...
        w....
    )");
    thinkLog.clear();
    nextTick(map);
    // (0, 1) thinks before (1, 0); the walker that stepped onto (1, 1) does not think there yet.
    EXPECT_EQ(thinkLog, (std::vector<std::pair<int, int>> {{0, 1}, {1, 0}}));
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), asciiPicture(".....\n....."));
    thinkLog.clear();
    nextTick(map);
    EXPECT_EQ(thinkLog, (std::vector<std::pair<int, int>> {{1, 1}, {2, 0}}));

    // Only the active region thinks; an empty region thinks nothing.
    thinkLog.clear();
    map.setActiveRegion(3, 4, 1, 1);
    map.commitMovedTiles();
    map.thinkActiveRegion();
    EXPECT_EQ(thinkLog, (std::vector<std::pair<int, int>> {}));
    map.setActiveRegion(9, 12, 0, 1);
    map.thinkActiveRegion();
    EXPECT_TRUE(thinkLog.empty());
}

TEST_F(TileMapActivityTest, PlacingRunsInitThenPostInitAndKeepsWhatInitLeaves)
{
    TileMap map(2, 1);
    map.tileDataAt(0, 0).health = 100;
    map.tileDataAt(1, 0).health = 100;
    EXPECT_EQ(map.placeTile(0, 0, 4), 5);
    EXPECT_EQ(map.tileAt(0, 0).health, kTileHealthFull);
    EXPECT_EQ(map.tileAt(0, 0).state, 9);
    EXPECT_EQ(map.tileAt(0, 0).state2, 1);
    // A type without an init keeps the cell's damage.
    EXPECT_EQ(map.placeTile(1, 0, 1), 0);
    EXPECT_EQ(map.tileAt(1, 0).health, 100);
    EXPECT_EQ(map.tileAt(1, 0).type, 1);

    map.clearTile(0, 0);
    EXPECT_EQ(map.tileAt(0, 0), TileCell {});
    EXPECT_EQ(map.placeTileInitOnly(0, 0, 4), 0);
    EXPECT_EQ(map.tileAt(0, 0).state, 9);
    EXPECT_EQ(map.tileAt(0, 0).state2, 0);
}

TEST_F(TileMapActivityTest, PushingMovesOnceAndMarksTheCellsAfterTheFirst)
{
    TileMap map = mapOf(R"(
        .....
        R....
        .....
    )");
    EXPECT_EQ(map.pushTile(0, 1, 3, TileDir::Right, 1, false), 3);
    EXPECT_EQ(type(map, 0, 1), 0);
    EXPECT_EQ(map.activityAt(3, 1).arrival, 1);
    EXPECT_EQ(map.activityAt(1, 1).arrival, 0);
    EXPECT_EQ(map.activityAt(1, 1).pushed, 0);
    EXPECT_EQ(map.activityAt(2, 1).pushed, 1);
    EXPECT_EQ(map.activityAt(3, 1).pushed, 1);
    EXPECT_TRUE(map.isPushed(2, 1));
    nextTick(map);
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), asciiPicture(".....\n...R.\n....."));
    // Pushed marks block pushes for a tick after their own.
    EXPECT_TRUE(map.isPushed(2, 1));
    EXPECT_EQ(map.pushTile(3, 1, 1, TileDir::Left, 1, false), 0);
}

TEST_F(TileMapActivityTest, PushesStopAtBlockersAndBreakWhatDoesNotBlock)
{
    struct Case
    {
        const char* before;
        int n;
        int moved;
        const char* after;
    };
    const Case cases[] = {
        {"Rg...", 1, 0, "Rg..."}, // the first cell is occupied
        {"R..g.", 4, 2, "..Rg."}, // stops at the glass
        {"Rd...", 2, 2, "..R.."}, // dust in the way is broken
        {"R....", 5, 0, "R...."}, // the final cell lies outside the map
    };
    for (const Case& c : cases) {
        TileMap map = mapOf(c.before);
        EXPECT_EQ(map.pushTile(0, 0, c.n, TileDir::Right, 1, false), c.moved) << c.before;
        nextTick(map);
        EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), c.after) << c.before;
    }
}

TEST_F(TileMapActivityTest, PushAndPushTestRefuseBadArguments)
{
    TileMap map = mapOf(R"(
        ...
        .R.
        ...
    )");
    const std::vector<std::pair<const char*, std::function<int()>>> refusals = {
        {"outside", [&] { return map.pushTile(-1, 1, 1, TileDir::Right, 1, false); }},
        {"no cells", [&] { return map.pushTile(1, 1, 0, TileDir::Right, 1, false); }},
        {"negative cells", [&] { return map.pushTile(1, 1, -2, TileDir::Left, 1, false); }},
        {"no direction", [&] { return map.pushTile(1, 1, 1, TileDir::None, 1, false); }},
        {"direction 5", [&] { return map.pushTile(1, 1, 1, 5, 1, false); }},
        {"huge n", [&] { return map.pushTile(1, 1, 0x7fffffff, TileDir::Up, 1, false); }},
        {"test outside", [&] { return map.canPushTile(3, 1, TileDir::Left); }},
        {"test ahead outside", [&] { return map.canPushTile(2, 1, TileDir::Right); }},
        {"test direction 0", [&] { return map.canPushTile(1, 1, 0); }},
    };
    for (const auto& [name, attempt] : refusals)
        EXPECT_EQ(attempt(), 0) << name;
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), asciiPicture("...\n.R.\n..."));
    for (int direction = TileDir::Right; direction <= TileDir::Up; ++direction)
        EXPECT_EQ(map.canPushTile(1, 1, direction), 1) << direction;
    map.setTileCell(2, 1, TileCell {.type = 2});
    EXPECT_EQ(map.canPushTile(1, 1, TileDir::Right), 0);
    // The test changes nothing.
    EXPECT_EQ(map.activityAt(2, 1), TileActivity {});
}

TEST_F(TileMapActivityTest, CellsOutsideTheMapAreFreeForQueriesAndStopMoves)
{
    TileMap map = mapOf("R.");
    EXPECT_FALSE(map.isOccupied(-1, 0, 1, 0));
    EXPECT_FALSE(map.isOccupied(2, 0, 7, 0));
    EXPECT_FALSE(map.isPushed(0, 1));
    const std::vector<std::pair<const char*, std::function<void()>>> stops = {
        {"move out", [&] { map.moveTile(0, 0, 2, 0); }},
        {"move in", [&] { map.moveTile(-1, 0, 1, 0); }},
        {"place", [&] { map.placeTile(0, 1, 1); }},
        {"place init only", [&] { map.placeTileInitOnly(-1, 0, 1); }},
        {"clear", [&] { map.clearTile(2, 0); }},
    };
    for (const auto& [name, stop] : stops)
        EXPECT_THROW(stop(), FatalErrorException) << name;
    // A move onto its own cell keeps the tile.
    map.moveTile(0, 0, 0, 0);
    nextTick(map);
    EXPECT_EQ(tileMapToAscii(map, tileMapActivityLegend()), "R.");
}

TEST_F(TileMapActivityTest, TheRotationResetsEveryRecordWrittenHoweverMany)
{
    // Enough cells written to pass the grid's list of written cells, and a few moves among them.
    TileMap map(40, 40);
    map.setActiveRegion(0, 39, 0, 39);
    for (int row = 0; row < 40; ++row)
        map.setTileCell(0, row, TileCell {.type = 1});
    for (int row = 0; row < 40; ++row) {
        for (int col = 1; col < 40; ++col)
            map.activityAt(col, row).damageFlash = 1;
    }
    for (int row = 0; row < 40; ++row)
        map.moveTile(0, row, 39, row);
    map.setActiveRegion(0, 39, 0, 39);
    map.commitMovedTiles();
    map.setActiveRegion(0, 39, 0, 39);
    for (int row = 0; row < 40; ++row) {
        EXPECT_EQ(map.tileAt(39, row).type, 1) << row;
        for (int col = 0; col < 40; ++col) {
            ASSERT_EQ(map.activityAt(col, row), TileActivity {}) << col << ", " << row;
            ASSERT_EQ(map.prevActivityAt(col, row), TileActivity {}) << col << ", " << row;
        }
    }
    // The same with a handful of records, which the grid resets one by one.
    map.activityAt(5, 5).pushed = 1;
    map.prevActivityAt(6, 6).fellOut = 1;
    map.setActiveRegion(0, 39, 0, 39);
    EXPECT_EQ(map.prevActivityAt(5, 5).pushed, 1);
    map.setActiveRegion(0, 39, 0, 39);
    EXPECT_EQ(map.activityAt(6, 6), TileActivity {});
    EXPECT_EQ(map.prevActivityAt(5, 5), TileActivity {});
    EXPECT_EQ(map.activityAt(5, 5), TileActivity {});
}

TEST_F(TileMapActivityTest, AssignedMapsKeepTheirOwnWorldAndResetTheCopiedRecords)
{
    TileMap source = mapOf("R..");
    source.moveTile(0, 0, 2, 0);
    RecordingTileEffects effects;
    TileMap target(1, 1);
    target.setEffects(&effects);
    target = source;
    EXPECT_EQ(&target.effects(), &effects);
    EXPECT_EQ(target.activityAt(2, 0).arrival, 1);
    nextTick(target);
    EXPECT_EQ(tileMapToAscii(target, tileMapActivityLegend()), "..R");
    nextTick(target);
    EXPECT_EQ(target.prevActivityAt(2, 0), TileActivity {});
}

// Pushes that carry or shove miners, on a play world.
TEST_F(TileMapActivityTest, PushedTilesCarryRidersAndShoveMinersInTheirWay)
{
    struct Case
    {
        const char* name;
        const char* before;
        int col, row, n, direction;
        int moved;
        const char* after;
    };
    const Case cases[] = {
        {"rider follows", "@...\nR...", 0, 1, 2, TileDir::Right, 2, "..@.\n..R."},
        {"miner ahead is shoved", "R@..", 0, 0, 2, TileDir::Right, 2, "..R@"},
        {"shoved miner blocked", "R@g.", 0, 0, 2, TileDir::Right, 0, "R@g."},
        {"never shoved off the map", ".R@", 1, 0, 1, TileDir::Right, 0, ".R@"},
        {"miner met on the way", "R.@..", 0, 0, 3, TileDir::Right, 3, "...R@"},
        {"push up lifts the miner", ".\n@\nR", 0, 2, 1, TileDir::Up, 1, "@\nR\n."},
        {"leftwards", "...@\n...R", 3, 1, 3, TileDir::Left, 3, "@...\nR..."},
    };
    for (const Case& c : cases) {
        TileScenario s(c.before, tileMapActivityLegend());
        EXPECT_EQ(s.map().pushTile(c.col, c.row, c.n, c.direction, 1, true), c.moved) << c.name;
        EXPECT_EQ(s.picture(), asciiPicture(c.after)) << c.name;
        EXPECT_EQ(s.world().player().scriptedPending, 0) << c.name;
    }
}

TEST_F(TileMapActivityTest, ARiderThatCannotFollowStopsAndFacesThePush)
{
    TileScenario s(R"(
        @g..
        R...
    )",
        tileMapActivityLegend());
    EXPECT_EQ(s.map().pushTile(0, 1, 2, TileDir::Right, 1, true), 2);
    EXPECT_EQ(s.picture(), asciiPicture("@g..\n..R."));
    const Miner& rider = s.world().player();
    EXPECT_EQ(rider.scriptedPending, 1);
    EXPECT_EQ(rider.scriptedControls.freeze, 1);
    EXPECT_EQ(rider.facing(), TileDir::Right);
    EXPECT_EQ(rider.requestedAnimation(), NameHash("cant_dig_side").value);

    // Without the carry flag nobody moves along, and a push down counts miners below as solid.
    TileScenario still(".@\n.R\n.@", tileMapActivityLegend());
    EXPECT_EQ(still.map().pushTile(1, 1, 1, TileDir::Left, 1, false), 1);
    EXPECT_EQ(still.picture(), asciiPicture(".@\nR.\n.@"));
    TileScenario down(".R\n.@", tileMapActivityLegend());
    EXPECT_EQ(down.map().pushTile(1, 0, 1, TileDir::Down, 1, true), 0);
    EXPECT_EQ(down.map().pushTile(1, 0, 1, TileDir::Down, 1, false), 1);
}

TEST_F(TileMapActivityTest, ThePushTestCountsMinersAhead)
{
    struct Case
    {
        const char* picture;
        int col, row, direction;
        int answer;
    };
    const Case cases[] = {
        {"R@.", 0, 0, TileDir::Right, 1},
        {"R@g", 0, 0, TileDir::Right, 0},
        {"R@@", 0, 0, TileDir::Right, 0},
        {".R@", 1, 0, TileDir::Right, 0}, // the miner would leave the map
        {"@.\nRg", 0, 1, TileDir::Right, 0},
        {"@..\nR@.", 0, 1, TileDir::Right, 1}, // with a rider the miner ahead is not shoved, and kind 1 ignores it
        {".@\n.R", 1, 1, TileDir::Up, 1},
    };
    for (const Case& c : cases) {
        TileScenario s(c.picture, tileMapActivityLegend());
        EXPECT_EQ(s.map().canPushTile(c.col, c.row, c.direction), c.answer) << c.picture;
        EXPECT_EQ(s.picture(), asciiPicture(c.picture)) << c.picture;
    }
}
