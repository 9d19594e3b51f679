/*
 * Checks the lookups and bookkeeping a World offers its stage: finding miners and asking whether a
 * cell is taken, sending flags to the right store, keeping a best time, and spawning objects. The
 * cases build their own worlds and call them directly, without running a frame. The shown world
 * and the save are reached through global functions, so the flag test puts back the worlds it
 * replaced and zeroes its story flag.
 */
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/StageFolder.h"
#include "world/CurrentWorld.h"
#include "world/DigitCounter.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace {

// A world with the player at (10, 10) and a second miner at (12, 10).
struct TwoMiners
{
    World world;
    TwoMiners()
    {
        world.player().setCol(10);
        world.player().setRow(10);
        // Goes in behind the player, so the player is index 0 and this miner index 1; the tie and
        // index checks rely on that order.
        world.miners().add(std::make_unique<Miner>(12, 10));
    }
};

// Records the order of the three occupancy questions.
class AskedWorld : public World
{
public:
    std::string asked;
    bool tileAnswer = false;
    bool objectAnswer = false;
    bool isTileOccupied(int, int, int, int) override
    {
        asked += "tile ";
        return tileAnswer;
    }
    bool isMinerOccupied(int col, int row, int kind, int second) override
    {
        asked += "miner ";
        // Only this answer is real; the tile and object answers are canned, so the test places a
        // miner to get a yes here.
        return World::isMinerOccupied(col, row, kind, second);
    }
    bool isObjectOccupied(int, int, int, int) override
    {
        asked += "object ";
        return objectAnswer;
    }
};

} // namespace

TEST(WorldMiners, AFreshWorldHasOnePlayerAtTheOrigin)
{
    World world;
    ASSERT_EQ(world.miners().size(), 1u);
    EXPECT_EQ(world.player().col(), 0);
    EXPECT_EQ(world.player().row(), 0);
}

TEST(WorldMiners, FindMinerNearPrefersTheCellThenTheFirstOfEquals)
{
    TwoMiners m;
    EXPECT_EQ(m.world.miners().findNear(11, 10), m.world.miners().list()[0].get()) << "equal distances: the player";
    EXPECT_EQ(m.world.miners().findNear(12, 10), m.world.miners().list()[1].get());
    // Off both miners' cells: (12, 10) is 2 columns and 1 row away, (10, 10) is 4 columns and 1
    // row.
    EXPECT_EQ(m.world.miners().findNear(14, 11), m.world.miners().list()[1].get());
}

