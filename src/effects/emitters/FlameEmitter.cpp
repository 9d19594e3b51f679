/*
 * Makes a single burst of fire over one tile: nine smoky flames, each paired with a brighter,
 * shorter-lived ember. BlockCrumbleEmitter::update() triggers emit() once, on the first update,
 * and steps the pools. This class then dims whatever is near its end in the high pool.
 */
#include "effects/emitters/FlameEmitter.h"

#include "core/NameHash.h"
#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kFlameEmitterRegistered(
    "flame", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<FlameEmitter>(s.col, s.row);
    });
} // namespace

FlameEmitter::FlameEmitter(int32_t col, int32_t row)
    : ObjectMistEmitter(NameHash("tiles").value, col, row, 0, kImage, 1)
{
}

void FlameEmitter::emit(const ParticleScene& /*scene*/)
{
    const auto flameVx = [this] {
        float vx = (r(100) - 50.0f) / 250.0f;
        if (direction == 1)
            vx -= 0.5f;
        else if (direction == 2)
            vx += 0.5f;
        else if (direction == 4)
            vx *= 1.1f;
        return vx;
    };
    // Indices 1 to 3 place the pieces at 0, 8 and 16 px plus under 4 px of jitter, inside the
    // tile, so no neighbour check is needed.
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const float px = 32.0f * float(col) + kPlace[i] + r(100) / 25.0f;
            const float py = 32.0f * float(row) + kPlace[j] + r(100) / 25.0f;
            ParticleSpawn flame = defaultSpawn();
            flame.x = px;
            flame.y = py;
            const float fx = 96.0f + 16.0f * r(2);
            const float fy = kOverlayRow + 16.0f * r(2);
            flame.frame = kParticleSheet.makeFrame(fx, fy, 8.0f, 8.0f, 16.0f, 16.0f);
            setOverlay(flame, fx, fy);
            flame.vx = flameVx();
            flame.vy = -r(100) / 500.0f;
            flame.spin = (r(100) - 50.0f) / 1000.0f;
            // Replaces the gravity from defaultSpawn() with a far weaker pull, below 0.003, so the
            // flame keeps drifting upwards.
            flame.ay = r(100) / 35000.0f;
            flame.colour = 0xA0404040u;
            flame.life = 100.0f;
            addByMode(flame);

            // The copy keeps the flame's position and overlay; everything set below is drawn
            // afresh, so the two drift apart.
            ParticleSpawn ember = flame;
            ember.frame = kParticleSheet.makeFrame(
                cellX(imageId) + 8.0f * r(3), cellY(imageId) + 8.0f * r(3), 8.0f, 8.0f, 16.0f, 16.0f);
            ember.vx = flameVx();
            ember.vy = (r(100) - 50.0f) / 250.0f;
            ember.spin = (r(100) - 50.0f) / 1000.0f;
            ember.ay = r(100) / 35000.0f;
            ember.colour = 0xC0FFFFFFu;
            ember.life = 50.0f;
            addByMode(ember);
        }
    }
}

void FlameEmitter::update(float frames, const ParticleScene& scene)
{
    // Has to run first: it creates the particles and updates the lives that the fade reads.
    BlockCrumbleEmitter::update(frames, scene);
    // A compounding fade of the high pool's last 45 frames (flames go low, so it seldom shows).
    for (int32_t i = 0; i < highPool.capacity; ++i) {
        const float life = highPool.life[i];
        if (life > 45.0f)
            continue;
        uint32_t& colour = highPool.sprites[i].colour;
        // At life 45 the factor is 225, so alpha 192 becomes 192 x 225 / 255 = 169; at life 44 it
        // is 220 and 169 drops to 145. Lives from 0 to 45 stay below 256, so the remainder leaves
        // them unchanged.
        const uint32_t factor = uint32_t(int32_t(5.0f * life)) % 256u;
        colour = withAlpha(colour, (colour >> 24) * factor / 255u);
    }
}
