#pragma once
// Four translucent pieces of foam at the foot of a waterfall, in front.
// Registered as "froth"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class FrothEmitter : public SSEParticleEmitter
{
public:
    FrothEmitter(uint32_t sheetHash, float x, float y);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit();
    static constexpr uint16_t kImage = 290;

    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 4;
    uint16_t imageId = kImage;
    uint8_t emitted = 0;
    int32_t poolMode = 0;
};
