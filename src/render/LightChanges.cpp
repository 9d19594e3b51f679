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

// Both lists' lights that differ at the same place, or that only one has: where each reached and
// where it reaches.
template <typename Light, typename Reach>
void changedLights(std::span<const Light> before, std::span<const Light> now, Reach reach, std::vector<IntRect>& out)
{
    const size_t common = std::min(before.size(), now.size());
    for (size_t i = 0; i < common; ++i)
        if (!same(before[i], now[i])) {
            out.push_back(reach(before[i]));
            out.push_back(reach(now[i]));
        }
    for (size_t i = common; i < before.size(); ++i)
        out.push_back(reach(before[i]));
    for (size_t i = common; i < now.size(); ++i)
        out.push_back(reach(now[i]));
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
