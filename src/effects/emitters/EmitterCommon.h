#pragma once
// What the particle kinds of this folder share: gravity, where a cell's bits sit and come from,
// the overlay row, the pushes of the four directions and the small spawn helpers. Included only by
// the kinds beside it. GUI thread only.

#include "effects/ParticleEmitter.h"
#include "tiles/TileMap.h"

#include <array>
#include <cstdint>

namespace EmitterCommon {
constexpr float kGravity = 0.098f;
constexpr float kOverlayRow = 320.0f;
// Position offsets of the six piece columns/rows of a cell, and where each piece is taken from:
// the edge entries sit 4 px outside the tile and come from the opposite edge of the image.
constexpr std::array<float, 6> kPlace {-4.0f, 0.0f, 8.0f, 16.0f, 24.0f, 28.0f};
constexpr std::array<float, 6> kSource {24.0f, 0.0f, 8.0f, 16.0f, 24.0f, 0.0f};
constexpr std::array<float, 6> kFrothPlace {-4.0f, -6.0f, 6.0f, 18.0f, 30.0f, 28.0f};

inline float r(int n) { return float(particleRand(n)); }

inline float cellX(uint16_t id) { return 32.0f * float(id % 32); }
inline float cellY(uint16_t id) { return 32.0f * float((id / 32) % 32); }

inline SpriteFrame piece(uint16_t id, float dx, float dy, float size)
{
    return kParticleSheet.makeFrame(cellX(id) + dx, cellY(id) + dy, 0.0f, 0.0f, size, size);
}

// The overlay's texture coordinates (only they are used of the overlay frame).
inline void setOverlay(ParticleSpawn& s, float px, float py)
{
    s.overlayU = px / kParticleSheet.width;
    s.overlayV = py / kParticleSheet.height;
}

inline ParticleSpawn defaultSpawn()
{
    ParticleSpawn s;
    s.ay = kGravity;
    return s;
}

// One in five high.
inline void addOneInFiveHigh(SSEParticleEmitter& e, const ParticleSpawn& s)
{
    if (particleRand(5) == 0)
        e.addHighParticle(s);
    else
        e.addLowParticle(s);
}

inline bool solid(const ParticleScene& scene, int32_t col, int32_t row)
{
    return scene.map && scene.map->contains(col, row) && scene.map->tileAt(col, row).type != 0;
}

// How a direction pushes a piece: sideways (1 left, 2 right) with a lift, down (3) by a step per
// row, up (4) with the sideways speed scaled and a lift.
struct DirectionPush
{
    float side, sideLift, downStep, upScale, upLift;
};
constexpr DirectionPush kDebrisPush {1.5f, 1.0f, 0.1f, 2.0f, 3.0f};
constexpr DirectionPush kMistPush {0.5f, 0.2f, 0.02f, 1.1f, 0.1f};

// The random start of a debris or mist velocity and the push of its direction.
inline void pushedVelocity(ParticleSpawn& s, int32_t direction, int j, const DirectionPush& push)
{
    s.vx = (r(10) - 5.0f) / 40.0f;
    s.vy = (r(10) - 5.0f) / 60.0f;
    switch (direction) {
    case 1:
        s.vx -= push.side;
        s.vy -= push.sideLift;
        break;
    case 2:
        s.vx += push.side;
        s.vy -= push.sideLift;
        break;
    case 3:
        s.vy += push.downStep * float(j);
        break;
    case 4:
        s.vx *= push.upScale;
        s.vy -= push.upLift;
        break;
    default:
        break;
    }
}

inline void mistVelocity(ParticleSpawn& s, int32_t direction, int j)
{
    pushedVelocity(s, direction, j, kMistPush);
    s.ay = r(100) / 35000.0f;
}

// The spray's and the bubbles' 8 x 8 piece of an image with its overlay.
inline void sprayPiece(ParticleSpawn& s, uint16_t id)
{
    s.frame = piece(id, 8.0f * r(4), 8.0f * r(4), 8.0f);
    setOverlay(s, 32.0f + 8.0f * r(4), kOverlayRow + 8.0f * r(4));
}

inline uint32_t withAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }
} // namespace EmitterCommon
