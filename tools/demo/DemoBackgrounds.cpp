// Demo background pictures: every shape is computed from a few sine waves and rectangles, so the
// pictures tile seamlessly along x (each wave fits a whole number of times into the width).
#include "DemoBackgrounds.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr DemoColour kClear {0, 0, 0, 0};

// A height profile that repeats every `width` pixels: waves of 1, 2 and 5 periods per picture.
double ridge(int x, int width, double a1, double a2, double a5, double phase)
{
    const double t = 2.0 * std::numbers::pi * x / width;
    return a1 * std::sin(t + phase) + a2 * std::sin(2 * t + 2 * phase) + a5 * std::sin(5 * t + phase * 3);
}

DemoColour shade(DemoColour c, double f)
{
    auto ch = [f](uint8_t v) { return uint8_t(std::clamp(v * f, 0.0, 255.0)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

using Painter = std::function<void(DemoSpriteImage&, int, int, int, int)>;

// Fills every column from its ridge height down to the bottom of the picture.
void silhouette(DemoSpriteImage& img, int x0, int y0, int w, int h, DemoColour top, DemoColour bottom,
    const std::function<double(int)>& heightAt)
{
    for (int x = 0; x < w; ++x) {
        const int from = std::clamp(int(heightAt(x)), 0, h);
        for (int y = from; y < h; ++y) {
            const double f = h > from + 1 ? double(y - from) / (h - from - 1) : 0.0;
            const DemoColour c {uint8_t(top.r + (bottom.r - top.r) * f), uint8_t(top.g + (bottom.g - top.g) * f),
                uint8_t(top.b + (bottom.b - top.b) * f), 255};
            img.set(x0 + x, y0 + y, c);
        }
    }
}

void hillsFar(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    silhouette(img, x0, y0, w, h, {120, 160, 150, 255}, {80, 120, 100, 255},
        [&](int x) { return h * 0.45 + ridge(x, w, 14, 8, 3, 0.3); });
}

void hillsNear(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    silhouette(img, x0, y0, w, h, {70, 130, 70, 255}, {44, 80, 48, 255},
        [&](int x) { return h * 0.55 + ridge(x, w, 10, 6, 4, 1.7); });
    // Pine trees: stacked triangles every 40 pixels, so eight fit the width exactly.
    for (int tx = 20; tx < w; tx += 40) {
        const int ground = int(h * 0.55 + ridge(tx, w, 10, 6, 4, 1.7));
        const int height = 26 + (tx / 40 % 3) * 6;
        for (int y = 0; y < height; ++y) {
            const int half = 1 + y * 9 / height;
            for (int dx = -half; dx <= half; ++dx)
                img.set(x0 + tx + dx, y0 + ground - height + y, {30, 70, 40, 255});
        }
        img.fillRect(x0 + tx - 1, y0 + ground - 2, 3, 6, {70, 50, 30, 255});
    }
}

// A band of rock with stalactites hanging from the top and stalagmites rising from the bottom.
void caveBand(DemoSpriteImage& img, int x0, int y0, int w, int h, DemoColour rock, double phase)
{
    for (int x = 0; x < w; ++x) {
        const double spikes = std::abs(std::sin(std::numbers::pi * 8 * x / w + phase));
        const int top = int(h * 0.18 + spikes * h * 0.22 + ridge(x, w, 4, 3, 2, phase));
        const int bottom = int(h * 0.82 - spikes * h * 0.18 + ridge(x, w, 3, 2, 2, phase + 1));
        for (int y = 0; y < h; ++y) {
            if (y < top || y >= bottom) {
                const double depth = y < top ? double(top - y) / std::max(1, top) : double(y - bottom) / (h - bottom);
                img.set(x0 + x, y0 + y, shade(rock, 0.7 + 0.3 * depth));
            }
        }
    }
}

void caveFar(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    caveBand(img, x0, y0, w, h, {90, 100, 130, 255}, 0.4);
}

void caveNear(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    // Rock pillars: five per picture, each a little different.
    for (int i = 0; i < 5; ++i) {
        const int cx = i * w / 5 + w / 10;
        const int half = 10 + (i * 7) % 9;
        for (int y = 0; y < h; ++y) {
            const int waist = half - int(5 * std::sin(std::numbers::pi * y / h));
            for (int dx = -waist; dx <= waist; ++dx)
                img.set(x0 + cx + dx, y0 + y, shade({110, 100, 95, 255}, 0.75 + 0.25 * (dx + waist) / (2.0 * waist)));
        }
    }
}

void ruinColumns(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    const DemoColour stone {170, 160, 140, 255};
    img.fillRect(x0, y0 + h - 12, w, 12, shade(stone, 0.8));
    for (int i = 0; i < 4; ++i) {
        const int cx = i * w / 4 + w / 8;
        const int top = (i % 2) ? 24 : 8; // every other column is broken off
        img.fillRect(x0 + cx - 9, y0 + top, 18, h - 12 - top, stone);
        img.fillRect(x0 + cx - 12, y0 + top, 24, 5, shade(stone, 1.15));
        for (int g = top + 10; g < h - 14; g += 12)
            img.fillRect(x0 + cx - 9, y0 + g, 18, 1, shade(stone, 0.7));
    }
}

void scrapHeaps(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    silhouette(img, x0, y0, w, h, {120, 100, 80, 255}, {70, 60, 55, 255}, [&](int x) {
        const double saw = std::fmod(x * 7.0 / w, 1.0); // seven jagged heaps
        return h * 0.35 + std::abs(saw - 0.5) * h * 0.5 + ridge(x, w, 3, 2, 3, 0.9);
    });
    for (int i = 0; i < 7; ++i)
        img.fillRect(x0 + i * w / 7 + 12, y0 + int(h * 0.45), 22, 4, {150, 140, 120, 255});
}

void lavaGlow(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    silhouette(img, x0, y0, w, h, {90, 40, 30, 255}, {40, 20, 20, 255},
        [&](int x) { return h * 0.3 + ridge(x, w, 8, 6, 4, 2.2); });
    // Glowing cracks.
    for (int x = 0; x < w; ++x) {
        const int y = int(h * 0.7 + ridge(x, w, 6, 4, 3, 0.5));
        img.fillRect(x0 + x, y0 + y, 1, 2, {255, 140, 40, 255});
    }
}

void templeTile(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    const DemoColour brick {80, 70, 110, 255};
    img.fillRect(x0, y0, w, h, brick);
    for (int y = 0; y < h; y += 16) {
        img.fillRect(x0, y0 + y, w, 1, shade(brick, 0.6));
        for (int x = (y / 16 % 2) * 16; x < w; x += 32)
            img.fillRect(x0 + x, y0 + y, 1, 16, shade(brick, 0.6));
    }
    // A dark arch in the middle.
    img.fillDisc(x0 + w / 2, y0 + h / 2, w / 4, {30, 25, 45, 255});
    img.fillRect(x0 + w / 4, y0 + h / 2, w / 2 + 1, h / 3, {30, 25, 45, 255});
}

void oceanWaves(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    silhouette(img, x0, y0, w, h, {60, 130, 170, 255}, {20, 60, 110, 255},
        [&](int x) { return h * 0.3 + ridge(x, w, 3, 2, 6, 0.0); });
    for (int x = 0; x < w; x += 1) {
        const int y = int(h * 0.3 + ridge(x, w, 3, 2, 6, 0.0));
        img.set(x0 + x, y0 + y, {200, 230, 240, 255});
    }
}

void moon(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    img.fillDisc(x0 + w / 2, y0 + h / 2, w / 2 - 2, {230, 230, 200, 255});
    img.fillDisc(x0 + w / 2 + 6, y0 + h / 2 - 4, 5, {200, 200, 175, 255});
    img.fillDisc(x0 + w / 2 - 8, y0 + h / 2 + 6, 3, {205, 205, 180, 255});
}

// A plain backdrop the sets stretch over the whole view and tint: white at the top, a little
// darker towards the bottom.
void sky(DemoSpriteImage& img, int x0, int y0, int w, int h)
{
    for (int y = 0; y < h; ++y)
        img.fillRect(x0, y0 + y, w, 1, shade({255, 255, 255, 255}, 1.0 - 0.25 * y / h));
}

struct Picture
{
    DemoSheetImage image;
    Painter paint;
};

const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> all = {
        {{"sky.png", 32, 32}, sky},
        {{"hills_far.png", 320, 96}, hillsFar},
        {{"hills_near.png", 320, 96}, hillsNear},
        {{"cave_far.png", 320, 128}, caveFar},
        {{"cave_near.png", 320, 128}, caveNear},
        {{"ruin_columns.png", 320, 128}, ruinColumns},
        {{"scrap_heaps.png", 320, 96}, scrapHeaps},
        {{"lava_glow.png", 320, 96}, lavaGlow},
        {{"ocean_waves.png", 320, 64}, oceanWaves},
        {{"temple_tile.png", 128, 128}, templeTile},
        {{"moon.png", 48, 48}, moon},
    };
    return all;
}

} // namespace

void paintDemoWater(DemoSpriteImage& tiles)
{
    tiles.fillRect(0, 690, 576, 46, kClear);
    // Wave frame i: a crest whose phase moves a sixteenth of a wave per frame, so the frames loop.
    for (int i = 0; i < 16; ++i) {
        for (int x = 0; x < 32; ++x) {
            const int crest = 5 + int(std::lround(3 * std::sin(2 * std::numbers::pi * (x / 32.0 + i / 16.0))));
            tiles.set(i * 32 + x, 690 + crest, {220, 240, 255, 255});
            for (int y = crest + 1; y < 14; ++y)
                tiles.set(i * 32 + x, 690 + y, {60, 140, 200, uint8_t(150 + y * 6)});
        }
    }
    // Sparkles the strips lay over their frames: a few white texels in each 32-pixel overlay cell.
    for (int cell = 0; cell < 18; ++cell)
        for (int k = 0; k < 3; ++k)
            tiles.set(cell * 32 + (cell * 7 + k * 11) % 32, 724 + (cell * 3 + k * 4) % 11, {255, 255, 255, 255});
    // The body: a lighter cell under the surface, a deeper one below it.
    for (int y = 0; y < 32; ++y) {
        tiles.fillRect(576, 704 + y, 32, 1, {70, uint8_t(150 - y), 210, 170});
        tiles.fillRect(608, 704 + y, 32, 1, {30, 70, 140, 210});
    }
}

void paintDemoSolidCell(DemoSpriteImage& objects) { objects.fillRect(960, 352, 32, 32, {255, 255, 255, 255}); }

void paintDemoShadow(DemoSpriteImage& effects)
{
    effects.fillRect(480, 480, 32, 32, kClear);
    // A flat dark ellipse near the cell's top: the miner draws the cell's top edge 3 pixels above
    // its feet, so the ellipse straddles the ground line. Darker in the middle.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = (x - 15.5) / 13.0, dy = (y - 6.5) / 3.5;
            const double r = dx * dx + dy * dy;
            if (r <= 1.0)
                effects.set(480 + x, 480 + y, {0, 0, 0, uint8_t(40 + 100 * (1.0 - r))});
        }
}

const std::vector<DemoSheetImage>& demoBackgroundImages()
{
    static const std::vector<DemoSheetImage> images = [] {
        std::vector<DemoSheetImage> out;
        for (const Picture& p : pictures())
            out.push_back(p.image);
        return out;
    }();
    return images;
}

bool paintDemoBackground(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    for (const Picture& p : pictures()) {
        if (p.image.name == image.name) {
            img.fillRect(x, y, image.width, image.height, kClear);
            p.paint(img, x, y, image.width, image.height);
            return true;
        }
    }
    return false;
}
