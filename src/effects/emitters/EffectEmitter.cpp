/*
 * Sprays copies of one sheet cell from a fixed point. Each update() releases a single particle
 * until the count is used up, then only steps the pools. The picture is looked up once in the
 * constructor and shared by every particle.
 */
#include "effects/emitters/EffectEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kEffectEmitterRegistered(
    "effect", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<EffectEmitter>(s.image, s.sheet, s.col, s.row, s.spreadX, s.spreadY, s.count);
    });
} // namespace

EffectEmitter::EffectEmitter(
    uint16_t imageIndex, uint32_t sheetHash, int32_t col, int32_t row, float spreadX, float spreadY, int32_t count)
    : SSEParticleEmitter(sheetHash, count)
    , originX(32.0f * float(col))
    , originY(32.0f * float(row))
    , spreadX(spreadX)
    , spreadY(spreadY)
    , remaining(count)
    , frame(SpriteGrid(1024.0f, 1024.0f, 32.0f).cellFrame(imageIndex))
{
}

void EffectEmitter::emit()
{
    // Built without defaultSpawn(), so kGravity is not applied here.
    ParticleSpawn s;
    s.x = originX;
    s.y = originY;
    // The spread is the largest speed either way: with a spread of 2, a draw of 1500 gives 500 x 2
    // / 1000 = 1.0.
    s.vx = (r(2000) - 1000.0f) * spreadX / 1000.0f;
    s.vy = (r(2000) - 1000.0f) * spreadY / 1000.0f;
    s.life = 10.0f;
    s.frame = frame;
    addHighParticle(s);
}

void EffectEmitter::update(float frames, const ParticleScene& scene)
{
    if (remaining > 0) {
        emit();
        --remaining;
    }
    stepPools(frames, scene);
}

bool EffectEmitter::isFinished() const { return remaining <= 0 && SSEParticleEmitter::isFinished(); }
