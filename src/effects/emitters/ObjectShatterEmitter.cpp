/*
 * Sets up an object crumble with a fixed image and collisions on, then changes two of its
 * settings; emission and stepping are inherited.
 */
#include "effects/emitters/ObjectShatterEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kObjectShatterEmitterRegistered(
    "object_shatter", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<ObjectShatterEmitter>(s.sheet, s.x, s.y);
    });
} // namespace

ObjectShatterEmitter::ObjectShatterEmitter(uint32_t sheetHash, float x, float y)
    : ObjectCrumbleEmitter(sheetHash, x, y, kImage, true)
{
    // Setting these after the base constructor is in time, since the pieces are made on the first
    // update.
    spinDivisor = 800.0f;
    allHigh = true;
}
