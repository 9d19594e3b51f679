// Particle pools, the emitter kinds and the spawners: stepping against hand-computed positions, the
// tile bounce, the manager dropping finished emitters, each spawner's kind, and the draw passes.
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "effects/emitters/BlockCrumbleEmitter.h"
#include "effects/emitters/CashFlingEmitter.h"
#include "effects/emitters/ChunkFlingEmitter.h"
#include "effects/emitters/EffectEmitter.h"
#include "effects/emitters/FlameEmitter.h"
#include "effects/emitters/FloatyEmitter.h"
#include "effects/emitters/FrothEmitter.h"
#include "effects/emitters/ObjectCrumbleEmitter.h"
#include "effects/emitters/ObjectMistEmitter.h"
#include "effects/emitters/ObjectShatterEmitter.h"
#include "effects/emitters/SparkFlingEmitter.h"
#include "effects/emitters/SprayEmitter.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// An emitter that emits only what the test adds.
class PlainEmitter : public SSEParticleEmitter
{
public:
    // The count is passed to the base, which rounds it up to a pool capacity, so the default of 36
    // gives each pool room for 40 particles. The sheet is the hash of "tiles", which the draw test
    // compares against.
    explicit PlainEmitter(int n = 36)
        : SSEParticleEmitter(NameHash("tiles").value, n)
    {
    }
};

ParticleSpawn at(float x, float y, float vx, float vy, float life)
{
    ParticleSpawn s;
    s.x = x;
    s.y = y;
    s.vx = vx;
    s.vy = vy;
    s.life = life;
    return s;
}

// Both end columns are included, so (map, 4, 0, 7) fills all eight columns of an 8-wide map.
void solidRow(TileMap& map, int row, int fromCol, int toCol)
{
    TileCell cell;
    cell.type = 1;
    for (int c = fromCol; c <= toCol; ++c)
        map.setTileCell(c, row, cell);
}

class ParticleTest : public ::testing::Test
{
protected:
    // A fixed seed makes the random parts repeat from run to run, which the counted sounds and the
    // emitter totals below depend on.
    void SetUp() override { particleRandom().seed(1); }
    RecordingSoundPlayer sound;
    RecordingRenderer renderer;
    // A stage's emitters, as its world owns them.
    EmitterManager emitters;
};

TEST_F(ParticleTest, PoolsRoundTheirCapacityUpAndDropSpawnsPastIt)
{
    PlainEmitter e(36);
    // The capacity is the next multiple of four above the count, even when the count is one
    // already: 36 gives 40, 6 gives 8 and 0 gives 4.
    EXPECT_EQ(e.lowPool.capacity, 40);
    EXPECT_EQ(PlainEmitter(6).lowPool.capacity, 8);
    EXPECT_EQ(PlainEmitter(0).highPool.capacity, 4);
    // One spawn more than the pool holds. The 41st is dropped rather than overwriting a slot, so
    // slot 39 still carries x 39 from the 40th spawn.
    for (int i = 0; i < 41; ++i)
        e.addLowParticle(at(float(i), 0, 0, 0, 10));
    EXPECT_EQ(e.lowPool.used, 40);
    EXPECT_EQ(e.lowPool.x[39], 39.0f);
    // The tag is kept by the high pool only.
    ParticleSpawn tagged = at(0, 0, 0, 0, 5);
    tagged.tag = 7;
    e.addHighParticle(tagged);
    EXPECT_EQ(e.highPool.tags[0], 7);
}

