#include "render/LightChanges.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
template <typename Light, typename Reach>
void changedLights(std::span<const Light> before, std::span<const Light> now, Reach reach, std::vector<IntRect>& out)
{
    size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (same(before[i], now[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t skipBefore = 1, skipNow = 1;
        bool found = false;
        for (size_t d = 1; d <= 2 * kLightLookAhead && !found; ++d)
            for (size_t db = d > kLightLookAhead ? d - kLightLookAhead : 0; db <= std::min(d, kLightLookAhead); ++db) {
                const size_t dn = d - db;
                if (i + db < before.size() && j + dn < now.size() && same(before[i + db], now[j + dn])) {
                    skipBefore = db;
                    skipNow = dn;
                    found = true;
                    break;
                }
            }
        for (; skipBefore > 0; --skipBefore)
            out.push_back(reach(before[i++]));
        for (; skipNow > 0; --skipNow)
            out.push_back(reach(now[j++]));
    }
    for (; i < before.size(); ++i)
        out.push_back(reach(before[i]));
    for (; j < now.size(); ++j)
        out.push_back(reach(now[j]));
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
    if (!before.valid || !now.valid || before.tiled != now.tiled || !sameBits(before.ambient, now.ambient)
        || !sameBits(before.multiplier, now.multiplier) || !sameBits(before.view, now.view)
        || !sameBits(before.viewProjection, now.viewProjection))
        return false;
    const size_t first = out.size();
    changedLights<LightInstance>(
        before.points, now.points, [&](const LightInstance& l) { return pointLightReach(l, width, height); }, out);
    changedLights<RenderLight>(
        before.arcs, now.arcs, [&](const RenderLight& l) { return arcLightReach(l, width, height); }, out);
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
