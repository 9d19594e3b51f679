// Block spawners: the tile lying on the cell is put back, state and all, the first time the cell is
// empty with nothing arriving; once only; a spawner on an empty cell leaves at once.
#include "objects/kinds/BlockSpawner.h"

#include "core/ByteIO.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/ObjectStage.h"
#include "tiles/TileWorld.h"
#include "world/WorldObjects.h"

#include <gtest/gtest.h>

namespace {
constexpr ObjectType kBlockSpawner = 65;
} // namespace

TEST(BlockSpawner, PutsTheTileBackOnceWithItsState)
{
    ObjectStage stage(R"(
        ......
        ..#...
        ######
    )");
    TileCell& rock = stage.world.tiles().tileDataAt(2, 1);
    const uint16_t rockType = rock.type;
    ASSERT_NE(rockType, 0);
    rock.health = 1234;
    rock.state = 5;
    rock.crust[2] = 3;
    // Made the way the breaking blocks make it: spawned into the world at the tile's cell.
    ASSERT_TRUE(stage.world.tiles().world().spawnObject(kBlockSpawner, 2, 1));
    stage.tick();
    const auto spawners = stage.world.objects().ofType(kBlockSpawner);
    ASSERT_EQ(spawners.size(), 1u);
    auto spawner = std::dynamic_pointer_cast<BlockSpawner>(spawners[0]);
    EXPECT_EQ(spawner->storedCell.type, rockType);
    EXPECT_EQ(spawner->storedCell.health, 1234);
    // The stored blob: type, four crusts, health, then seven state bytes (15 bytes).
    EXPECT_EQ(objectBlob(*spawner).size(), 15u);

    // While the tile lies there, nothing happens; dug away, it comes back on the next tick.
    stage.tick(3);
    EXPECT_FALSE(spawner->isRemoved());
    (void)stage.world.tiles().placeTile(2, 1, 0);
    ASSERT_EQ(stage.world.tiles().tileAt(2, 1).type, 0);
    stage.tick();
    const TileCell& back = stage.world.tiles().tileAt(2, 1);
    EXPECT_EQ(back.type, rockType);
    EXPECT_EQ(back.health, 1234);
    EXPECT_EQ(back.state, 5);
    EXPECT_EQ(back.crust[2], 3);
    EXPECT_TRUE(spawner->isRemoved());
    // The second time it stays away.
    (void)stage.world.tiles().placeTile(2, 1, 0);
    stage.tick(2);
    EXPECT_EQ(stage.world.tiles().tileAt(2, 1).type, 0);
}

TEST(BlockSpawner, WaitsForAnArrivingTileAndLeavesAtOnceOnAnEmptyCell)
{
    ObjectStage stage(R"(
        ......
        ..#...
        ######
    )");
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kBlockSpawner, 2, 1, made));
    stage.insert(kBlockSpawner, made);
    (void)stage.world.tiles().placeTile(2, 1, 0);
    // A tile moving into the cell this tick: the spawner waits.
    stage.world.tiles().activityAt(2, 1).arrival = 1;
    made->update();
    EXPECT_EQ(stage.world.tiles().tileAt(2, 1).type, 0);
    EXPECT_FALSE(made->isRemoved());
    stage.world.tiles().activityAt(2, 1).arrival = 0;
    made->update();
    EXPECT_NE(stage.world.tiles().tileAt(2, 1).type, 0);

    // On an empty cell (or outside the map) there is nothing to put back.
    for (const auto& [col, row] : {std::pair {4, 1}, std::pair {-3, 40}}) {
        std::shared_ptr<Objects::GameObject> empty;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kBlockSpawner, col, row, empty));
        EXPECT_TRUE(empty->isRemoved()) << col;
        EXPECT_EQ(std::dynamic_pointer_cast<BlockSpawner>(empty)->storedCell, TileCell {});
    }
}
