/*
 * Throws a handful of spinning coins from a tile and can pull them to the player's cell. One coin
 * leaves in the constructor and the rest in the first update(). Each update then bends the
 * velocities if homing is on, steps the pools, and picks every live coin's picture from its
 * remaining life. Coins go only into the high pool, which is why homing and animation walk that
 * pool alone.
 */
#include "effects/emitters/CashFlingEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kCashFlingEmitterRegistered(
    "cash_fling", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<CashFlingEmitter>(s.sheet, s.col, s.row, s.direction, s.coinKind, s.homing, s.count);
    });
} // namespace

namespace {
struct CoinKindCells
{
    float x, y, cell;
};
// Left, top and cell size in sheet pixels. Each kind takes a block of 2 x 2 cells, so kind 0 fills
// 160 to 176 across and kind 1 starts right after it.
constexpr std::array<CoinKindCells, CashFlingEmitter::kKinds> kCoinCells {{
    {160, 320, 8},
    {176, 320, 8},
    {160, 336, 8},
    {128, 320, 16},
    {128, 352, 16},
    {128, 384, 16},
}};

using CoinFrames = std::array<std::array<SpriteFrame, 8>, CashFlingEmitter::kKinds>;

// Built once: q1 q2 q3 q4 q4 q3' q2' q1 (' mirrored left to right), pivots at the cell centres.
CoinFrames initCashFlingFrames()
{
    CoinFrames frames {};
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const CoinKindCells& c = kCoinCells[k];
        const float h = c.cell / 2.0f;
        const SpriteFrame q1 = kParticleSheet.makeFrame(c.x, c.y, h, h, c.cell, c.cell);
        const SpriteFrame q2 = kParticleSheet.makeFrame(c.x + c.cell, c.y, h, h, c.cell, c.cell);
        const SpriteFrame q3 = kParticleSheet.makeFrame(c.x, c.y + c.cell, h, h, c.cell, c.cell);
        const SpriteFrame q4 = kParticleSheet.makeFrame(c.x + c.cell, c.y + c.cell, h, h, c.cell, c.cell);
        SpriteFrame q3m = q3;
        q3m.flipX();
        SpriteFrame q2m = q2;
        q2m.flipX();
        frames[k] = {q1, q2, q3, q4, q4, q3m, q2m, q1};
    }
    return frames;
}
} // namespace

// A kind outside 0 to 5 falls back to kind 0, and the number wraps at 8, so -1 gives frame 7. The
// table is built on the first call and the returned reference stays valid while the program runs.
const SpriteFrame& CashFlingEmitter::coinFrame(int32_t kind, int32_t number)
{
    static const CoinFrames frames = initCashFlingFrames();
    const auto k = std::size_t(kind >= 0 && kind < kKinds ? kind : 0);
    return frames[k][std::size_t(number & 7)];
}

CashFlingEmitter::CashFlingEmitter(
    uint32_t sheetHash, int32_t tileX, int32_t tileY, int32_t direction, int32_t coinKind, bool homing, int32_t count)
    : SSEParticleEmitter(sheetHash, count)
    , x(32.0f * float(tileX))
    , y(32.0f * float(tileY))
    , homing(homing ? 1 : 0)
    , direction(direction)
    , coinKind(coinKind)
{
    collides = 1;
    switch (direction) {
    case 1:
        baseVx = -1.5f;
        baseVy = -0.6f;
        break;
    case 2:
        baseVx = 1.5f;
        baseVy = -0.6f;
        break;
    case 3:
        baseVy = -1.0f;
        break;
    case 4:
        baseVy = -2.0f;
        break;
    default:
        break;
    }
    // emitCoin() reads baseVx and baseVy, so the direction has to be settled before this call.
    emitCoin(coinKind);
    coinsLeft = count - 1;
}

