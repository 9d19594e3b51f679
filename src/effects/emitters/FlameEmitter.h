#pragma once
// Nine pairs of a dark flame quad and a bright ember over a cell (explosions).
// Registered as "flame"; reached through EmitterRegistry. GUI thread only.

#include "effects/emitters/ObjectMistEmitter.h"

#include <cstdint>

class FlameEmitter : public ObjectMistEmitter
{
public:
    FlameEmitter(int32_t col, int32_t row);
    void emit(const ParticleScene& scene) override;
    void update(float frames, const ParticleScene& scene) override;
    static constexpr uint16_t kImage = 288;
};
