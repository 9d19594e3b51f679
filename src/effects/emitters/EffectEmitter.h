#pragma once
// One particle a frame from a 32-pixel cell of its sheet at a cell's corner, `count` in all, each
// thrown at a random speed within the spreads and living 10 frames.
// Registered as "effect"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"
#include "render/SpriteFrame.h"

#include <cstdint>

class EffectEmitter : public SSEParticleEmitter
{
public:
    EffectEmitter(
        uint16_t imageIndex, uint32_t sheetHash, int32_t col, int32_t row, float spreadX, float spreadY, int32_t count);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    virtual void emit();

    float originX = 0.0f;
    float originY = 0.0f;
    float spreadX = 0.0f;
    float spreadY = 0.0f;
    int32_t remaining = 0;
    SpriteFrame frame;
};
