#pragma once
// Seven 4 x 4 chunks thrown from a tile face along one path, one every second update.
// Registered as "chunk_fling"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"

#include <cstdint>

class ChunkFlingEmitter : public SSEParticleEmitter
{
public:
    ChunkFlingEmitter(uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    virtual void emit();
    virtual void emitTrail();

    float x = 0.0f;
    float y = 0.0f;
    float baseVx = 0.0f;
    float baseVy = 0.0f;
    int32_t direction = 0;
    uint16_t imageId = 0;
    int32_t piecesLeft = 12;

protected:
    // For the sparks, which build their own path.
    ChunkFlingEmitter(uint32_t sheetHash, int32_t n);
    ParticleSpawn chunk(uint32_t colour, float overlayX, float overlayY);
};
