#pragma once
// Integer rectangle, kept normalised by its constructors (x0 <= x1, y0 <= y1). Width is x1 - x0.
// Sizes, translations and edge moves wrap in 32 bits as IntPoint's arithmetic does.

#include "core/IntPoint.h"

#include <algorithm>
#include <cstdint>
#include <utility>

struct IntRect
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    constexpr IntRect() = default;
    constexpr IntRect(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1)
        : x0(ax0)
        , y0(ay0)
        , x1(ax1)
        , y1(ay1)
    {
        if (x1 < x0)
            std::swap(x0, x1);
        if (y1 < y0)
            std::swap(y0, y1);
    }
    constexpr IntRect(const IntPoint& a, const IntPoint& b)
        : IntRect(a.x, a.y, b.x, b.y)
    {
    }

    constexpr int32_t width() const { return wrapSub(x1, x0); }
    constexpr int32_t height() const { return wrapSub(y1, y0); }

    // Strict: rectangles that only share an edge do not overlap.
    constexpr bool overlaps(const IntRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Inclusive on every edge.
    constexpr bool contains(const IntPoint& p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
    constexpr bool hasArea() const { return x0 < x1 && y0 < y1; }

    // Not normalised afterwards: clipping to a disjoint rectangle leaves an inverted one.
    constexpr void clipTo(const IntRect& o)
    {
        x0 = std::max(x0, o.x0);
        y0 = std::max(y0, o.y0);
        x1 = std::min(x1, o.x1);
        y1 = std::min(y1, o.y1);
    }

    constexpr void include(int32_t x, int32_t y)
    {
        if (x > x1)
            x1 = x;
        else if (x < x0)
            x0 = x;
        if (y > y1)
            y1 = y;
        else if (y < y0)
            y0 = y;
    }
    constexpr void include(const IntPoint& p) { include(p.x, p.y); }

    constexpr void translateX(int32_t d)
    {
        x0 = wrapAdd(x0, d);
        x1 = wrapAdd(x1, d);
    }
    constexpr void translateY(int32_t d)
    {
        y0 = wrapAdd(y0, d);
        y1 = wrapAdd(y1, d);
    }
    // Edge moves keep the size.
    constexpr void moveLeftTo(int32_t v)
    {
        x1 = wrapAdd(x1, wrapSub(v, x0));
        x0 = v;
    }
    constexpr void moveTopTo(int32_t v)
    {
        y1 = wrapAdd(y1, wrapSub(v, y0));
        y0 = v;
    }
    constexpr void moveRightTo(int32_t v)
    {
        x0 = wrapAdd(x0, wrapSub(v, x1));
        x1 = v;
    }
    constexpr void moveBottomTo(int32_t v)
    {
        y0 = wrapAdd(y0, wrapSub(v, y1));
        y1 = v;
    }

    constexpr bool operator==(const IntRect&) const = default;
};

// True when b is at least as wide and as high as a.
constexpr bool rectFitsIn(const IntRect& a, const IntRect& b)
{
    return b.width() >= a.width() && b.height() >= a.height();
}
