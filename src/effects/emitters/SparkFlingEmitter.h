#pragma once
// Six additive sparks with a point light following the newest one.
// Registered as "spark_fling"; reached through EmitterRegistry. GUI thread only.

#include "effects/emitters/ChunkFlingEmitter.h"

#include <cstdint>

class SparkFlingEmitter : public ChunkFlingEmitter
{
public:
    SparkFlingEmitter(uint32_t sheetHash, float x, float y, int32_t direction, uint32_t argb, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    void emit() override;
    void emitTrail() override;
    void drawPool(const ParticleArrays& pool) const override;

    uint32_t colour = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;

private:
    ParticleSpawn spark(uint32_t argb) const;
};
