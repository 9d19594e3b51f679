/*
 * Puts out four pieces once, on the first update, and afterwards just steps the pools until they
 * are gone. Position, direction, image and pool mode are public fields read at that first update,
 * so changes made between construction and then still take effect.
 */
#include "effects/emitters/FrothEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kFrothEmitterRegistered(
    "froth", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<FrothEmitter>(s.sheet, s.x, s.y);
    });
} // namespace

FrothEmitter::FrothEmitter(uint32_t sheetHash, float x, float y)
    : SSEParticleEmitter(sheetHash, 16)
    , x(x)
    , y(y)
{
}

void FrothEmitter::update(float frames, const ParticleScene& scene)
{
    // The flag, not the constructor, triggers the virtual emit(), so an override in a derived
    // class is the one that runs.
    if (!emitted) {
        emit();
        emitted = 1;
    }
    stepPools(frames, scene);
}

void FrothEmitter::emit()
{
    // The place and source tables are read from index 1, so k must stay within 1 to 4.
    for (int k = 1; k <= 4; ++k) {
        ParticleSpawn s = defaultSpawn();
        s.x = x + kFrothPlace[k];
        s.y = y - 6.0f;
        s.frame = piece(imageId, kSource[k], 0.0f, 16.0f);
        setOverlay(s, 32.0f + 16.0f * r(2), kOverlayRow + 16.0f * r(2));
        mistVelocity(s, direction, k);
        s.colour = 0x70FFFFFFu;
        s.life = r(30) + 50.0f;
        if (poolMode == 0)
            addHighParticle(s);
        else
            addLowParticle(s);
    }
}
