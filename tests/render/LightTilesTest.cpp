// Point lights binned over tiles of the screen: which tiles a light reaches, and the quads each
// tile gets.
#include "render/LightTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

LightInstance light(float x, float y, float radius)
{
    LightInstance l;
    l.x = x;
    l.y = y;
    l.radius = radius;
    return l;
}

// Whether the lighting gives the light any share at some pixel of the tile: the shaders measure
// (lx - px, ly - py) from the light to pixel (px, py) and light it while that is under the radius.
bool lightsAPixel(const LightInstance& l, int x0, int y0, int x1, int y1)
{
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            if (l.radius > 0 && std::hypot(l.x - float(px), l.y - float(py)) < l.radius)
                return true;
    return false;
}

TEST(LightTiles, ATileHoldsEveryLightThatLightsOneOfItsPixels)
{
    struct Case
    {
        const char* what;
        LightInstance light;
        int x0, y0;
        bool reaches;
    };
    const Case cases[] = {
        {"inside", light(40, 40, 3), 32, 32, true},
        {"across the left edge", light(40, 40, 9.5f), 0, 32, true},
        {"short of the left edge", light(40, 40, 7.5f), 0, 32, false},
        {"across a corner", light(40, 40, 12), 0, 0, true}, // (31, 31) lies 12.7 away: within the margin
        {"short of a corner", light(40, 40, 10), 0, 0, false},
        {"from off the screen", light(-20, 10, 30), 0, 0, true},
        {"radius 0", light(40, 40, 0), 32, 32, false},
        {"negative radius", light(40, 40, -50), 32, 32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightTiles::reaches(c.light, c.x0, c.y0, c.x0 + 32, c.y0 + 32), c.reaches) << c.what;

    // No light that lights a pixel is ever left out of its tile, wherever it sits.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-40.0f, 140.0f), size(0.0f, 60.0f);
    for (int i = 0; i < 400; ++i) {
        const LightInstance l = light(place(random), place(random), size(random));
        for (int y0 = 0; y0 < 96; y0 += 32)
            for (int x0 = 0; x0 < 96; x0 += 32)
                if (lightsAPixel(l, x0, y0, x0 + 32, y0 + 32)) {
                    ASSERT_TRUE(LightTiles::reaches(l, x0, y0, x0 + 32, y0 + 32))
                        << l.x << "," << l.y << " r " << l.radius << " tile " << x0 << "," << y0;
                }
    }
}

TEST(LightTiles, EveryTileHasOneBaseQuadAndCrowdedTilesAddQuads)
{
    // Nine lights on the tile at (64, 32) only, one light over the screen's partial last row.
    std::vector<LightInstance> lights;
    for (int i = 0; i < 9; ++i)
        lights.push_back(light(70.0f + float(i), 40.0f, 4));
    lights.push_back(light(20, 715, 3));
    lights.push_back(light(500, 300, 0)); // lights nothing
    LightTiles tiles;
    tiles.bin(lights, 1280, 720);

    // 40 x 23 tiles (the last row 16 pixels high), each with one base quad.
    EXPECT_EQ(tiles.unlit.size() + tiles.base.size(), 40u * 23u);
    ASSERT_EQ(tiles.base.size(), 2u);
    EXPECT_EQ(tiles.base[0].x, 64);
    EXPECT_EQ(tiles.base[0].y, 32);
    EXPECT_EQ(tiles.base[0].count, 4);
    EXPECT_EQ(tiles.base[1].y, 704);
    EXPECT_EQ(tiles.base[1].count, 1);
    EXPECT_EQ(tiles.base[1].lights[0], 9u);
    ASSERT_EQ(tiles.added.size(), 2u);
    EXPECT_EQ(tiles.added[0].count, 4);
    EXPECT_EQ(tiles.added[1].count, 1);
    // Each of the nine lights exactly once, in order.
    std::vector<uint32_t> carried;
    for (const LightTiles::Quad* quad : {&tiles.base[0], &tiles.added[0], &tiles.added[1]})
        carried.insert(carried.end(), quad->lights, quad->lights + quad->count);
    EXPECT_EQ(carried, (std::vector<uint32_t> {0, 1, 2, 3, 4, 5, 6, 7, 8}));

    tiles.bin({}, 1280, 720);
    EXPECT_EQ(tiles.unlit.size(), 40u * 23u);
    EXPECT_TRUE(tiles.base.empty() && tiles.added.empty());
}

// Per pixel of a width x height screen, the lights of every quad over it: the base (or unlit)
// quad's, then each added quad's in order, each list closed by kEnd.
constexpr uint32_t kEnd = 0xFFFFFFFFu;
std::vector<std::vector<uint32_t>> lightsPerPixel(const LightTiles& tiles, int width, int height)
{
    std::vector<std::vector<uint32_t>> pixels(size_t(width) * size_t(height));
    for (const auto* part : {&tiles.unlit, &tiles.base, &tiles.added})
        for (const LightTiles::Quad& q : *part)
            for (int y = std::max(q.y, 0); y < std::min(q.y + q.height, height); ++y)
                for (int x = std::max(q.x, 0); x < std::min(q.x + q.width, width); ++x) {
                    std::vector<uint32_t>& p = pixels[size_t(y) * size_t(width) + size_t(x)];
                    p.insert(p.end(), q.lights, q.lights + q.count);
                    p.push_back(kEnd);
                }
    return pixels;
}

TEST(LightTiles, JoinedTilesAddTheSameLightsToEveryPixelInFewerQuads)
{
    // A screen whose last column and row of tiles are cut short.
    constexpr int kWidth = 300, kHeight = 170;
    std::vector<LightInstance> crowd;
    for (int i = 0; i < 6; ++i)
        crowd.push_back(light(150.0f + float(i), 80.0f, 200)); // six over every tile: added quads
    crowd.push_back(light(40, 40, 30));
    struct Case
    {
        const char* what;
        std::vector<LightInstance> lights;
        std::vector<IntRect> areas;
    };
    const IntRect whole(0, 0, kWidth, kHeight);
    const Case cases[] = {
        {"no light", {}, {whole}},
        {"one wide light", {light(150, 90, 120)}, {whole}},
        {"lights overlapping", {light(60, 50, 70), light(200, 100, 90), light(120, 160, 40), light(290, 10, 25)},
            {whole}},
        {"crowded tiles", crowd, {whole}},
        {"within areas", {light(60, 50, 70), light(200, 100, 90)},
            {IntRect(0, 0, 96, 64), IntRect(64, 64, 160, 128), IntRect(224, 96, 300, 170)}},
    };
    for (const Case& c : cases) {
        LightTiles apart, joined;
        apart.binWithin(c.lights, kWidth, kHeight, c.areas);
        joined.binWithin(c.lights, kWidth, kHeight, c.areas, true);
        EXPECT_TRUE(lightsPerPixel(joined, kWidth, kHeight) == lightsPerPixel(apart, kWidth, kHeight)) << c.what;
        EXPECT_LT(joined.unlit.size() + joined.base.size() + joined.added.size(),
            apart.unlit.size() + apart.base.size() + apart.added.size())
            << c.what;
    }

    // The dark screen is one quad.
    LightTiles dark;
    dark.binWithin({}, 1280, 720, std::vector {IntRect(0, 0, 1280, 720)}, true);
    ASSERT_EQ(dark.unlit.size(), 1u);
    EXPECT_EQ(dark.unlit[0].width, 1280);
    EXPECT_EQ(dark.unlit[0].height, 720);
}

} // namespace
