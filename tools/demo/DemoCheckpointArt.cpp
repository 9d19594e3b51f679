// Demo art of the checkpoint post, drawn at the rectangles Checkpoint cuts from the "objects" and
// "effects" textures: a post is 48 x 43 pixels, its foot on the cell's bottom edge and its head a
// crystal that the glow picture lights up.
#include "DemoCheckpointArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr DemoColour kClear {0, 0, 0, 0};
constexpr int kPostW = 48, kPostH = 43, kPostTop = 128;
// Where each style's post and glow lie (style 0, style 1).
constexpr int kPostX[2] = {175, 80};
constexpr int kGlowX[2] = {128, 32};
// The crystal's centre and half sizes inside a post picture.
constexpr int kHeadX = 24, kHeadY = 8, kHeadHalfW = 6, kHeadHalfH = 7;

struct PostColours
{
    DemoColour crystal, crystalLight, shaft, shaftLight, shaftDark, stone, stoneDark, collar;
};

PostColours postColours(int style)
{
    if (style == 1) // grey stone with a violet crystal
        return {{170, 90, 235, 255}, {235, 200, 255, 255}, {120, 120, 130, 255}, {165, 165, 175, 255},
            {75, 75, 85, 255}, {105, 100, 100, 255}, {65, 60, 60, 255}, {200, 170, 90, 255}};
    // dark wood with a blue crystal
    return {{70, 160, 250, 255}, {200, 235, 255, 255}, {125, 85, 50, 255}, {165, 120, 75, 255}, {80, 52, 30, 255},
        {110, 110, 105, 255}, {70, 70, 65, 255}, {170, 175, 185, 255}};
}

bool inHead(int x, int y)
{
    return std::abs(x - kHeadX) * kHeadHalfH + std::abs(y - kHeadY) * kHeadHalfW <= kHeadHalfW * kHeadHalfH;
}

void paintPost(DemoSpriteImage& img, int x0, int style)
{
    const PostColours c = postColours(style);
    img.fillRect(x0, kPostTop, kPostW, kPostH, kClear);
    const int y0 = kPostTop;
    // Foot: a wide stone block on the ground line and a step above it.
    img.fillRect(x0 + 12, y0 + 37, 24, 6, c.stoneDark);
    img.fillRect(x0 + 13, y0 + 37, 22, 2, c.stone);
    img.fillRect(x0 + 15, y0 + 33, 18, 4, c.stone);
    img.fillRect(x0 + 15, y0 + 36, 18, 1, c.stoneDark);
    // Shaft with a lit left edge and a dark right one.
    img.fillRect(x0 + 21, y0 + 17, 6, 16, c.shaft);
    img.fillRect(x0 + 21, y0 + 17, 1, 16, c.shaftLight);
    img.fillRect(x0 + 26, y0 + 17, 1, 16, c.shaftDark);
    // Collar holding the crystal.
    img.fillRect(x0 + 18, y0 + 14, 12, 3, c.collar);
    img.fillRect(x0 + 18, y0 + 16, 12, 1, c.shaftDark);
    // Crystal: a diamond, lit on its upper left facet.
    for (int y = 0; y < kPostH; ++y)
        for (int x = 0; x < kPostW; ++x)
            if (inHead(x, y))
                img.set(x0 + x, y0 + y, (x < kHeadX && y < kHeadY) ? c.crystalLight : c.crystal);
}

// The glow: a halo round the crystal fading out, over a crystal drawn almost white.
void paintGlow(DemoSpriteImage& img, int x0, int style)
{
    const PostColours c = postColours(style);
    img.fillRect(x0, kPostTop, kPostW, kPostH, kClear);
    constexpr double kRadius = 18.0;
    for (int y = 0; y < kPostH; ++y)
        for (int x = 1; x < kPostW - 1; ++x) {
            const double r = std::hypot(x + 0.5 - kHeadX, y + 0.5 - kHeadY) / kRadius;
            if (inHead(x, y)) {
                img.set(x0 + x, kPostTop + y, c.crystalLight);
            } else if (r < 1.0) {
                const double fade = (1.0 - r) * (1.0 - r);
                img.set(x0 + x, kPostTop + y, {c.crystal.r, c.crystal.g, c.crystal.b, uint8_t(230.0 * fade)});
            }
        }
}

