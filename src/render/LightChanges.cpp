#include "render/LightChanges.h"

#include "render/LightTiles.h"
#include "render/ResyncInOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// How far past its radius an arc's fan reaches: the arc overreaches by 20 pixels, the rim meets the
// radius plus up to 32 at its ends.
constexpr float kArcSlack = 34.0f;
// Pixels added on every side: the shaders round positions their own way.
constexpr float kSpare = 2.0f;

IntRect reachOf(float cx, float cy, float reach, int width, int height)
{
    if (!(reach > 0.0f) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(reach))
        return IntRect();
    // Clamped in float first, so the conversion to int is defined for any light.
    const auto edge = [](float v, float limit) { return int32_t(std::clamp(v, -1.0f, limit + 1.0f)); };
    IntRect r(edge(std::floor(cx - reach - kSpare), float(width)), edge(std::floor(cy - reach - kSpare), float(height)),
        edge(std::ceil(cx + reach + kSpare), float(width)), edge(std::ceil(cy + reach + kSpare), float(height)));
    r.clipTo(IntRect(0, 0, width, height));
    return r.hasArea() ? r : IntRect();
}

// Compared as bits: a NaN stays equal to itself, and any change counts.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(std::span<const float> a, std::span<const float> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](float x, float y) { return sameBits(x, y); });
}

bool same(const LightInstance& a, const LightInstance& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.height, b.height) && sameBits(a.radius, b.radius)
        && sameBits(a.red, b.red) && sameBits(a.green, b.green) && sameBits(a.blue, b.blue)
        && sameBits(a.meshRadius, b.meshRadius);
}
bool same(const RenderLight& a, const RenderLight& b)
{
    return a.x == b.x && a.y == b.y && a.height == b.height && a.red == b.red && a.green == b.green && a.blue == b.blue
        && a.radius == b.radius && a.kind == b.kind && a.startAngle == b.startAngle && a.endAngle == b.endAngle;
}

// How far past a light that has no partner the matching looks for the next light both lists hold
// unchanged, in each list. A light coming or going early in the list (a drip, a spark) moves every
// later one by a place; a longer search costs its square per unmatched place.
constexpr size_t kLightLookAhead = 8;

// The lights of both lists matched in order (a tile adds up its lights in list order, so a light
// kept must keep its place among the others kept): a light both hold unchanged counts nowhere.
// Where they differ, the nearest later pair of unchanged lights (fewest lights passed over in both
// lists) resynchronises them, and the lights passed over count where each reached or reaches: a
// light that came or went counts only itself. With none within reach, the two lights count as
// one that changed (moved, flickered), where it was and where it is.
// `kept(i, j)` hears of each light both hold unchanged (before[i], now[j]).
template <typename Light, typename Reach, typename Kept>
void changedLights(std::span<const Light> before, std::span<const Light> now, Reach reach, Kept kept)
{
    size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (same(before[i], now[j])) {
            kept(i, j);
            ++i;
            ++j;
            continue;
        }
        const Resync resync = resyncInOrder(i, before.size(), j, now.size(), kLightLookAhead,
            [&](size_t p, size_t q) { return same(before[p], now[q]); });
        size_t skipBefore = resync.found ? resync.skipA : 1, skipNow = resync.found ? resync.skipB : 1;
        for (; skipBefore > 0; --skipBefore)
            reach(before[i++]);
        for (; skipNow > 0; --skipNow)
            reach(now[j++]);
    }
    for (; i < before.size(); ++i)
        reach(before[i]);
    for (; j < now.size(); ++j)
        reach(now[j]);
}

// Whether the two prints light every pixel alike but for their lights: both drawn, by the same pass,
// under the same ambient, multiplier and matrices.
bool lightsAlonePart(const LightPrint& before, const LightPrint& now)
{
    return before.valid && now.valid && before.tiled == now.tiled && sameBits(before.ambient, now.ambient)
        && sameBits(before.multiplier, now.multiplier) && sameBits(before.view, now.view)
        && sameBits(before.viewProjection, now.viewProjection);
}

} // namespace

IntRect pointLightReach(const LightInstance& light, int width, int height)
{
    return reachOf(light.x, light.y, std::max(light.radius, light.meshRadius), width, height);
}

IntRect arcLightReach(const RenderLight& light, int width, int height)
{
    if (!DeferredLighting::isVisible(light))
        return IntRect();
    return reachOf(2.0f * light.x, 2.0f * light.y, std::fabs(float(light.radius)) + kArcSlack, width, height);
}

