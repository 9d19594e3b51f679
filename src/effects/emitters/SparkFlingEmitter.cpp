/*
 * Throws one full-colour spark and five fading copies from the same point at the same velocity, so
 * their staggered release draws a trail. The constructor picks the velocity once, and update()
 * counts piecesLeft down from 6 to choose between emit() and emitTrail(). After stepping the pools
 * it adds one light at a live spark, and drawing is wrapped in additive blending.
 */
#include "effects/emitters/SparkFlingEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kSparkFlingEmitterRegistered(
    "spark_fling", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<SparkFlingEmitter>(s.sheet, s.x, s.y, s.direction, s.colour, s.collide);
    });
} // namespace

SparkFlingEmitter::SparkFlingEmitter(uint32_t sheetHash, float px, float py, int32_t dir, uint32_t argb, bool collide)
    : ChunkFlingEmitter(sheetHash, 6)
    , colour(argb)
    , red(int32_t((argb >> 16) & 0xFFu))
    , green(int32_t((argb >> 8) & 0xFFu))
    , blue(int32_t(argb & 0xFFu))
{
    collides = collide ? 1 : 0;
    direction = dir;
    piecesLeft = 6;
    baseVx = (r(100) - 50.0f) / 100.0f;
    baseVy = (r(100) - 50.0f) / 100.0f;
    x = px + r(4) - 2.0f;
    y = py + r(4) - 2.0f;
    // The random base speed lies around zero and the direction biases it. Direction 3 doubles the
    // sideways spread instead of shifting it: 0.3 becomes 0.6.
    switch (dir) {
    case 1:
        baseVy -= 0.6f;
        baseVx -= 0.8f;
        break;
    case 2:
        baseVy -= 0.6f;
        baseVx += 0.8f;
        break;
    case 3:
        baseVy -= 2.0f;
        baseVx *= 2.0f;
        break;
    case 4:
        baseVy += 0.4f;
        break;
    default:
        break;
    }
}

ParticleSpawn SparkFlingEmitter::spark(uint32_t argb) const
{
    ParticleSpawn s = defaultSpawn();
    s.x = x;
    s.y = y;
    s.vx = 1.5f * baseVx;
    s.vy = 1.5f * baseVy;
    s.frame = kParticleSheet.makeFrame(80.0f, kOverlayRow, 4.0f, -2.0f, 4.0f, 4.0f);
    s.colour = argb;
    s.life = 50.0f;
    return s;
}

void SparkFlingEmitter::emit() { addHighParticle(spark(colour)); }

// The trail fades: each channel scaled by 224, 112, 74, 56, 44 / 256 for pieces left 5 to 1.
void SparkFlingEmitter::emitTrail()
{
    // piecesLeft must be 1 to 5 here, as 6 makes the divisor zero. With 5 left, 1344 / 6 is 224,
    // and a red of 255 becomes 223.
    const int32_t a = 1344 / (36 - 6 * piecesLeft);
    addHighParticle(
        spark(0x80000000u | uint32_t(red * a / 256) << 16 | uint32_t(green * a / 256) << 8 | uint32_t(blue * a / 256)));
}

void SparkFlingEmitter::update(float frames, const ParticleScene& scene)
{
    if (piecesLeft == 6) {
        emit();
        --piecesLeft;
    }
    // This runs in the same update as the block above, because the count has just dropped to 5.
    // The first update thus releases two sparks, and all six are out after five updates.
    if (piecesLeft > 0 && piecesLeft < 6) {
        emitTrail();
        --piecesLeft;
    }
    stepPools(frames, scene);
    // Scans from the top slot down and stops at the first live spark, so at most one light is
    // added per update.
    for (int32_t i = highPool.capacity - 1; i >= 0; --i) {
        if (!highPool.alive[i])
            continue;
        const float life = highPool.life[i];
        RenderLight light;
        light.x = highPool.x[i] - 4.0f;
        light.y = highPool.y[i] + 6.0f;
        light.height = 10.0f;
        light.red = red;
        light.green = green;
        light.blue = blue;
        // The radius holds at 60 and shrinks over the last 15 units of life: 35 at 7.5, close to
        // 10 at the end. Both branches give 60 at exactly 15, so there is no jump.
        light.radius = life <= 15.0f ? int32_t(life / 15.0f * 50.0f + 10.0f) : 60;
        gameRenderer().addLight(light);
        break;
    }
}

void SparkFlingEmitter::drawPool(const ParticleArrays& pool) const
{
    SpriteRender* render = currentSpriteRender();
    // Without a current renderer the blend changes are skipped, but the base draw is still called.
    if (render)
        render->setBlendMode(kBlendAdditive);
    SSEParticleEmitter::drawPool(pool);
    // Alpha blending is put back so that sprites drawn later are not added to the picture as well.
    if (render)
        render->setBlendMode(kBlendAlpha);
}
