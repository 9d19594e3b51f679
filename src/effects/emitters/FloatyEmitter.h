#pragma once
// Rising bubbles: minimum + rand() % (maximum - minimum) of them on each of `rounds` updates. A
// maximum not above the minimum gives the minimum every round.
// Registered as "floaty"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class FloatyEmitter : public SSEParticleEmitter
{
public:
    FloatyEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t rounds, int32_t minimum,
        int32_t maximum, uint16_t imageId);
    void update(float frames, const ParticleScene& scene) override;

    float x = 0.0f;
    float y = 0.0f;
    int32_t roundsLeft = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t direction = 0;
    uint16_t imageId = 0;
};
