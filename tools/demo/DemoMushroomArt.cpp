#include "DemoMushroomArt.h"

#include <array>

namespace {

constexpr DemoColour kStem {236, 226, 200, 255};
constexpr DemoColour kCap {200, 40, 50, 255};
constexpr DemoColour kCapRim {140, 20, 30, 255};
constexpr DemoColour kSpot {255, 250, 240, 255};

// A mushroom growing up from the cell's bottom edge, drawn in (u, v) cell coordinates; `put`
// turns the picture toward its facing.
template <class Put> void paintUpright(Put&& put)
{
    for (int v = 20; v < 32; ++v)
        for (int u = 12; u < 20; ++u)
            put(u, v, kStem);
    for (int v = 6; v < 21; ++v)
        for (int u = 2; u < 30; ++u) {
            const int du = u - 16;
            const int dv = v - 20;
            if (du * du + dv * dv <= 14 * 14)
                put(u, v, v > 17 ? kCapRim : kCap);
        }
    for (const auto& [u, v, r] : {std::array<int, 3> {10, 14, 2}, {19, 11, 2}, {23, 16, 1}, {14, 9, 1}})
        for (int dv = -r; dv <= r; ++dv)
            for (int du = -r; du <= r; ++du)
                if (du * du + dv * dv <= r * r)
                    put(u + du, v + dv, kSpot);
}

} // namespace

void paintDemoMushrooms(DemoSpriteImage& objects)
{
    struct Facing
    {
        int cell;
        int turn; // quarter turns clockwise from upright
    };
    for (const Facing& f : {Facing {110, 0}, Facing {142, 1}, Facing {174, 2}, Facing {206, 3}}) {
        const int ox = (f.cell % 32) * 32;
        const int oy = (f.cell / 32) * 32;
        objects.fillRect(ox, oy, 32, 32, {0, 0, 0, 0});
        paintUpright([&](int u, int v, DemoColour c) {
            int x = u;
            int y = v;
            // Clockwise quarter turns: (u, v) -> (31 - v, u).
            for (int t = 0; t < f.turn; ++t) {
                const int nx = 31 - y;
                y = x;
                x = nx;
            }
            objects.set(ox + x, oy + y, c);
        });
    }
}
