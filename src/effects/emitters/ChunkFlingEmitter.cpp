/*
 * Throws one bright chunk off a tile face with a fainter trail behind it. The constructor draws
 * the start point and velocity once, and chunk() gives both to every piece, so pieces released
 * later follow the same path. update() runs the release schedule before stepping the pools.
 */
#include "effects/emitters/ChunkFlingEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kChunkFlingEmitterRegistered(
    "chunk_fling", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<ChunkFlingEmitter>(s.sheet, s.col, s.row, s.direction, s.image);
    });
} // namespace

// Sets only the pool size: position, velocity and image stay zero and collides is not touched, so
// a derived class has to fill in what it needs.
ChunkFlingEmitter::ChunkFlingEmitter(uint32_t sheetHash, int32_t n)
    : SSEParticleEmitter(sheetHash, n)
{
}

ChunkFlingEmitter::ChunkFlingEmitter(uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId)
    : SSEParticleEmitter(sheetHash, 18)
    , x(32.0f * float(col))
    , y(32.0f * float(row))
    , direction(direction)
    , imageId(imageId)
{
    collides = 1;
    baseVx = (r(10) - 5.0f) / 40.0f;
    baseVy = (r(10) - 5.0f) / 60.0f;
    const float left = 32.0f * float(col);
    const float top = 32.0f * float(row);
    // Directions 1 to 4 start the chunks just outside the left, right, top and bottom faces. For
    // column 3, direction 1 starts at x = 95 and direction 2 at 129. Other values keep the tile's
    // corner and the small random velocity.
    switch (direction) {
    case 1:
        baseVy -= 1.2f;
        baseVx -= 1.5f;
        x = left - 1.0f;
        y = top + 16.0f + (r(8) - 4.0f);
        break;
    case 2:
        baseVy -= 1.2f;
        baseVx += 1.5f;
        x = left + 33.0f;
        y = top + 16.0f + (r(8) - 4.0f);
        break;
    case 3:
        baseVy -= 2.0f;
        baseVx *= 2.0f;
        x = left + 4.0f + r(24);
        y = top - 8.0f;
        break;
    case 4:
        baseVy += 0.4f;
        x = left + 4.0f + r(24);
        y = top + 33.0f;
        break;
    default:
        break;
    }
}

ParticleSpawn ChunkFlingEmitter::chunk(uint32_t colour, float overlayX, float overlayY)
{
    ParticleSpawn s = defaultSpawn();
    s.x = x;
    s.y = y;
    s.vx = baseVx;
    s.vy = baseVy;
    s.frame = piece(imageId, 4.0f * r(8), 4.0f * r(8), 4.0f);
    setOverlay(s, overlayX, overlayY);
    s.spin = (r(10) - 5.0f) / 200.0f;
    s.colour = colour;
    s.life = 60.0f;
    return s;
}

void ChunkFlingEmitter::emit() { addHighParticle(chunk(0xFFFFFFFFu, 4.0f * r(4), kOverlayRow + 4.0f * r(4))); }

void ChunkFlingEmitter::emitTrail() { addHighParticle(chunk(0x80B0B0B0u, 96.0f + 4.0f * r(4), 336.0f + 4.0f * r(4))); }

void ChunkFlingEmitter::update(float frames, const ParticleScene& scene)
{
    // The lead chunk and the first trail piece leave together at 12; more trail pieces follow at
    // 10, 8, 6, 4 and 2, which makes seven in all. The schedule counts updates, whatever frames
    // holds.
    if (piecesLeft == 12)
        emit();
    if (piecesLeft > 0) {
        if (piecesLeft % 2 == 0)
            emitTrail();
        --piecesLeft;
    }
    stepPools(frames, scene);
}

// The pools can be empty between releases, so the pending pieces must be checked too.
bool ChunkFlingEmitter::isFinished() const { return piecesLeft <= 0 && SSEParticleEmitter::isFinished(); }