TEST_F(ParticleTest, StepIsSemiImplicitEulerOverFramesAndKillsAtZeroLife)
{
    PlainEmitter e;
    // A life of 3.5 leaves 0.5 after the three single steps, so the particle is still alive there;
    // the later step of two frames takes it to -1.5 and kills it.
    ParticleSpawn s = at(10, 20, 1, -2, 3.5f);
    s.ax = 0.5f;
    s.ay = 0.25f;
    s.spin = 0.1f;
    e.addLowParticle(s);
    // This long-lived particle sits in the other pool to show that an emitter is finished only
    // when both pools are: at the end the low pool is done and the high one is not.
    e.addHighParticle(at(0, 0, 0, 0, 100));
    float x = 10, y = 20, vx = 1, vy = -2, rot = 0;
    for (int frame = 0; frame < 3; ++frame) {
        e.update(1.0f, {});
        // Velocity has to change before position. In the first frame vx becomes 1.5 and x becomes
        // 11.5; moving with the old velocity would give 11.
        vx += 0.5f;
        vy += 0.25f;
        x += vx;
        y += vy;
        rot += 0.1f;
        EXPECT_FLOAT_EQ(e.lowPool.x[0], x) << frame;
        EXPECT_FLOAT_EQ(e.lowPool.y[0], y) << frame;
        EXPECT_FLOAT_EQ(e.lowPool.rotation[0], rot) << frame;
        EXPECT_EQ(e.lowPool.alive[0], 1) << frame;
    }
    // A step of two frames moves by twice the new velocity.
    e.update(2.0f, {});
    EXPECT_FLOAT_EQ(e.lowPool.vx[0], vx + 1.0f);
    // After the loop vx is 2.5 and x is 16, so this step gives vx 3.5 and x 16 + 2 x 3.5 = 23. The
    // particle is still moved in the step that kills it.
    EXPECT_FLOAT_EQ(e.lowPool.x[0], x + 2.0f * (vx + 1.0f));
    EXPECT_EQ(e.lowPool.alive[0], 0);
    EXPECT_EQ(e.lowPool.finished, 1);
    EXPECT_EQ(e.highPool.finished, 0);
    EXPECT_FALSE(e.isFinished());
}

// A map of 8 x 6 with a floor on row 4 and a wall at column 5 rows 1-3.
struct BounceMap
{
    // Tiles are 32 px, so the map spans 256 x 192 px. The floor lies on row 4, not on the last row
    // 5, because collision skips the bottom row.
    TileMap map {8, 6};
    BounceMap()
    {
        solidRow(map, 4, 0, 7);
        TileCell wall;
        wall.type = 1;
        for (int r = 1; r <= 3; ++r)
            map.setTileCell(5, r, wall);
    }
    // The scene only points at this object's map, so the BounceMap has to outlive every scene
    // taken from it.
    ParticleScene scene() const
    {
        ParticleScene s;
        s.map = &map;
        return s;
    }
};

TEST_F(ParticleTest, ParticlesBounceOffTheFloorBandAndWalls)
{
    BounceMap stage;
    PlainEmitter e;
    e.collides = 1;
    // Falling at vy 3 into the 8-px band above the floor (row 4 starts at y 128; band 120-128).
    e.addLowParticle(at(50, 118, 0.4f, 3, 50));
    // Entering the wall (x 160-192) from the left.
    e.addLowParticle(at(158, 70, 4, 0, 50));
    e.update(1.0f, stage.scene());
    // The step first moves the particle to y 121, inside the band. The bounce then adds 0.1 to the
    // speed, reverses it and keeps 0.375 of it: -0.375 x 3.1 = -1.1625. The speed along the floor
    // is halved, 0.4 to 0.2.
    EXPECT_FLOAT_EQ(e.lowPool.vy[0], -0.375f * (3.0f + 0.1f));
    EXPECT_FLOAT_EQ(e.lowPool.vx[0], 0.2f);
    // The particle is put 0.1 px outside the surface and then moved by its new velocity: 120 - 0.1
    // - 1.1625 = 118.7375. The wall case works the same way on x: 160 + 0.1 - 1.5375 = 158.5625.
    EXPECT_NEAR(e.lowPool.y[0], 120.0f - 0.1f - 1.1625f, 1e-4);
    EXPECT_FLOAT_EQ(e.lowPool.vx[1], -0.375f * (4.0f + 0.1f));
    EXPECT_NEAR(e.lowPool.x[1], 160.0f + 0.1f - 0.375f * 4.1f, 1e-4);
    // Without the collision flag both fly on.
    PlainEmitter free;
    free.addLowParticle(at(50, 118, 0.4f, 3, 50));
    free.update(1.0f, stage.scene());
    EXPECT_FLOAT_EQ(free.lowPool.y[0], 121.0f);
}

