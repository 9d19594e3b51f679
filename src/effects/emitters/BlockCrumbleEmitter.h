#pragma once
// Debris of one tile image: up to 36 pieces of 8 x 8, fewer next to solid neighbours.
// Registered as "block_crumble"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class BlockCrumbleEmitter : public SSEParticleEmitter
{
public:
    BlockCrumbleEmitter(
        uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit(const ParticleScene& scene);

    int32_t col = 0;
    int32_t row = 0;
    int32_t direction = 0;
    uint16_t imageId = 0;
    uint8_t emitted = 0;
};
