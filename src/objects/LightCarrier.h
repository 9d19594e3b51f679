#pragma once
// Kinds that carry a light whose settings the code that spawns them chooses (the tile lights a
// phase block leaves): the spawner reaches the light through this interface, never through the
// kind's own class, which sits in a leaf folder. GUI thread only.

#include "render/RenderLight.h"

namespace Objects {

class LightCarrier
{
public:
    virtual ~LightCarrier() = default;
    // The light's colour, radius, height, kind and angles; the position stays the object's own.
    virtual void setLight(const RenderLight& light) = 0;
};

} // namespace Objects
