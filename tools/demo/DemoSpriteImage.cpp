/*
 * Pixels are stored row by row, four bytes each, and every shape ends up in set, which drops what
 * falls outside the picture. Painters may therefore draw across the edges. Nothing is blended: a
 * later shape replaces colour and alpha, so the drawing order decides what shows. The two
 * functions at the end only compute colours and touch no picture.
 */
#include "DemoSpriteImage.h"

#include "core/FileUtil.h"
#include "platform/PngImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

DemoSpriteImage::DemoSpriteImage(int width, int height, DemoColour fill)
    : w(width)
    , h(height)
    , pixels(static_cast<size_t>(width) * height * 4)
{
    fillRect(0, 0, w, h, fill);
}

// Unlike set, this does not check its coordinates: the caller must keep them inside the picture.
DemoColour DemoSpriteImage::at(int x, int y) const
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void DemoSpriteImage::set(int x, int y, DemoColour c)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void DemoSpriteImage::fillRect(int x, int y, int rw, int rh, DemoColour c)
{
    for (int yy = std::max(0, y); yy < std::min(h, y + rh); ++yy)
        for (int xx = std::max(0, x); xx < std::min(w, x + rw); ++xx)
            set(xx, yy, c);
}

// The border lies inside the rectangle, so it covers the same area as fillRect with the same
// arguments.
void DemoSpriteImage::outlineRect(int x, int y, int rw, int rh, DemoColour c)
{
    fillRect(x, y, rw, 1, c);
    fillRect(x, y + rh - 1, rw, 1, c);
    fillRect(x, y, 1, rh, c);
    fillRect(x + rw - 1, y, 1, rh, c);
}

// Measured from the centre pixel, so radius 2 spans five pixels and radius 0 sets one.
void DemoSpriteImage::fillDisc(int cx, int cy, int radius, DemoColour c)
{
    for (int yy = cy - radius; yy <= cy + radius; ++yy)
        for (int xx = cx - radius; xx <= cx + radius; ++xx)
            if ((xx - cx) * (xx - cx) + (yy - cy) * (yy - cy) <= radius * radius)
                set(xx, yy, c);
}

void DemoSpriteImage::fillEllipse(double cx, double cy, double rx, double ry, DemoColour c)
{
    if (rx <= 0 || ry <= 0)
        return;
    for (int yy = int(std::floor(cy - ry)); yy <= int(std::ceil(cy + ry)); ++yy)
        for (int xx = int(std::floor(cx - rx)); xx <= int(std::ceil(cx + rx)); ++xx) {
            // Measured at pixel centres: an ellipse around (2, 2) with radii of 2 covers columns 0
            // to 3, four pixels rather than the disc's five.
            const double dx = (xx + 0.5 - cx) / rx, dy = (yy + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                set(xx, yy, c);
        }
}

void DemoSpriteImage::fillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, DemoColour c)
{
    const auto edge
        = [](int ax, int ay, int bx, int by, int px, int py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const int area = edge(x0, y0, x1, y1, x2, y2);
    for (int y = std::min({y0, y1, y2}); y <= std::max({y0, y1, y2}); ++y)
        for (int x = std::min({x0, x1, x2}); x <= std::max({x0, x1, x2}); ++x) {
            const int a = edge(x1, y1, x2, y2, x, y), b = edge(x2, y2, x0, y0, x, y), d = edge(x0, y0, x1, y1, x, y);
            // The sign of the area tells the winding, so the corners may come in either order.
            // Pixels exactly on an edge count as inside.
            if (area > 0 ? (a >= 0 && b >= 0 && d >= 0) : (a <= 0 && b <= 0 && d <= 0))
                set(x, y, c);
        }
}

void DemoSpriteImage::drawLine(int x0, int y0, int x1, int y1, int thickness, DemoColour c)
{
    // One step per pixel of the longer axis leaves no gaps; the minimum of 1 avoids dividing by
    // zero when both ends are the same.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    // An even thickness puts its extra pixel to the right and below: 4 gives one before and two
    // after.
    const int before = (thickness - 1) / 2;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        fillRect(x - before, y - before, thickness, thickness, c);
    }
}

bool DemoSpriteImage::savePng(const std::string& path) const
{
    Bytes png;
    if (!encodePng(w, h, pixels, true, png) || !writeFileAtomically(path, png)) {
        std::fprintf(stderr, "demo content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

DemoColour demoShade(DemoColour c, double factor)
{
    // Clamped before the cast, so 200 times 1.5 gives 255 instead of wrapping round.
    const auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0, 255.0)); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

DemoColour demoPaletteColour(int index)
{
    // The hue in sixths of the colour circle; the whole part picks the case below. Index 1 gives
    // 2.29: green full, blue 0.29, so (48, 224, 99).
    const double hue = std::fmod(index * 137.50776, 360.0) / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0:
        r = 1;
        g = x;
        break;
    case 1:
        r = x;
        g = 1;
        break;
    case 2:
        g = 1;
        b = x;
        break;
    case 3:
        g = x;
        b = 1;
        break;
    case 4:
        r = x;
        b = 1;
        break;
    default:
        r = 1;
        b = x;
        break;
    }
    // Kept between 48 and 224 so a colour multiply or an additive pass shows in both directions.
    auto channel = [](double v) { return static_cast<uint8_t>(48 + v * 176); };
    return {channel(r), channel(g), channel(b), 255};
}