TEST_F(ParticleTest, CollisionSkipsTheEdgesOfTheMap)
{
    BounceMap stage;
    TileCell cell;
    cell.type = 1;
    // Makes the bottom row solid under the second particle, so its free fall from 165 to 166 shows
    // that the row is skipped and not merely empty.
    stage.map.setTileCell(0, 5, cell);
    PlainEmitter e;
    e.collides = 1;
    // x = -10 truncates to column 0, whose lower neighbour (0, 4) is floor: a bounce.
    e.addLowParticle(at(-10, 121, 0, 2, 50));
    // The bottom row is never collided.
    e.addLowParticle(at(5, 165, 0, 1, 50));
    // Far outside the map: skipped, no overflow.
    e.addLowParticle(at(1e30f, -1e30f, 0, 0, 50));
    e.update(1.0f, stage.scene());
    EXPECT_LT(e.lowPool.vy[0], 0.0f);
    EXPECT_FLOAT_EQ(e.lowPool.y[1], 166.0f);
}

TEST_F(ParticleTest, FastBouncesSometimesSoundTheDebris)
{
    BounceMap stage;
    auto e = std::make_shared<PlainEmitter>(400);
    e->collides = 1;
    // All 200 start over column 1 (x 40 to 59) and reach y 121 in the same step, so a single
    // update produces 200 bounces.
    for (int i = 0; i < 200; ++i)
        e->addLowParticle(at(40 + float(i % 20), 118, 0, 3, 50));
    e->update(1.0f, stage.scene());
    const auto played = sound.namesOf("playSound");
    // Whether a bounce sounds is random, so only wide bounds are checked: more than 10 and fewer
    // than 80 of the 200. They show that some bounces sound and that most stay silent.
    EXPECT_GT(played.size(), 10u);
    EXPECT_LT(played.size(), 80u);
    for (const std::string& name : played)
        EXPECT_EQ(name, "debris");
}

TEST_F(ParticleTest, ParticlesNeverMoveTheGameRandomStream)
{
    gameSrand(77);
    const int expected = [] {
        gameSrand(77);
        return gameRand();
    }();
    // The lambda has already drawn one number, so the stream is seeded again. The draw at the end
    // matches only if no spawner and no update has taken a number from the game's stream in
    // between.
    gameSrand(77);
    BounceMap stage;
    emitters.spawnTileCrumble(1, 0, 2, 3, 1);
    emitters.spawnCashBurst(2, 2);
    for (int i = 0; i < 30; ++i)
        emitters.update(16666, stage.scene());
    EXPECT_EQ(gameRand(), expected);
}

TEST_F(ParticleTest, ManagerStepsByElapsedTimeAndDropsFinishedEmitters)
{
    auto kept = std::make_shared<PlainEmitter>();
    kept->addLowParticle(at(0, 0, 1, 0, 10));
    emitters.addEmitter(kept);
    emitters.addEmitter(std::make_shared<PlainEmitter>());
    EXPECT_EQ(emitters.size(), 2u);
    emitters.update(0, {});
    // Two empty pools are finished at their first step; zero time moves nothing.
    EXPECT_EQ(emitters.size(), 1u);
    EXPECT_EQ(kept->lowPool.x[0], 0.0f);
    // The manager takes microseconds and turns them into frames of 16,666: 33,332 is two frames,
    // which at vx 1 moves the particle by 2.
    emitters.update(33332, {});
    EXPECT_FLOAT_EQ(kept->lowPool.x[0], 2.0f);
    // Eight frames of life are left after the two above, so nine more end the particle, and the
    // manager drops the emitter in that same update.
    emitters.update(16666 * 9, {});
    EXPECT_EQ(emitters.size(), 0u);
    // The caller's reference keeps the emitter alive.
    EXPECT_TRUE(kept->isFinished());
    emitters.spawnFlame(1, 1);
    emitters.clear();
    EXPECT_EQ(emitters.size(), 0u);
}

