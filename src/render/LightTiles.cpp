#include "render/LightTiles.h"

#include <algorithm>
#include <cmath>

bool LightTiles::reaches(const LightInstance& light, int x0, int y0, int x1, int y1)
{
    if (!(light.radius > 0.0f) || x1 <= x0 || y1 <= y0)
        return false;
    // The tile's pixel nearest the light, then a pixel of margin: the shader measures from its
    // own rounding of the positions, and a light missing a pixel it reaches would show as a cut
    // edge, where one tested too many only costs its term.
    const float nearX = std::clamp(light.x, float(x0), float(x1 - 1));
    const float nearY = std::clamp(light.y, float(y0), float(y1 - 1));
    const float reach = light.radius + 1.0f;
    const float dx = light.x - nearX, dy = light.y - nearY;
    return dx * dx + dy * dy < reach * reach;
}

void LightTiles::bin(std::span<const LightInstance> lights, int width, int height)
{
    const IntRect whole(0, 0, width, height);
    binWithin(lights, width, height, std::span(&whole, 1));
}

void LightTiles::binWithin(std::span<const LightInstance> lights, int width, int height, std::span<const IntRect> areas)
{
    unlit.clear();
    base.clear();
    added.clear();
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> inTile;
    for (int y0 = 0; y0 < height; y0 += kTilePixels) {
        const int y1 = std::min(y0 + kTilePixels, height);
        for (int x0 = 0; x0 < width; x0 += kTilePixels) {
            const int x1 = std::min(x0 + kTilePixels, width);
            const IntRect tile(x0, y0, x1, y1);
            if (std::none_of(areas.begin(), areas.end(), [&](const IntRect& a) { return a.overlaps(tile); }))
                continue;
            inTile.clear();
            for (size_t i = 0; i < lights.size(); ++i)
                if (reaches(lights[i], x0, y0, x1, y1))
                    inTile.push_back(uint32_t(i));
            if (inTile.empty()) {
                unlit.push_back({x0, y0, 0, {}});
                continue;
            }
            for (size_t at = 0; at < inTile.size(); at += kLightsPerQuad) {
                Quad quad {x0, y0, int(std::min(inTile.size() - at, size_t(kLightsPerQuad))), {}};
                std::copy_n(inTile.begin() + std::ptrdiff_t(at), quad.count, quad.lights);
                (at == 0 ? base : added).push_back(quad);
            }
        }
    }
}