TEST(WorldMiners, NearestInColumnAndExactCells)
{
    TwoMiners m;
    m.world.miners().add(std::make_unique<Miner>(12, 4));
    int index = -1;
    // Column 12 holds index 1 at row 10 and index 2 at row 4. From row 6 they are 4 and 2 rows
    // away, so the result is distance 2 with index 2.
    EXPECT_EQ(m.world.miners().nearestInColumn(12, 6, &index), 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(m.world.miners().nearestInColumn(12, 8, &index), 2) << "the first of equals";
    EXPECT_EQ(index, 1);
    // An empty column gives the largest int32 and sets the index back to 0. Since 0 is also the
    // player's index, only the distance tells that nobody was found.
    EXPECT_EQ(m.world.miners().nearestInColumn(3, 6, &index), 2147483647);
    EXPECT_EQ(index, 0);

    m.world.player().queueStep({10, 11});
    EXPECT_TRUE(m.world.miners().isMinerAt(10, 10));
    EXPECT_FALSE(m.world.miners().isMinerAt(10, 11)) << "a queued step is not the miner's own cell";
}

TEST(WorldMiners, MinerOccupancyAnswersOnlyForQueryKindTwoAndCountsQueuedSteps)
{
    TwoMiners m;
    m.world.player().queueStep({10, 11});
    EXPECT_FALSE(m.world.isMinerOccupied(10, 10, 1, 0));
    EXPECT_TRUE(m.world.isMinerOccupied(10, 10, 2, 0));
    // The player still stands at (10, 10), so this yes comes from the queued step alone. Kind 7
    // contains the bit of 2, while the refused kind 1 does not.
    EXPECT_TRUE(m.world.isMinerOccupied(10, 11, 7, 0));
    EXPECT_FALSE(m.world.isMinerOccupied(9, 10, 7, 0));
}

TEST(WorldMiners, CellOccupancyAsksTileMinerObjectInOrderAndStopsAtTheFirstYes)
{
    AskedWorld world;
    EXPECT_FALSE(world.isCellOccupied(5, 5, 7, 0, false));
    EXPECT_EQ(world.asked, "tile miner object ");
    // The log only grows, so it is emptied before each further question.
    world.asked.clear();
    EXPECT_TRUE(world.isCellOccupied(0, 0, 2, 0, false));
    EXPECT_EQ(world.asked, "tile miner ") << "the player stands at (0, 0)";
    world.asked.clear();
    world.tileAnswer = true;
    EXPECT_TRUE(world.isCellOccupied(5, 5, 7, 0, false));
    EXPECT_EQ(world.asked, "tile ");
}

// Two worlds, the first shown: a tile of the second reaches the second's stage flags by name and by
// hash alike, and never the shown world's; with no world shown at all it still does.
TEST(WorldTileLink, StageFlagsGoToTheMapsOwnWorldByNameAndByHash)
{
    // Kept so that the last line can put them back before the two local worlds are destroyed;
    // otherwise the globals would go on pointing at dead worlds.
    World* const previousShown = currentWorld();
    BaseWorld* const previousActive = activeWorldOrEditor();
    World shown;
    World other;
    setCurrentWorlds(&shown, &shown);
    // Hashed without the "%", which only selects the stage's flags and is not part of the name.
    const uint32_t gate = NameHash("gate").value;
    TileWorld& link = other.tiles().world();

    link.setNamedFlag("%gate", 5);
    EXPECT_EQ(other.localFlag(gate), 5);
    EXPECT_EQ(shown.localFlags().count(gate), 0u) << "the shown world is not the tile's";
    EXPECT_EQ(link.localFlag(gate), 5);
    // Different values in the two worlds, 1 and 9, so a read or write that reached the wrong one
    // would show.
    shown.setLocalFlag(gate, 1);
    link.setLocalFlag(gate, 9);
    EXPECT_EQ(link.getNamedFlag("%gate"), 9) << "by name, the same flag as by hash";
    EXPECT_EQ(shown.localFlag(gate), 1);
    EXPECT_EQ(shown.tiles().world().getNamedFlag("%gate"), 1);

    setCurrentWorlds(nullptr, nullptr);
    EXPECT_EQ(link.getNamedFlag("%gate"), 9) << "no world shown at all";
    link.setNamedFlag("$tile_link_story", 4);
    EXPECT_EQ(saveGame().getFlag("tile_link_story"), 4) << "story flags stay with the save";
    saveGame().setFlag("tile_link_story", 0);
    setCurrentWorlds(previousShown, previousActive);
}

TEST(WorldTimeAttack, BestTimeIsKeptComparedUnsigned)
{
    StageFolder stages;
    stages.writeLevel("ta01.dat", levelBytes(LevelHeader(), "..\n##"));
    World world;
    world.loadLevel(nullptr, "ta01", "");
    // A reference into the save, so the checks below see each new best time without looking the
    // record up again.
    auto& record = saveGame().levelRecord(NameHash("ta01").value);
    EXPECT_TRUE(record.isVisited()) << "loading a stage marks it visited";
    world.hud().setTimer(600, true);
    EXPECT_EQ(world.finishTimeAttack(), 0u) << "only in time attack";
    EXPECT_EQ(record.bestTime, -1);

    world.setStageMode(World::kStageTimeAttack);
    EXPECT_EQ(world.finishTimeAttack(), 600u);
    // Compared unsigned, -1 is 4294967295, so any real time such as 600 beats it.
    EXPECT_EQ(record.bestTime, 600) << "-1 counts as no time";
    world.hud().setTimer(900, true);
    // The return value is the run's own time even when it is slower; only the record stays at 600.
    EXPECT_EQ(world.finishTimeAttack(), 900u);
    EXPECT_EQ(record.bestTime, 600);
    world.hud().setTimer(450, true);
    world.finishTimeAttack();
    EXPECT_EQ(record.bestTime, 450);
}

TEST(DigitCounter, TargetsAreWholeQuotientsSoColumnsRollThroughEveryValue)
{
    DigitCounter counter(600, 3);
    counter.setValue(347);
    EXPECT_EQ(counter.value(), 347u);
    // Column 0 is the units. Each target is the value divided by 10 per column and cut to a whole
    // number, not reduced to one digit: 347, 34, 3. Going from 99 to 100 thus moves the tens from
    // 9 on to 10, not back to 0.
    EXPECT_EQ(counter.target(0), 347.0f);
    EXPECT_EQ(counter.target(1), 34.0f);
    EXPECT_EQ(counter.target(2), 3.0f);
    EXPECT_EQ(counter.target(3), 0.0f) << "beyond the counter's digits";
}

TEST(WorldObjects, SpawningAKindWithoutAFactoryIsRefused)
{
    World world;
    // The last kind the registry has no factory for.
    ObjectType unbuilt = -1;
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind)
        if (!ObjectTypeRegistry::instance().factoryOf(kind))
            unbuilt = kind;
    // Stops here if every kind has a factory, as -1 would then be passed on as a kind.
    ASSERT_GE(unbuilt, 0);
    EXPECT_FALSE(world.objects().spawn(unbuilt, 1, 1));
    EXPECT_TRUE(world.objects().ofTypeAtCell(unbuilt, 1, 1).empty());
}
