#pragma once
// Debris of one object image from a pixel position: 16 pieces of 8 x 8.
// Registered as "object_crumble"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class ObjectCrumbleEmitter : public SSEParticleEmitter
{
public:
    ObjectCrumbleEmitter(uint32_t sheetHash, float x, float y, uint16_t imageId, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit();

    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 0;
    uint16_t imageId = 0;
    uint8_t emitted = 0;

protected:
    // Spin divisor and whether every piece goes to the high pool.
    float spinDivisor = 200.0f;
    bool allHigh = false;
};
