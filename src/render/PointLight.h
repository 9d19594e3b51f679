#pragma once
// The light record of a plain point light, as drawing code hands it to `GameRenderer::addLight`:
// a position in world pixels, a height above the picture plane, a colour and a radius.

#include "render/RenderLight.h"

#include <cstdint>

inline RenderLight pointLight(float x, float y, float height, int32_t red, int32_t green, int32_t blue, int32_t radius)
{
    RenderLight light;
    light.x = x;
    light.y = y;
    light.height = height;
    light.red = red;
    light.green = green;
    light.blue = blue;
    light.radius = radius;
    light.kind = RenderLight::kPoint;
    return light;
}