void CashFlingEmitter::emitCoin(int32_t kind)
{
    ParticleSpawn s = defaultSpawn();
    s.x = x + 16.0f + r(12) - 6.0f;
    s.y = y + 16.0f + r(12) - 6.0f;
    s.frame = coinFrame(kind, 0);
    // The tag carries the kind to animateCoins(), which chooses the frames and the light by it.
    s.tag = uint8_t(kind);
    s.life = r(8) + 80.0f;
    if (kind == 5) {
        // Squaring favours slow sideways speeds while keeping a few fast ones: a draw of 600 gives
        // 0.6 and then 0.36, a draw of 1000 stays at 1.0.
        const float speed = r(1200) / 1000.0f;
        s.vx = baseVx + (particleRand(2) != 0 ? speed * speed : -speed * speed);
        s.vy = (r(1000) - 500.0f) / 300.0f + 1.2f * baseVy;
        s.spin = (r(1000) - 500.0f) / 1000000.0f;
    } else {
        s.vx = baseVx + (r(1000) - 500.0f) / 1000.0f;
        s.vy = baseVy + (r(1000) - 500.0f) / 1000.0f;
    }
    addHighParticle(s);
}

void CashFlingEmitter::update(float frames, const ParticleScene& scene)
{
    for (; coinsLeft > 0; --coinsLeft)
        emitCoin(coinKind);
    // The timer counts updates with a player present, not the frames passed in. From 80 down to 21
    // the coins are nudged for 60 updates; for the last 20 they are driven straight at the
    // player's cell centre and stop colliding, so tiles cannot hold them back.
    if (homing && scene.hasPlayer && homingTimer > 0) {
        const float tx = 32.0f * float(scene.playerCol) + 16.0f;
        const float ty = 32.0f * float(scene.playerRow) + 16.0f;
        ParticleArrays& pool = highPool;
        const bool steering = homingTimer > 20;
        --homingTimer;
        if (!steering)
            collides = 0;
        for (int32_t i = 0; i < pool.capacity; ++i) {
            if (!pool.alive[i])
                continue;
            // The added 1 keeps the divisions below from dividing by zero when the life is 0.
            const float toLife = pool.life[i] + 1.0f;
            if (steering) {
                pool.vx[i] += (tx - pool.x[i]) * 0.02f / toLife;
                pool.vy[i] += (ty - pool.y[i]) * 0.02f / toLife;
            } else {
                // animateCoins() may set this again after the step, so it is cleared on each
                // update of the final run.
                pool.ay[i] = 0.0f;
                // Twice the speed needed to arrive exactly at the end of life: 100 px away with
                // life 19 gives 2 x 100 / 20 = 10.
                pool.vx[i] = 2.0f * (tx - pool.x[i]) / toLife;
                pool.vy[i] = 2.0f * (ty - pool.y[i]) / toLife;
            }
        }
    }
    stepPools(frames, scene);
    animateCoins();
}

void CashFlingEmitter::animateCoins()
{
    ParticleArrays& pool = highPool;
    for (int32_t i = 0; i < pool.capacity; ++i) {
        if (!pool.alive[i])
            continue;
        const int32_t kind = pool.tags[i];
        const auto life = int32_t(pool.life[i]);
        if (kind == 4) {
            // Adding the slot number keeps neighbouring coins out of step: life 80 in slot 3 shows
            // (40 + 3) % 8 = frame 3.
            pool.sprites[i].frame = coinFrame(kind, (life / 2 + i) % 8);
            RenderLight light;
            light.x = pool.x[i];
            light.y = pool.y[i];
            light.height = 10.0f;
            light.red = 255;
            light.green = 384;
            light.blue = 512;
            // The light follows the coin's alpha, so it shrinks as the coin fades; full alpha 255
            // gives a radius of 510.
            light.radius = 2 * int32_t(pool.sprites[i].colour >> 24);
            gameRenderer().addLight(light);
        } else {
            pool.sprites[i].frame = coinFrame(kind, (life / 4) % 8);
            // Once falling, a coin gets a fifth of kGravity, so it rises under the normal pull but
            // sinks slowly.
            if (pool.vy[i] > 0.0f)
                pool.ay[i] = 0.0196f;
        }
    }
}

bool CashFlingEmitter::isFinished() const { return coinsLeft <= 0 && SSEParticleEmitter::isFinished(); }
