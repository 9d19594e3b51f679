#pragma once
// A spray of 8 x 8 pieces: `perFrame` pieces on each of frames - 1 updates.
// Registered as "spray"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class SprayEmitter : public SSEParticleEmitter
{
public:
    SprayEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t frames, int32_t perFrame);
    void update(float frames, const ParticleScene& scene) override;
    static constexpr uint16_t kImage = 111;

    float x = 0.0f;
    float y = 0.0f;
    int32_t counter = 0;
    int32_t frames = 0;
    int32_t perFrame = 0;
    int32_t direction = 0;
    uint16_t imageId = kImage;
};