TEST_F(ParticleTest, DrawFadesTheLastFifteenFramesAndSkipsTheDead)
{
    PlainEmitter e;
    // Alpha scales with life over the last 15 frames, so 7.5 halves it: 0xFE (254) becomes 0x7F
    // (127) and the colour bits stay as they are. A life of 20 is above 15 and draws at full
    // alpha.
    ParticleSpawn s = at(1, 2, 0, 0, 7.5f);
    s.colour = 0xFE112233u;
    e.addLowParticle(s);
    s.life = 20;
    e.addLowParticle(s);
    e.addLowParticle(at(3, 3, 0, 0, 0));
    // No update runs in this test, so the flag is cleared by hand to stand for a particle that has
    // died.
    e.lowPool.alive[2] = 0;
    e.drawPool(e.lowPool);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].call, RecordedSprite::Call::ComplexOvr);
    EXPECT_EQ(drawn[0].colour, 0x7F112233u);
    EXPECT_EQ(drawn[1].colour, 0xFE112233u);
    EXPECT_EQ(drawn[0].texture, NameHash("tiles").value);
}

TEST_F(ParticleTest, TileDebrisCountsFollowTheNeighbours)
{
    TileMap map(5, 5);
    // A solid 3 x 3 block, so the cell at (2, 2) has neighbours on every side and yields 16 pieces
    // instead of the 36 asked for. Both pools are added up, which leaves the split between them
    // open.
    solidRow(map, 1, 1, 3);
    solidRow(map, 2, 1, 3);
    solidRow(map, 3, 1, 3);
    ParticleScene scene;
    scene.map = &map;
    BlockCrumbleEmitter enclosed(0, 2, 2, 0, 36, true);
    enclosed.update(1.0f, scene);
    EXPECT_EQ(enclosed.lowPool.used + enclosed.highPool.used, 16);
    BlockCrumbleEmitter alone(0, 0, 0, 0, 36, true);
    alone.update(1.0f, {});
    EXPECT_EQ(alone.lowPool.used + alone.highPool.used, 36);
}

TEST_F(ParticleTest, EmitOverTimeKindsFollowTheirCounts)
{
    // The totals fit (count - 1) x 3: a count of 1 emits nothing and is finished after its first
    // step, while 5 gives 4 x 3 = 12.
    SprayEmitter one(0, 10, 10, 4, 1, 3);
    one.update(1.0f, {});
    EXPECT_EQ(one.lowPool.used + one.highPool.used, 0);
    EXPECT_TRUE(one.isFinished());
    SprayEmitter five(0, 10, 10, 4, 5, 3);
    for (int i = 0; i < 6; ++i)
        five.update(1.0f, {});
    EXPECT_EQ(five.lowPool.used + five.highPool.used, 12);

    ObjectMistEmitter none(0, 1, 1, 0, 5, 3);
    none.update(1.0f, {});
    EXPECT_EQ(none.lowPool.used + none.highPool.used, 0);

    // A range of no width emits the minimum without dividing by zero.
    FloatyEmitter flat(0, 0, 0, 0, 2, 3, 3, 5);
    flat.update(1.0f, {});
    EXPECT_EQ(flat.lowPool.used + flat.highPool.used, 3);

    CashFlingEmitter cash(0, 1, 1, 4, 5, false, 30);
    // The constructor already places one coin; the first step then brings the pool up to the full
    // 30 at once.
    EXPECT_EQ(cash.highPool.used, 1);
    cash.update(1.0f, {});
    EXPECT_EQ(cash.highPool.used, 30);
    EXPECT_FALSE(cash.isFinished());

    ChunkFlingEmitter chunks(0, 2, 2, 1, 36);
    // Steps of zero time still emit, so the release of chunks follows the number of update calls
    // and not the time passed.
    for (int i = 0; i < 12; ++i)
        chunks.update(0.0f, {});
    EXPECT_EQ(chunks.highPool.used, 7);
}

