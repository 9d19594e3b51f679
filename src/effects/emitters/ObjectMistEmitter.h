#pragma once
// Nine translucent 16 x 16 pieces of a tile image drifting off. Pool mode 0 high, 1 low, 2 either
// at random; any other mode emits nothing.
// Registered as "object_mist"; reached through EmitterRegistry. GUI thread only.

#include "effects/emitters/BlockCrumbleEmitter.h"

#include <cstdint>

class ObjectMistEmitter : public BlockCrumbleEmitter
{
public:
    ObjectMistEmitter(
        uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, int32_t poolMode);
    void emit(const ParticleScene& scene) override;

    int32_t poolMode = 0;

protected:
    void addByMode(const ParticleSpawn& spawn);
};
