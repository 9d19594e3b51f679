/*
 * Breaks one object image into a 4 x 4 grid of pieces on the first update and steps them from then
 * on. The constructor just stores settings; emit() reads them later, which lets a derived
 * constructor change the spin divisor or the pool choice first.
 */
#include "effects/emitters/ObjectCrumbleEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kObjectCrumbleEmitterRegistered(
    "object_crumble", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<ObjectCrumbleEmitter>(s.sheet, s.x, s.y, s.image, s.collide);
    });
} // namespace

ObjectCrumbleEmitter::ObjectCrumbleEmitter(uint32_t sheetHash, float x, float y, uint16_t imageId, bool collide)
    : SSEParticleEmitter(sheetHash, 16)
    , x(x)
    , y(y)
    , imageId(imageId)
{
    // Set in the body because the field belongs to the base class and cannot stand in this
    // initialiser list.
    collides = collide ? 1 : 0;
}

void ObjectCrumbleEmitter::update(float frames, const ParticleScene& scene)
{
    if (!emitted) {
        emit();
        emitted = 1;
    }
    stepPools(frames, scene);
}

void ObjectCrumbleEmitter::emit()
{
    // Four by four pieces fill exactly the 16 asked for in the constructor; a finer grid needs
    // that number raised too.
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            ParticleSpawn s = defaultSpawn();
            s.x = x + kPlace[i];
            s.y = y + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 8.0f);
            setOverlay(s, 8.0f * r(4), kOverlayRow + 8.0f * r(4));
            pushedVelocity(s, direction, j, kDebrisPush);
            // A draw of 0 gives a spin of -0.025 with the divisor 200, and -0.00625 with 800.
            s.spin = (r(10) - 5.0f) / spinDivisor;
            s.life = r(30) + 60.0f;
            if (allHigh)
                addHighParticle(s);
            else
                addOneInFiveHigh(*this, s);
        }
    }
}
