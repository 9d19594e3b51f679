// The tile behaviours' effects reach the particle manager through the world's tile link, and a
// checkpoint restore leaves no particles behind.
#include "effects/EmitterKinds.h"
#include "effects/EmitterManager.h"
#include "tiles/TileEffects.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <typeinfo>

TEST(WorldParticles, TileEffectsBecomeEmittersAndACheckpointRestoreDropsThem)
{
    gEmitterManager.clear();
    World world;
    world.checkpoints().setEnabled(true);
    ASSERT_NE(world.saveCheckpoint(), 0);
    TileEffects& effects = world.tiles().effects();
    effects.spawnTileCrumble(0, 0, 2, 2, 1);
    effects.spawnTileChunks(0, 2, 2, 3);
    effects.spawnTileMist(0, 0, 2, 2, 1);
    effects.spawnTileMistHigh(0, 0, 2, 2, 1);
    effects.spawnPlainMist(2, 2);
    effects.spawnStompMist(0, 2, 2);
    effects.spawnSparks(10, 10, 2, 0xFFFFFFFF, true);
    effects.spawnEffect(3, 2, 2, 0.5f, 0.0f, 8);
    ASSERT_EQ(gEmitterManager.size(), 8u);
    const std::type_info* kinds[] = {&typeid(BlockCrumbleEmitter), &typeid(ChunkFlingEmitter),
        &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter),
        &typeid(SparkFlingEmitter), &typeid(EffectEmitter)};
    std::size_t i = 0;
    for (const auto& emitter : gEmitterManager.list())
        EXPECT_EQ(typeid(*emitter), *kinds[i++]) << i;
    world.restoreCheckpoint();
    EXPECT_EQ(gEmitterManager.size(), 0u);
}
