#pragma once
// Small square chips thrown from a rectangle: a given number of them spread over a given time, each
// with a random speed, spin and life within the settings' ranges, pulled down and flying through
// tiles. The machines and characters that hammer or grind make one with their settings and hand it
// to the emitter manager, which owns it until it is finished. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

// Positions in world pixels, speeds per frame, times in frames of 1/60 s.
struct ChunkEmitterSettings
{
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 0.0f;
    float yMax = 0.0f;
    float vxMin = 0.0f;
    float vyMin = 0.0f;
    float vxMax = 0.0f;
    float vyMax = 0.0f;
    float vzMin = 0.0f; // spin range, radians per frame
    float vzMax = 0.0f;
    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    uint32_t count = 1; // chips in all, and the room of each pool
    uint32_t duration = 0; // frames over which they are thrown
    int32_t frameMode = 0; // 0: a random 8 x 8 piece of a 32 x 32 region with an overlay; 1: one of 4 x 4 pieces
    float frameX = 0.0f; // the source region's top-left on the sheet, pixels
    float frameY = 0.0f;
    float overlayX = 0.0f; // the overlay cells' origin (mode 0), pixels
    float overlayY = 0.0f;
};

class GenericChunkEmitter : public SSEParticleEmitter
{
public:
    static constexpr float kGravity = 0.098f;
    static constexpr float kPieceSize = 8.0f;
    static constexpr int32_t kHighPool = 0;
    static constexpr int32_t kLowPool = 1;

    // Both pools hold `count` chips (at least one); the chips fly through tiles.
    GenericChunkEmitter(uint32_t sheetHash, const ChunkEmitterSettings& settings, int32_t pool);

    // Throws at most one chip per update, one whenever more than duration / count frames (integer
    // division) have passed since the last, until a chip was thrown at or after `duration`; then
    // steps both pools.
    void update(float frames, const ParticleScene& scene) override;
    // Throwing is over and no chip is alive.
    bool isFinished() const override;
    virtual void emit();

    ChunkEmitterSettings settings;
    float lastEmit = 0.0f;
    float elapsed = 0.0f;
    int32_t pool = kHighPool;
};
