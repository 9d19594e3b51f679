#include "DemoSpriteImage.h"

#include "core/FileUtil.h"
#include "platform/PngImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// 3x5 digit glyphs, one row per 3-bit value, top row first.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
};

} // namespace

DemoSpriteImage::DemoSpriteImage(int width, int height, DemoColour fill)
    : w(width)
    , h(height)
    , pixels(static_cast<size_t>(width) * height * 4)
{
    fillRect(0, 0, w, h, fill);
}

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

void DemoSpriteImage::outlineRect(int x, int y, int rw, int rh, DemoColour c)
{
    fillRect(x, y, rw, 1, c);
    fillRect(x, y + rh - 1, rw, 1, c);
    fillRect(x, y, 1, rh, c);
    fillRect(x + rw - 1, y, 1, rh, c);
}

void DemoSpriteImage::fillDisc(int cx, int cy, int radius, DemoColour c)
{
    for (int yy = cy - radius; yy <= cy + radius; ++yy)
        for (int xx = cx - radius; xx <= cx + radius; ++xx)
            if ((xx - cx) * (xx - cx) + (yy - cy) * (yy - cy) <= radius * radius)
                set(xx, yy, c);
}

int DemoSpriteImage::numberWidth(int value, int scale)
{
    return static_cast<int>(std::to_string(value).size()) * 4 * scale - scale;
}

void DemoSpriteImage::drawNumber(int x, int y, int value, int scale, DemoColour c)
{
    const std::string text = std::to_string(value);
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            const auto& glyph = kDigits[ch - '0'];
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] & (4 >> col))
                        fillRect(x + col * scale, y + row * scale, scale, scale, c);
        }
        x += 4 * scale;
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

DemoColour demoPaletteColour(int index)
{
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
