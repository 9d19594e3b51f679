#pragma once
// A line render that draws nothing and logs every call with its arguments as the caller gave
// them, so a test can check which outlines and filled shapes a drawing routine submitted.

#include "render/LineRender.h"

#include <vector>

struct RecordedLine
{
    enum class Call
    {
        SetView,
        Clear,
        SwapBuffers,
        Draw,
        SetViewOriginFixed,
        Rect,
        Circle,
        Line,
        LineFixed,
        Polyline,
        FillRect
    };

    Call call = Call::Clear;
    // Rect and FillRect (x, y, w, h); Circle (x, y, radius); Line (x1, y1, x2, y2); LineFixed
    // (p1.x, p1.y, p2.x, p2.y) as given; SetView (x, y, w, h); SetViewOriginFixed (x, y); Draw (layer).
    float values[4] = {};
    uint32_t colour = 0;
    std::vector<LinePoint> points; // Polyline
};

class RecordingLineRender : public LineRender
{
public:
    std::vector<RecordedLine> calls;

    void reset() { calls.clear(); }

    void setView(float x, float y, float width, float height) override
    {
        add(RecordedLine::Call::SetView, {x, y, width, height});
    }
    void clear() override { add(RecordedLine::Call::Clear, {}); }
    void swapBuffers() override { add(RecordedLine::Call::SwapBuffers, {}); }
    void draw(int layer) override { add(RecordedLine::Call::Draw, {float(layer)}); }
    void setViewOriginFixed(int x, int y) override
    {
        add(RecordedLine::Call::SetViewOriginFixed, {float(x), float(y)});
    }
    void drawRect(float x, float y, float width, float height, uint32_t colour) override
    {
        add(RecordedLine::Call::Rect, {x, y, width, height}, colour);
    }
    void drawCircle(float x, float y, float radius, uint32_t colour) override
    {
        add(RecordedLine::Call::Circle, {x, y, radius}, colour);
    }
    void drawLine(float x1, float y1, float x2, float y2, uint32_t colour) override
    {
        add(RecordedLine::Call::Line, {x1, y1, x2, y2}, colour);
    }
    void drawLineFixed(const int p1[2], const int p2[2], uint32_t colour) override
    {
        add(RecordedLine::Call::LineFixed, {float(p1[0]), float(p1[1]), float(p2[0]), float(p2[1])}, colour);
    }
    void drawPolyline(const LinePoint* points, int count, uint32_t colour) override
    {
        auto& r = add(RecordedLine::Call::Polyline, {}, colour);
        if (points && count > 0)
            r.points.assign(points, points + count);
    }
    void fillRect(float x, float y, float width, float height, uint32_t colour) override
    {
        add(RecordedLine::Call::FillRect, {x, y, width, height}, colour);
    }

private:
    RecordedLine& add(RecordedLine::Call call, std::initializer_list<float> values, uint32_t colour = 0)
    {
        RecordedLine& r = calls.emplace_back();
        r.call = call;
        int i = 0;
        for (float v : values)
            r.values[i++] = v;
        r.colour = colour;
        return r;
    }
};
