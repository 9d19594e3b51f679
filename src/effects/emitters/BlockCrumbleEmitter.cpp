/*
 * Breaks one tile image into flying 8 x 8 pieces. The constructor only stores the settings; the
 * first update() places the whole burst, because emit() needs the scene to look at the
 * neighbouring tiles. Later updates just step the particle pools.
 */
#include "effects/emitters/BlockCrumbleEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kBlockCrumbleEmitterRegistered(
    "block_crumble", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<BlockCrumbleEmitter>(s.sheet, s.col, s.row, s.direction, s.image, s.collide);
    });
} // namespace

BlockCrumbleEmitter::BlockCrumbleEmitter(
    uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, bool collide)
    : SSEParticleEmitter(sheetHash, 36)
    , col(col)
    , row(row)
    , direction(direction)
    , imageId(imageId)
{
    collides = collide ? 1 : 0;
}

void BlockCrumbleEmitter::update(float frames, const ParticleScene& scene)
{
    if (!emitted) {
        emit(scene);
        emitted = 1;
    }
    stepPools(frames, scene);
}

void BlockCrumbleEmitter::emit(const ParticleScene& scene)
{
    // Indices 0 and 5 are the pieces that stick out 4 px past the tile, so a solid neighbour drops
    // that side. With a wall on the left only, i runs 1 to 5 and 5 x 6 = 30 pieces appear; the
    // open case fills the pool of 36.
    int i0 = 0;
    int i1 = 5;
    int j0 = 0;
    int j1 = 5;
    if (solid(scene, col - 1, row))
        i0 = 1;
    if (solid(scene, col + 1, row))
        i1 = 4;
    if (solid(scene, col, row - 1))
        j0 = 1;
    if (solid(scene, col, row + 1))
        j1 = 4;
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            ParticleSpawn s = defaultSpawn();
            s.x = 32.0f * float(col) + kPlace[i];
            s.y = 32.0f * float(row) + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 8.0f);
            setOverlay(s, 8.0f * r(4), kOverlayRow + 8.0f * r(4));
            // The row counts only for direction 3: row 5 gets 5 x 0.1 = 0.5 more downward speed,
            // row 0 none.
            pushedVelocity(s, direction, j, kDebrisPush);
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
    }
}
