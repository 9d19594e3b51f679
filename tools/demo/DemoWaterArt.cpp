#include "DemoWaterArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr DemoColour kClear {0, 0, 0, 0};

uint8_t channel(int v) { return uint8_t(std::clamp(v, 0, 255)); }

} // namespace

void paintDemoWaterfall(DemoSpriteImage& objects)
{
    // Curtain frame n: falling streaks, moved 4 pixels down a frame so the eight frames loop.
    for (int n = 0; n < 8; ++n)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double streak = std::sin(x * 0.9 + std::sin(x * 2.3) * 1.5);
                const double flow = std::sin((y - 4 * n) * std::numbers::pi / 16.0 + x * 1.7);
                const int light = int(40 * streak + 30 * flow);
                objects.set(n * 32 + x, 544 + y,
                    {channel(90 + light), channel(160 + light), channel(225 + light / 2), channel(170 + light)});
            }
    // The lip: a bright curl of water over the edge, clear below it.
    objects.fillRect(256, 544, 32, 32, kClear);
    for (int x = 0; x < 32; ++x) {
        const int top = 2 + int(std::lround(1.5 * std::sin(x * 0.8)));
        for (int y = top; y < top + 5; ++y)
            objects.set(256 + x, 544 + y, {230, 245, 255, uint8_t(255 - (y - top) * 30)});
    }
    // The fronts: a band of white foam, its edge a little different in each of the six frames; the
    // left and right sets thin out toward the waterfall's sides.
    for (int set = 0; set < 3; ++set)
        for (int n = 0; n < 6; ++n)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) {
                    const double edge = 8 + 3 * std::sin(x * 0.5 + n * 1.05);
                    double fade = 1.0;
                    if (set == 1)
                        fade = std::min(1.0, x / 12.0);
                    else if (set == 2)
                        fade = std::min(1.0, (31 - x) / 12.0);
                    const double body = y < edge ? 1.0 : std::max(0.0, 1.0 - (y - edge) / 4.0);
                    objects.set(256 + set * 32 + x, 128 + n * 16 + y, {255, 255, 255, channel(int(255 * body * fade))});
                }
}

void paintDemoPool(DemoSpriteImage& tiles)
{
    // The body: light under the surface, deeper blue downward, over four rows.
    for (int y = 0; y < 128; ++y)
        tiles.fillRect(640, 704 + y, 32, 1, {channel(60 - y / 4), channel(150 - y / 2), channel(215 - y / 4), 200});
    tiles.fillRect(0, 736, 160, 64, kClear);
    // Overlays, laid over the body by their alpha: the last row's left end (0), right end (32) and
    // middle (128) darken the bottom; the upper rows' right end (64) and left end (96) the sides.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            const int bottom = y % 32 >= 26 ? 180 : 0;
            const DemoColour shade {20, 50, 90, 0};
            auto put = [&](int ox, int alpha) {
                DemoColour c = shade;
                c.a = channel(alpha);
                tiles.set(ox + x, 736 + y, c);
            };
            put(0, std::max(bottom, x < 3 ? 160 : 0));
            put(32, std::max(bottom, x > 28 ? 160 : 0));
            put(128, bottom);
            put(64, x > 28 ? 160 : 0);
            put(96, x < 3 ? 160 : 0);
        }
}
