#pragma once
// The light record that drawing code hands to `GameRenderer::addLight`: nine 32-bit words, a
// position in world pixels (made relative to the view by the renderer), a height above the
// picture plane, an 8-bit-per-channel colour, a radius in 1280x720 screen pixels and the kind.

#include <cstdint>

struct RenderLight
{
    static constexpr int32_t kPoint = 0;
    static constexpr int32_t kArc = 1;

    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t radius = 0;
    int32_t kind = kPoint;
    // Arc lights only: degrees, growing clockwise on screen from the +x axis.
    int16_t startAngle = 0;
    int16_t endAngle = 0;
};
