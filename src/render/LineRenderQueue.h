#pragma once
// The platform-free half of the line render: turns every call into polylines and polygons, keeps
// the submit and draw lists of both, and swaps them once per frame so each frame draws exactly
// what was submitted since the previous one. GLLineRender derives from it and draws the lists.
// GUI thread; the lock guards clear, swap and draw (the add calls append without it).

#include "render/LineRender.h"

#include <mutex>
#include <vector>

// The GPU vertex of filled polygons: position and ARGB colour, 16 bytes.
struct PolyVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0;

    // Packs the four channels (0 to 1) as ARGB: 255 at or above 1, 0 at or below 0, else
    // trunc(v * 255 + 0.5).
    void set(float px, float py, float pz, float r, float g, float b, float a);
};
static_assert(sizeof(PolyVertex) == 16);

struct Polyline
{
    uint32_t colour = 0;
    std::vector<LinePoint> points;
};

struct Polygon
{
    std::vector<PolyVertex> vertices;
};

// Circles are never cut into more segments than this, so a huge radius cannot size an allocation.
constexpr int kMaxCircleSegments = 4096;

class LineRenderQueue : public LineRender
{
public:
    void clear() override;
    void swapBuffers() override;

    void drawRect(float x, float y, float width, float height, uint32_t colour) override;
    void drawCircle(float x, float y, float radius, uint32_t colour) override;
    void drawLine(float x1, float y1, float x2, float y2, uint32_t colour) override;
    void drawLineFixed(const int p1[2], const int p2[2], uint32_t colour) override;
    void drawPolyline(const LinePoint* points, int count, uint32_t colour) override;
    void fillRect(float x, float y, float width, float height, uint32_t colour) override;
    // One polygon of `count` points in one colour; a count of 0 or less appends an empty polygon.
    void addPolygon(const LinePoint* points, int count, uint32_t colour);

    const std::vector<Polyline>& submittedPolylines() const { return polylineSubmit; }
    const std::vector<Polygon>& submittedPolygons() const { return polygonSubmit; }
    const std::vector<Polyline>& polylinesToDraw() const { return polylineDraw; }
    const std::vector<Polygon>& polygonsToDraw() const { return polygonDraw; }
    // Every layer draws the same shapes.
    bool drawsNothing(int) const override
    {
        std::lock_guard guard(lock);
        return polylineDraw.empty() && polygonDraw.empty();
    }

protected:
    mutable std::mutex lock;

private:
    std::vector<Polyline> polylineSubmit, polylineDraw;
    std::vector<Polygon> polygonSubmit, polygonDraw;
};