// A small seeded generator, so every build draws the same crackle.
struct Scatter
{
    uint32_t state;
    int next(int range)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(range));
    }
};

void paintShockFrame(DemoSpriteImage& img, int frame)
{
    const int x0 = frame * 32;
    img.fillRect(x0, 0, 32, 32, kClear);
    // The crackle grows over the first frames and dies away over the last.
    constexpr int kBolts[7] = {1, 2, 3, 4, 3, 2, 1};
    Scatter scatter {uint32_t(frame * 7919 + 17)};
    const int bolts = kBolts[frame];
    const int core = 2 + bolts;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double r = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) / (4.0 + 2.0 * bolts);
            if (r < 1.0)
                img.set(x0 + x, y, {150, 200, 255, uint8_t(120.0 * (1.0 - r))});
        }
    for (int b = 0; b < bolts * 2; ++b) {
        int x = 16 + scatter.next(5) - 2, y = 16 + scatter.next(5) - 2;
        const int dx = scatter.next(3) - 1, dy = (b % 2 == 0) ? -1 : 1;
        for (int step = 0; step < 6 + bolts * 2; ++step) {
            x = std::clamp(x + dx + scatter.next(3) - 1, 1, 30);
            y = std::clamp(y + dy + (scatter.next(3) - 1), 1, 30);
            img.set(x0 + x, y, {255, 255, 255, 255});
            img.set(x0 + x + 1, y, {170, 215, 255, 230});
        }
    }
    img.fillRect(x0 + 16 - core / 2, 16 - core / 2, core, core, {255, 255, 255, 255});
}

void paintSmokeFrame(DemoSpriteImage& img, int frame)
{
    const int x0 = 224 + frame * 32;
    img.fillRect(x0, 0, 32, 64, kClear);
    // Three puffs rise from the post's foot, grow and thin out frame by frame.
    for (int puff = 2; puff >= 0; --puff) {
        const int cy = 56 - frame * 5 - puff * 13;
        const int cx = 16 + ((puff + frame) % 3 - 1) * 3;
        const int radius = 4 + frame / 2 + puff * 2;
        const int alpha = std::max(40, 210 - frame * 28 - puff * 30);
        if (cy - radius < 0)
            continue;
        const uint8_t shade = uint8_t(60 + puff * 20 + frame * 6);
        img.fillDisc(x0 + cx, cy, radius, {shade, shade, uint8_t(shade + 5), uint8_t(alpha)});
    }
}

} // namespace

void paintDemoCheckpointPosts(DemoSpriteImage& objects)
{
    // Glows first: style 0's glow ends one pixel inside its post's rectangle, which the post keeps.
    for (int style = 0; style < 2; ++style)
        paintGlow(objects, kGlowX[style], style);
    for (int style = 0; style < 2; ++style)
        paintPost(objects, kPostX[style], style);
}

void paintDemoCheckpointGlow(DemoSpriteImage& objectsLum)
{
    objectsLum.fillRect(32, kPostTop, 192, kPostH, {0, 0, 0, 255});
    for (int style = 0; style < 2; ++style)
        for (int y = 0; y < kPostH; ++y)
            for (int x = 0; x < kPostW; ++x)
                if (inHead(x, y))
                    objectsLum.set(kGlowX[style] + x, kPostTop + y, {255, 255, 255, 255});
}

void paintDemoCheckpointEffects(DemoSpriteImage& effects)
{
    for (int frame = 0; frame < 7; ++frame)
        paintShockFrame(effects, frame);
    for (int frame = 0; frame < 6; ++frame)
        paintSmokeFrame(effects, frame);
}