bool changedLightAreas(
    const LightPrint& before, const LightPrint& now, int width, int height, std::vector<IntRect>& out)
{
    if (!lightsAlonePart(before, now))
        return false;
    const size_t first = out.size();
    // The tiled pass adds a light only into the tiles it reaches; the circles of the light passes
    // cover its square.
    changedLights<LightInstance>(
        before.points, now.points,
        [&](const LightInstance& l) {
            if (now.tiled)
                pointLightTiles(l, LightTiles::kTilePixels, width, height, out);
            else
                out.push_back(pointLightReach(l, width, height));
        },
        [](size_t, size_t) {});
    changedLights<RenderLight>(
        before.arcs, now.arcs, [&](const RenderLight& l) { out.push_back(arcLightReach(l, width, height)); },
        [](size_t, size_t) {});
    out.erase(
        std::remove_if(out.begin() + std::ptrdiff_t(first), out.end(), [](const IntRect& r) { return !r.hasArea(); }),
        out.end());
    return true;
}

void snapToTiles(std::vector<IntRect>& areas, int tile, int width, int height)
{
    if (tile <= 0)
        return;
    const IntRect screen(0, 0, width, height);
    for (IntRect& a : areas) {
        a.clipTo(screen);
        if (!a.hasArea()) {
            a = IntRect();
            continue;
        }
        a = IntRect(
            a.x0 / tile * tile, a.y0 / tile * tile, (a.x1 + tile - 1) / tile * tile, (a.y1 + tile - 1) / tile * tile);
        a.clipTo(screen);
    }
    std::erase_if(areas, [](const IntRect& r) { return !r.hasArea(); });
}

void pointLightTiles(const LightInstance& light, int tile, int width, int height, std::vector<IntRect>& out)
{
    const IntRect square = pointLightReach(light, width, height);
    if (tile <= 0 || !square.hasArea())
        return;
    for (int y0 = square.y0 / tile * tile; y0 < square.y1; y0 += tile) {
        const int y1 = std::min(y0 + tile, height);
        // A circle meets one run of tiles in a row.
        int first = -1, last = -1;
        for (int x0 = square.x0 / tile * tile; x0 < square.x1; x0 += tile)
            if (LightTiles::reaches(light, x0, y0, std::min(x0 + tile, width), y1)) {
                if (first < 0)
                    first = x0;
                last = std::min(x0 + tile, width);
            }
        if (first >= 0)
            out.emplace_back(first, y0, last, y1);
    }
}

void tilesOf(std::span<const IntRect> areas, int tile, int width, int height, std::vector<IntRect>& out)
{
    out.clear();
    if (tile <= 0 || width <= 0 || height <= 0)
        return;
    const int columns = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
    std::vector<uint8_t> met(size_t(columns) * size_t(rows), 0);
    const auto cell = [columns](int tx, int ty) { return size_t(ty) * size_t(columns) + size_t(tx); };
    const IntRect screen(0, 0, width, height);
    for (IntRect a : areas) {
        a.clipTo(screen);
        if (!a.hasArea())
            continue;
        for (int ty = a.y0 / tile; ty <= (a.y1 - 1) / tile; ++ty)
            std::fill_n(
                met.begin() + std::ptrdiff_t(cell(a.x0 / tile, ty)), (a.x1 - 1) / tile - a.x0 / tile + 1, uint8_t(1));
    }
    cellRuns(met, columns, tile, width, height, out);
}

void cellRuns(std::span<const uint8_t> cells, int columns, int tile, int width, int height, std::vector<IntRect>& out)
{
    out.clear();
    if (columns <= 0 || tile <= 0)
        return;
    const int rows = int(cells.size() / size_t(columns));
    const auto cell = [columns](int tx, int ty) { return size_t(ty) * size_t(columns) + size_t(tx); };
    // Runs of the row above still open for joining: (first column, end column, index in out).
    struct Run
    {
        int from, to;
        size_t at;
    };
    std::vector<Run> above, here;
    for (int ty = 0; ty < rows; ++ty) {
        here.clear();
        const int y0 = ty * tile, y1 = std::min(y0 + tile, height);
        for (int tx = 0; tx < columns;) {
            if (!cells[cell(tx, ty)]) {
                ++tx;
                continue;
            }
            const int from = tx;
            while (tx < columns && cells[cell(tx, ty)])
                ++tx;
            const auto same
                = std::find_if(above.begin(), above.end(), [&](const Run& r) { return r.from == from && r.to == tx; });
            if (same != above.end()) {
                out[same->at].y1 = y1;
                here.push_back(*same);
            } else {
                out.emplace_back(from * tile, y0, std::min(tx * tile, width), y1);
                here.push_back({from, tx, out.size() - 1});
            }
        }
        std::swap(above, here);
    }
}
