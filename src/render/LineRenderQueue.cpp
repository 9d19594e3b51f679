/*
 * Queues outlines and filled polygons in two pairs of lists, one being submitted to and one to
 * draw from. The draw calls append to the submit lists, and swapBuffers makes those the draw
 * lists, dropping what was drawn before. Rectangles and lines go through drawPolyline and filled
 * rectangles through addPolygon, while drawCircle builds its own points. Outlines and polygons sit
 * in separate lists, so the order of calls between the two kinds is not kept.
 */
#include "render/LineRenderQueue.h"

#include <cmath>
#include <numbers>

namespace {

// Clamps to 0 to 1 and rounds to the nearest byte, so 0.5 gives 127.5 and then 128.
uint32_t packChannel(float v)
{
    if (v >= 1.0f)
        return 255;
    if (!(v > 0.0f)) // also NaN
        return 0;
    return static_cast<uint32_t>(std::lround(v * 255.0f));
}

} // namespace

void PolyVertex::set(float px, float py, float pz, float r, float g, float b, float a)
{
    x = px;
    y = py;
    z = pz;
    colour = (packChannel(a) << 24) | (packChannel(r) << 16) | (packChannel(g) << 8) | packChannel(b);
}

void LineRenderQueue::clear()
{
    std::lock_guard guard(lock);
    polylineSubmit.clear();
    polylineDraw.clear();
    polygonSubmit.clear();
    polygonDraw.clear();
}

void LineRenderQueue::swapBuffers()
{
    std::lock_guard guard(lock);
    // Cleared before the swap, so the submit list comes back empty. With nothing submitted since
    // the last swap, the draw list ends up empty too.
    polylineDraw.clear();
    std::swap(polylineDraw, polylineSubmit);
    polygonDraw.clear();
    std::swap(polygonDraw, polygonSubmit);
}

void LineRenderQueue::drawRect(float x, float y, float width, float height, uint32_t colour)
{
    // The first corner is repeated because drawPolyline does not close a line itself.
    const LinePoint points[5]
        = {{x, y, 0}, {x + width, y, 0}, {x + width, y + height, 0}, {x, y + height, 0}, {x, y, 0}};
    drawPolyline(points, 5, colour);
}

void LineRenderQueue::drawCircle(float x, float y, float radius, uint32_t colour)
{
    const float circumference = static_cast<float>(radius * 2.0 * std::numbers::pi);
    const float half = circumference * 0.5f;
    // A negative or non-finite radius gives no segments; a huge one is capped.
    int n = 0;
    // The cap is tested in float before the cast, which keeps a huge value out of the int
    // conversion. Radius 10 gives half = 31.4, so n = 31 and 32 points.
    if (half >= 1.0f)
        n = half >= static_cast<float>(kMaxCircleSegments) ? kMaxCircleSegments : static_cast<int>(half);
    Polyline line;
    line.colour = colour;
    line.points.reserve(static_cast<size_t>(n) + 1);
    if (n == 0) {
        // No segment, so no angle: one point that draws nothing.
        line.points.push_back({x + radius, y, 0});
    } else {
        // Runs to n inclusive: the last point, at 360 degrees, meets the first and closes the
        // circle.
        for (int i = 0; i <= n; ++i) {
            const float a = static_cast<float>(i) * 360.0f / static_cast<float>(n) / 180.0f
                * static_cast<float>(std::numbers::pi);
            line.points.push_back({x + radius * std::cos(a), y + radius * std::sin(a), 0});
        }
    }
    polylineSubmit.push_back(std::move(line));
}

void LineRenderQueue::drawLine(float x1, float y1, float x2, float y2, uint32_t colour)
{
    const LinePoint points[2] = {{x1, y1, 0}, {x2, y2, 0}};
    drawPolyline(points, 2, colour);
}

void LineRenderQueue::drawLineFixed(const int p1[2], const int p2[2], uint32_t colour)
{
    // Cast before dividing, so the fraction survives: 192 becomes 1.5.
    drawLine(static_cast<float>(p1[0]) / 128.0f, static_cast<float>(p1[1]) / 128.0f, static_cast<float>(p2[0]) / 128.0f,
        static_cast<float>(p2[1]) / 128.0f, colour);
}

void LineRenderQueue::drawPolyline(const LinePoint* points, int count, uint32_t colour)
{
    Polyline line;
    line.colour = colour;
    // With null points or a count of 0 or less, an entry without points is still queued.
    if (points && count > 0)
        line.points.assign(points, points + count);
    polylineSubmit.push_back(std::move(line));
}

void LineRenderQueue::fillRect(float x, float y, float width, float height, uint32_t colour)
{
    const LinePoint points[4] = {{x, y, 0}, {x + width, y, 0}, {x + width, y + height, 0}, {x, y + height, 0}};
    addPolygon(points, 4, colour);
}

void LineRenderQueue::addPolygon(const LinePoint* points, int count, uint32_t colour)
{
    // The colour goes through four channels of 0 to 1 and back, which gives the same ARGB word.
    const float a = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    const float r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(colour & 0xFF) / 255.0f;
    Polygon polygon;
    if (points && count > 0) {
        // Sized up front, then each vertex is filled in place with the same colour.
        polygon.vertices.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            polygon.vertices[i].set(points[i].x, points[i].y, points[i].z, r, g, b, a);
    }
    polygonSubmit.push_back(std::move(polygon));
}
