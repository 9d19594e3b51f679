// The tile behaviours' effects reach the particles of their own world through the world's tile
// link, a checkpoint restore leaves no particles behind, and with two worlds alive every effect
// stays on the stage that made it.
#include "characters/Miner.h"
#include "characters/MinerFrameEvents.h"
#include "effects/EmitterManager.h"
#include "effects/emitters/BlockCrumbleEmitter.h"
#include "effects/emitters/ChunkFlingEmitter.h"
#include "effects/emitters/EffectEmitter.h"
#include "effects/emitters/FlameEmitter.h"
#include "effects/emitters/ObjectMistEmitter.h"
#include "effects/emitters/SparkFlingEmitter.h"
#include "script/NamedFlags.h"
#include "tiles/TileEffects.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <typeinfo>

TEST(WorldParticles, TileEffectsBecomeEmittersAndACheckpointRestoreDropsThem)
{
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
    effects.spawnFlame(2, 2);
    ASSERT_EQ(world.emitters().size(), 9u);
    const std::type_info* kinds[] = {&typeid(BlockCrumbleEmitter), &typeid(ChunkFlingEmitter),
        &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter), &typeid(ObjectMistEmitter),
        &typeid(SparkFlingEmitter), &typeid(EffectEmitter), &typeid(FlameEmitter)};
    std::size_t i = 0;
    for (const auto& emitter : world.emitters().list())
        EXPECT_EQ(typeid(*emitter), *kinds[i++]) << i;
    world.restoreCheckpoint();
    EXPECT_EQ(world.emitters().size(), 0u);
}

// Two worlds alive, the other one on screen: what the hidden world's tiles, player, and the frame
// events of its player's sprite spawn (particles and effect objects alike) lands in the hidden
// world, and the world on screen gets none of it.
TEST(WorldParticles, EffectsOfAHiddenWorldNeverAppearInTheShownOne)
{
    World shown;
    World hidden;
    shown.tiles().resize(8, 8);
    hidden.tiles().resize(8, 8);
    shown.objects().reset();
    hidden.objects().reset();
    setCurrentWorlds(&shown, &shown);
    setNamedFlag(nullptr, "$character", 0);
    setNamedFlag(nullptr, "relic_pigirons", 2); // the relic switched on: the dust throws sparks too

    TileEffects& effects = hidden.tiles().effects();
    effects.spawnTileCrumble(0, 0, 2, 2, 1);
    effects.spawnFlame(3, 3);
    effects.spawnFrontEffect(2, 2, "explosion", false, 0, 0);
    Miner& player = hidden.player();
    player.placeAt(4, 4);
    player.runDust(-16);
    SweatCallback sweat(kBoarSheet);
    EXPECT_EQ(sweat.soundName(&player), nullptr);

    EXPECT_EQ(hidden.emitters().size(), 4u) << "the crumble, the flame and the dust's two bursts of sparks";
    ASSERT_EQ(hidden.objects().pending().size(), 3u) << "the explosion, the run dust and the sweat";
    for (const ObjectEntry& entry : hidden.objects().pending())
        EXPECT_EQ(entry.type, kObjectFrontEffect);
    EXPECT_EQ(shown.emitters().size(), 0u);
    EXPECT_TRUE(shown.objects().pending().empty());
    EXPECT_TRUE(shown.objects().list().empty());

    setNamedFlag(nullptr, "relic_pigirons", 0);
    setCurrentWorlds(nullptr, nullptr);
}
