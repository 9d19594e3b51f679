/*
 * Sprays a fixed number of pieces from one point on each of a run of updates, with a velocity
 * range chosen by direction. The counter alone decides when emission ends; the pools are stepped
 * on each update regardless, so pieces in flight live out their time. Rounds are counted in calls,
 * not in elapsed time.
 */
#include "effects/emitters/SprayEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kSprayEmitterRegistered(
    "spray", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<SprayEmitter>(s.sheet, s.x, s.y, s.direction, s.frames, s.perFrame);
    });
} // namespace

SprayEmitter::SprayEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t frames, int32_t perFrame)
    : SSEParticleEmitter(sheetHash, frames * perFrame)
    , x(x)
    , y(y)
    , frames(frames)
    , perFrame(perFrame)
    , direction(direction)
{
    collides = 1;
}

// The step is called dt here because frames is already the member that limits the rounds.
void SprayEmitter::update(float dt, const ParticleScene& scene)
{
    // Counting comes before the test, so frames = 5 emits on counts 1 to 4, and frames = 1 emits
    // nothing.
    ++counter;
    if (counter < frames) {
        for (int32_t n = 0; n < perFrame; ++n) {
            ParticleSpawn s = defaultSpawn();
            s.x = x;
            s.y = y;
            sprayPiece(s, imageId);
            // Directions 1 and 2 mirror each other sideways. Direction 4 is the fastest
            // vertically: a draw of 0 gives -2.5 and a draw of 50 gives -2.25. Other values keep
            // the velocity the spawn already has.
            switch (direction) {
            case 1:
                s.vx = 2.0f - r(100) / 100.0f;
                s.vy = -r(100) / 100.0f;
                break;
            case 2:
                s.vx = r(100) / 100.0f - 2.0f;
                s.vy = -r(100) / 100.0f;
                break;
            case 3:
                s.vx = (r(100) - 50.0f) / 100.0f;
                s.vy = r(100) / 100.0f;
                break;
            case 4:
                s.vx = (r(200) - 100.0f) / 100.0f;
                s.vy = r(100) / 200.0f - 2.5f;
                break;
            default:
                break;
            }
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
    }
    stepPools(dt, scene);
}