TEST_F(ParticleTest, SparksLightTheirNewestSparkAndFadeTheTrail)
{
    SparkFlingEmitter sparks(0, 100, 50, 0, 0xFF8040FFu, false);
    sparks.update(0.0f, {});
    ASSERT_EQ(renderer.lights.size(), 1u);
    EXPECT_EQ(renderer.lights[0].radius, 60);
    EXPECT_FLOAT_EQ(renderer.lights[0].x, sparks.highPool.x[1] - 4.0f);
    for (int i = 0; i < 5; ++i)
        sparks.update(0.0f, {});
    ASSERT_EQ(sparks.highPool.used, 6);
    // These are 224 / (k + 1) rounded down: 224, 112, 74, 56, 44. With a red of 0x80 (128), slot 1
    // keeps 128 x 224 / 256 = 112 and slot 5 keeps 22.
    const int scale[5] = {224, 112, 74, 56, 44};
    for (int k = 0; k < 5; ++k) {
        const uint32_t c = sparks.highPool.sprites[k + 1].colour;
        EXPECT_EQ(c >> 24, 0x80u);
        EXPECT_EQ((c >> 16) & 0xFF, uint32_t(0x80 * scale[k] / 256)) << k;
    }
    sparks.drawPool(sparks.highPool);
    const auto& calls = renderer.sprites.calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().call, RecordedSprite::Call::SetBlendMode);
    EXPECT_EQ(calls.front().ints[0], 1);
    EXPECT_EQ(calls[1].blendMode, 1);
    // The blend mode has to go back to 0 after the pass, or sprites drawn next would inherit mode
    // 1.
    EXPECT_EQ(calls.back().ints[0], 0);
}

TEST_F(ParticleTest, HomingCoinsFlyToThePlayerAtTheEnd)
{
    CashFlingEmitter coin(0, 2, 2, 0, 4, true, 1);
    ParticleScene scene;
    scene.hasPlayer = true;
    scene.playerCol = 6;
    scene.playerRow = 3;
    // Zero time keeps the coin from moving or ageing, so the homing is reached by the number of
    // steps alone and the position and life read below are the ones it was aimed with.
    for (int i = 0; i < 61; ++i)
        coin.update(0.0f, scene);
    EXPECT_EQ(coin.collides, 0);
    const float life = coin.highPool.life[0];
    // The aim is the centre of the player's tile, 6 x 32 + 16 = 208. A coin at x 108 with a life
    // of 9 would get 2 x 100 / 10 = 20 px a frame.
    EXPECT_FLOAT_EQ(coin.highPool.vx[0], 2.0f * (6 * 32 + 16 - coin.highPool.x[0]) / (life + 1.0f));
    EXPECT_EQ(coin.highPool.ay[0], 0.0f);
    // The glowing kind lights the scene with twice its alpha.
    ASSERT_FALSE(renderer.lights.empty());
    EXPECT_EQ(renderer.lights.back().radius, 510);
}

