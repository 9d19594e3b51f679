#pragma once
// The same pieces with a slower spin, all in front (a checkpoint's shatter).
// Registered as "object_shatter"; reached through EmitterRegistry. GUI thread only.

#include "effects/emitters/ObjectCrumbleEmitter.h"

#include <cstdint>

class ObjectShatterEmitter : public ObjectCrumbleEmitter
{
public:
    ObjectShatterEmitter(uint32_t sheetHash, float x, float y);
    static constexpr uint16_t kImage = 29;
};
