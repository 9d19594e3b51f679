// The atlas packer: how full it packs the world map's fixed 2048x2048 page (minimap-sized images,
// then a mix of sizes), recorded beside stb_rect_pack's fill on the same rectangles (the
// placements are fixed by design, so the fill is reported, not tuned); trimming an image against
// a plain loop that finds the same alpha bounds; and rendering a full page against copying a
// page's bytes. "ratio" is our time over the yardstick's.
#include "render/TexturePack.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include "RatioTimer.h"

#include <cstring>
#include <random>

namespace {

constexpr int kPage = 2048;

RgbaImage opaqueImage(int width, int height, uint8_t tag)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height) * 4, tag);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

// Image sizes whose cells add up to about 1.2 pages, so both packers run out of room.
std::vector<std::pair<int, int>> imageSizes(bool minimaps, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::pair<int, int>> sizes;
    int64_t area = 0;
    while (area < int64_t(kPage) * kPage * 6 / 5) {
        int w, h;
        if (minimaps) {
            w = std::uniform_int_distribution<int>(96, 192)(random);
            h = w * 9 / 16 + std::uniform_int_distribution<int>(-4, 4)(random);
        } else {
            w = std::uniform_int_distribution<int>(4, 400)(random);
            h = std::uniform_int_distribution<int>(4, 400)(random);
        }
        sizes.emplace_back(w, h);
        area += int64_t(w + 1) * (h + 1);
    }
    return sizes;
}

void BM_PackFillBesideStbRectPack(benchmark::State& state)
{
    const bool minimaps = state.range(0) == 0;
    const auto sizes = imageSizes(minimaps, 15);
    std::vector<RgbaImage> images;
    for (size_t i = 0; i < sizes.size(); ++i)
        images.push_back(opaqueImage(sizes[i].first, sizes[i].second, uint8_t(i)));
    TexturePack pack(kPage, kPage, false);
    for (size_t i = 0; i < images.size(); ++i)
        pack.addImage(images[i], "image" + std::to_string(i));

    std::vector<stbrp_node> nodes(kPage);
    std::vector<stbrp_rect> rects(sizes.size());
    RatioTimer {"ours", "stb"}.run(
        state, [&] { benchmark::DoNotOptimize(pack.pack()); },
        [&] {
            for (size_t i = 0; i < sizes.size(); ++i)
                rects[i] = {int(i), sizes[i].first + 1, sizes[i].second + 1, 0, 0, 0};
            stbrp_context context;
            stbrp_init_target(&context, kPage, kPage, nodes.data(), int(nodes.size()));
            stbrp_pack_rects(&context, rects.data(), int(rects.size()));
        });
    int64_t ourArea = 0, stbArea = 0;
    int ourCount = 0, stbCount = 0;
    pack.forEachPacked([&](const TexPackData& cell, const std::string&) {
        ourArea += int64_t(cell.w) * cell.h;
        ++ourCount;
    });
    for (const stbrp_rect& r : rects)
        if (r.was_packed) {
            stbArea += int64_t(r.w) * r.h;
            ++stbCount;
        }
    const double page = double(kPage) * kPage;
    state.counters["images"] = double(sizes.size());
    state.counters["ours_placed"] = ourCount;
    state.counters["stb_placed"] = stbCount;
    state.counters["ours_fill"] = double(ourArea) / page;
    state.counters["stb_fill"] = double(stbArea) / page;
}
BENCHMARK(BM_PackFillBesideStbRectPack)
    ->ArgName("mixed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

// A 512x512 image whose opaque part is a 300x200 rectangle inside a transparent border.
void BM_TrimAgainstAlphaBoundsLoop(benchmark::State& state)
{
    RgbaImage image;
    image.width = image.height = 512;
    image.pixels.assign(size_t(512) * 512 * 4, 0);
    for (int y = 150; y < 350; ++y)
        for (int x = 100; x < 400; ++x)
            image.pixels[(size_t(y) * 512 + size_t(x)) * 4 + 3] = 200;
    auto plain = [&] {
        int minX = image.width, minY = image.height, maxX = 0, maxY = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] != 0) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        benchmark::DoNotOptimize(minX + minY + maxX + maxY);
    };
    RatioTimer {"ours", "plain"}.run(
        state, [&] { benchmark::DoNotOptimize(TexturePack::trim(image).image.width); }, plain);
}
BENCHMARK(BM_TrimAgainstAlphaBoundsLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The world map's page packed full of minimap-sized images, rendered into a page bitmap, against
// copying one page-sized buffer into another.
void BM_RenderPageAgainstPageCopy(benchmark::State& state)
{
    TexturePack pack(kPage, kPage, false);
    const auto sizes = imageSizes(true, 3);
    for (size_t i = 0; i < sizes.size(); ++i)
        pack.addImage(opaqueImage(sizes[i].first, sizes[i].second, uint8_t(i)), "image" + std::to_string(i));
    (void)pack.pack();
    const std::vector<uint8_t> source(size_t(kPage) * kPage * 4, 7);
    std::vector<uint8_t> target(source.size());
    RgbaImage page;
    RatioTimer {"ours", "copy", 1e3, "ms"}.run(
        state,
        [&] {
            pack.renderToBitmap(page);
            benchmark::DoNotOptimize(page.pixels.data());
        },
        [&] {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
        });
}
BENCHMARK(BM_RenderPageAgainstPageCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
