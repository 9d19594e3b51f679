#pragma once
// The line render: outlines (rectangles, circles, lines, polylines) and filled convex polygons,
// submitted during a tick and drawn by the next frame right after the sprites. Unlike sprites they
// live for one frame only: a tick that submits nothing draws nothing. Callers (the editor's
// handles) reach it through GameRenderer::getLineRender. The renderer owns the one implementation
// (GLLineRender); tests use the recording double of tests/support. GUI thread only.

#include "render/SpriteRender.h"

#include <cstdint>

struct LinePoint
{
    float x = 0;
    float y = 0;
    float z = 0; // always 0

    bool operator==(const LinePoint&) const = default;
};

// Coordinates are world pixels unless the name says fixed (1/128 pixel); colours are ARGB.
class LineRender : public BaseRender
{
public:
    // The view's top-left corner in fixed units, with the render size as the view size.
    virtual void setViewOriginFixed(int x, int y) = 0;
    // The closed outline (x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y).
    virtual void drawRect(float x, float y, float width, float height, uint32_t colour) = 0;
    // A closed polyline of n + 1 points, n = trunc(radius * 2 pi * 0.5); a radius below 1/pi gives
    // a single point, which draws nothing.
    virtual void drawCircle(float x, float y, float radius, uint32_t colour) = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
    // Both ends in fixed units, divided by 128 in floating point.
    virtual void drawLineFixed(const int p1[2], const int p2[2], uint32_t colour) = 0;
    virtual void drawPolyline(const LinePoint* points, int count, uint32_t colour) = 0;
    // A filled rectangle: the polygon (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    virtual void fillRect(float x, float y, float width, float height, uint32_t colour) = 0;
};