TEST_F(ParticleTest, EachSpawnerMakesItsKind)
{
    // Four different images let the checks tell the image at index 3 (43) from the first one (40).
    ScopedTileDefs defs(R"({"dirt": {"BlockGUID": 1, "ImageIDs": [40, 41, 42, 43]}})");
    struct Case
    {
        const char* what;
        std::function<void()> spawn;
        // A type_info cannot be copied, but the object typeid refers to lasts for the whole
        // program, so a reference is fine to keep.
        const std::type_info& kind;
        const char* sheet;
    };
    EmitterManager& m = emitters;
    const Case cases[] = {
        {"tile crumble", [&] { m.spawnTileCrumble(1, 3, 2, 2, 1); }, typeid(BlockCrumbleEmitter), "tiles"},
        {"tile crumble ex", [&] { m.spawnTileCrumbleEx(1, 2, 2, 1, false); }, typeid(BlockCrumbleEmitter), "tiles"},
        {"object crumble", [&] { m.spawnObjectCrumble(7, 5, 5, true); }, typeid(ObjectCrumbleEmitter), "objects"},
        {"object shatter", [&] { m.spawnObjectShatter(5, 5); }, typeid(ObjectShatterEmitter), "objects"},
        {"chunks", [&] { m.spawnTileChunks(1, 2, 2, 3); }, typeid(ChunkFlingEmitter), "tiles"},
        {"sparks", [&] { m.spawnSparks(5, 5, 2, 0xFFFFFFFF, true); }, typeid(SparkFlingEmitter), "tiles"},
        {"mist", [&] { m.spawnTileMist(1, 2, 2, 2, 1); }, typeid(ObjectMistEmitter), "tiles"},
        {"mist high", [&] { m.spawnTileMistHigh(1, 2, 2, 2, 1); }, typeid(ObjectMistEmitter), "tiles"},
        {"plain mist", [&] { m.spawnPlainMist(2, 2); }, typeid(ObjectMistEmitter), "tiles"},
        {"stomp mist", [&] { m.spawnStompMist(1, 2, 2); }, typeid(ObjectMistEmitter), "tiles"},
        {"froth", [&] { m.spawnFroth(5, 5); }, typeid(FrothEmitter), "tiles"},
        {"flame", [&] { m.spawnFlame(2, 2); }, typeid(FlameEmitter), "tiles"},
        {"cash burst", [&] { m.spawnCashBurst(2, 2); }, typeid(CashFlingEmitter), "objects"},
        {"cash piece", [&] { m.spawnCashPiece(2, 2); }, typeid(CashFlingEmitter), "objects"},
        {"spray", [&] { m.spawnSpray(5, 5, 4, 5, 3); }, typeid(SprayEmitter), "objects"},
        {"effect", [&] { m.spawnEffect(12, 2, 2, 1, 1, 20); }, typeid(EffectEmitter), "objects"},
        {"floaty", [&] { m.spawnFloaty(40, 2, 2, 4, 3); }, typeid(FloatyEmitter), "tiles"},
    };
    for (const Case& c : cases) {
        // Starting from an empty manager, a size of 1 proves that the spawner added exactly one
        // emitter.
        m.clear();
        c.spawn();
        ASSERT_EQ(m.size(), 1u) << c.what;
        // typeid needs the dereferenced object here: applied to a reference it gives the emitter's
        // real class, while a pointer would give only the pointer's own type.
        const SSEParticleEmitter& e = *m.list().front();
        EXPECT_EQ(typeid(e), c.kind) << c.what;
        EXPECT_EQ(e.sheet, NameHash(c.sheet).value) << c.what;
    }
    // The crumble takes the image at the index, the chunks always the first; the stomp mist goes
    // up into the high pool and the plain mist into the low one.
    m.clear();
    m.spawnTileCrumble(1, 3, 2, 2, 1);
    m.spawnTileChunks(1, 2, 2, 1);
    m.spawnStompMist(1, 2, 2);
    m.spawnTileMist(1, 0, 2, 2, 1);
    // The list keeps the order of spawning, so the iterator is advanced in the order of the four
    // calls above. A cast to the wrong kind throws and fails the test.
    auto it = m.list().begin();
    EXPECT_EQ(dynamic_cast<BlockCrumbleEmitter&>(**it++).imageId, 43);
    EXPECT_EQ(dynamic_cast<ChunkFlingEmitter&>(**it++).imageId, 40);
    const auto& stomp = dynamic_cast<ObjectMistEmitter&>(**it++);
    EXPECT_EQ(stomp.direction, 4);
    EXPECT_EQ(stomp.poolMode, 0);
    EXPECT_EQ(dynamic_cast<ObjectMistEmitter&>(**it).poolMode, 1);
    // The clear inside drops the emitters that `it` and `stomp` refer to, so neither may be used
    // after this. `cash` stays valid because the manager still holds the new piece.
    const auto& cash = dynamic_cast<CashFlingEmitter&>(*([&] {
        m.clear();
        m.spawnCashPiece(1, 1);
        return m.list().front();
    }()));
    EXPECT_EQ(cash.coinKind, 4);
    EXPECT_EQ(cash.homing, 1);
}

TEST_F(ParticleTest, EffectEmitterReleasesOneParticleAFrame)
{
    // The cell (3, 4) becomes pixel (96, 128), its top left corner, and with both offsets zero the
    // last particle released lies exactly there.
    EffectEmitter e(12, 0, 3, 4, 0.0f, 0.0f, 20);
    for (int i = 0; i < 20; ++i)
        e.update(1.0f, {});
    EXPECT_EQ(e.highPool.used, 20);
    EXPECT_FLOAT_EQ(e.highPool.x[19], 96.0f);
    EXPECT_FLOAT_EQ(e.highPool.y[19], 128.0f);
    EXPECT_FALSE(e.isFinished());
    // The emitter is finished only once the particle released in the twentieth step has died too,
    // which these ten further frames allow for.
    for (int i = 0; i < 10; ++i)
        e.update(1.0f, {});
    EXPECT_TRUE(e.isFinished());
}

} // namespace
