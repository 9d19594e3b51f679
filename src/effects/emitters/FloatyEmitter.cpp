/*
 * Releases pieces in rounds from one point, a round for each update, until the rounds run out. The
 * registry entry builds the emitter from a spawn record, and the constructor sizes the pools from
 * rounds times maximum. update() draws a count, gives each piece a sideways speed by direction and
 * a steady upward pull, then steps the pools. That stepping goes on after the last round, so the
 * pieces already out keep moving.
 */
#include "effects/emitters/FloatyEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kFloatyEmitterRegistered(
    "floaty", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<FloatyEmitter>(s.sheet, s.x, s.y, s.direction, s.rounds, s.minimum, s.maximum, s.image);
    });
} // namespace

FloatyEmitter::FloatyEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t rounds, int32_t minimum,
    int32_t maximum, uint16_t imageId)
    : SSEParticleEmitter(sheetHash, rounds * maximum)
    , x(x)
    , y(y)
    , roundsLeft(rounds)
    , minimum(minimum)
    , maximum(maximum)
    , direction(direction)
    , imageId(imageId)
{
}

void FloatyEmitter::update(float frames, const ParticleScene& scene)
{
    // A round is used up per call, whatever the value of frames; frames matters only to stepPools
    // below.
    if (roundsLeft > 0) {
        // A range of no width gives the minimum rather than a division by zero.
        const auto span = uint32_t(maximum - minimum);
        // The maximum itself is never drawn: minimum 2 and maximum 5 give a span of 3, so 2, 3 or
        // 4 pieces.
        const uint32_t n = uint32_t(minimum) + (maximum > minimum ? uint32_t(particleRandom().next()) % span : 0u);
        // The second test caps a round at the combined size of both pools, which also bounds the
        // huge count a negative minimum turns into when cast to unsigned.
        for (uint32_t k = 0; k < n && k < uint32_t(lowPool.capacity + highPool.capacity); ++k) {
            ParticleSpawn s = defaultSpawn();
            s.x = x + 16.0f;
            s.y = y + 16.0f;
            sprayPiece(s, imageId);
            s.vy = (r(10) - 5.0f) / 600.0f;
            // Directions 1 and 2 mirror each other: a draw of 50 gives 1.5 and -1.5. Direction 4
            // drifts at most a quarter pixel-unit as fast as 1.0 and also shifts the start
            // sideways, by -8 for a draw of 0.
            switch (direction) {
            case 1:
                s.vx = 2.0f - r(100) / 100.0f;
                break;
            case 2:
                s.vx = r(100) / 100.0f - 2.0f;
                break;
            case 3:
                s.vx = (r(100) - 50.0f) / 100.0f;
                break;
            case 4:
                s.vx = (r(200) - 100.0f) / 400.0f;
                s.x += r(160) / 10.0f - 8.0f;
                break;
            default:
                s.vx = 0.0f;
                break;
            }
            s.ay = -0.0098f;
            s.colour = 0x80FFFFFFu;
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
        --roundsLeft;
    }
    stepPools(frames, scene);
}
