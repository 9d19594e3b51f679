/*
 * Tests lights against the screen's tiles and turns the result into quads, working down one row of
 * tiles at a time. For each row binWithin gathers runs of tiles with their light lists, then makes
 * quads for each run or, when joining, stretches those of the run above. Only the previous row's
 * runs and lists are kept for that. The scratch vectors are members, so two calls on one object
 * must not overlap.
 */
#include "render/LightTiles.h"

#include <algorithm>
#include <cmath>

bool LightTiles::reaches(const LightInstance& light, int x0, int y0, int x1, int y1)
{
    // Written as a negation so a NaN radius is refused too. An empty tile must leave here, since
    // std::clamp needs its lower bound no greater than its upper.
    if (!(light.radius > 0.0f) || x1 <= x0 || y1 <= y0)
        return false;
    // The tile's pixel nearest the light, then a pixel of margin: the shader measures from its
    // own rounding of the positions, and a light missing a pixel it reaches would show as a cut
    // edge, where one tested too many only costs its term.
    const float nearX = std::clamp(light.x, float(x0), float(x1 - 1));
    const float nearY = std::clamp(light.y, float(y0), float(y1 - 1));
    const float reach = light.radius + 1.0f;
    const float dx = light.x - nearX, dy = light.y - nearY;
    // Compares squares, so no root is needed. With radius 8 and a light at x = 40 level with tile
    // [0, 32), nearX is 31 and 81 < 81 fails; radius 8.5 gives 81 < 90.25 and passes.
    return dx * dx + dy * dy < reach * reach;
}

void LightTiles::bin(std::span<const LightInstance> lights, int width, int height)
{
    const IntRect whole(0, 0, width, height);
    binWithin(lights, width, height, std::span(&whole, 1));
}

void LightTiles::binWithin(
    std::span<const LightInstance> lights, int width, int height, std::span<const IntRect> areas, bool joinTiles)
{
    unlit.clear();
    base.clear();
    added.clear();
    // Runs left from an earlier call index quads just cleared, so they must go as well.
    above_.clear();
    aboveLists_.clear();
    if (width <= 0 || height <= 0)
        return;
    for (int y0 = 0; y0 < height; y0 += kTilePixels) {
        const int y1 = std::min(y0 + kTilePixels, height);
        runs_.clear();
        lists_.clear();
        for (int x0 = 0; x0 < width; x0 += kTilePixels) {
            const int x1 = std::min(x0 + kTilePixels, width);
            const IntRect tile(x0, y0, x1, y1);
            if (std::none_of(areas.begin(), areas.end(), [&](const IntRect& a) { return a.overlaps(tile); }))
                continue;
            inTile_.clear();
            for (size_t i = 0; i < lights.size(); ++i)
                if (reaches(lights[i], x0, y0, x1, y1))
                    inTile_.push_back(uint32_t(i));
            // A skipped tile leaves a gap, so x1 no longer equals x0 and the run ends there.
            if (joinTiles && !runs_.empty() && runs_.back().x1 == x0
                && std::equal(inTile_.begin(), inTile_.end(), lists_.begin() + std::ptrdiff_t(runs_.back().listAt),
                    lists_.begin() + std::ptrdiff_t(runs_.back().listAt + runs_.back().listSize))) {
                runs_.back().x1 = x1;
                continue;
            }
            runs_.push_back({x0, x1, lists_.size(), inTile_.size()});
            lists_.insert(lists_.end(), inTile_.begin(), inTile_.end());
        }
        // Each run grows the run right above it when that spans the same tiles with the same lights,
        // else makes its own quads.
        size_t nextAbove = 0;
        // Both rows are sorted by x0, so nextAbove only moves forward across the whole row.
        for (Run& run : runs_) {
            const std::span<const uint32_t> list(lists_.data() + run.listAt, run.listSize);
            while (nextAbove < above_.size() && above_[nextAbove].x0 < run.x0)
                ++nextAbove;
            if (joinTiles && nextAbove < above_.size()) {
                const Run& up = above_[nextAbove];
                const std::span<const uint32_t> upList(aboveLists_.data() + up.listAt, up.listSize);
                if (up.x0 == run.x0 && up.x1 == run.x1 && std::ranges::equal(list, upList)) {
                    (up.unlit ? unlit : base)[up.quad].height += y1 - y0;
                    for (size_t k = 0; k < up.addedCount; ++k)
                        added[up.addedAt + k].height += y1 - y0;
                    // The run takes over the quad indices, so the next row can stretch the same
                    // quads again.
                    run.unlit = up.unlit;
                    run.quad = up.quad;
                    run.addedAt = up.addedAt;
                    run.addedCount = up.addedCount;
                    continue;
                }
            }
            if (list.empty()) {
                run.unlit = true;
                run.quad = unlit.size();
                unlit.push_back({run.x0, y0, run.x1 - run.x0, y1 - y0, 0, {}});
                continue;
            }
            run.unlit = false;
            run.quad = base.size();
            run.addedAt = added.size();
            // Ten lights make a base quad of 4 and added quads of 4 and 2, the added ones
            // contiguous from addedAt.
            for (size_t at = 0; at < list.size(); at += kLightsPerQuad) {
                Quad quad {
                    run.x0, y0, run.x1 - run.x0, y1 - y0, int(std::min(list.size() - at, size_t(kLightsPerQuad))), {}};
                std::copy_n(list.begin() + std::ptrdiff_t(at), quad.count, quad.lights);
                (at == 0 ? base : added).push_back(quad);
            }
            run.addedCount = added.size() - run.addedAt;
        }
        std::swap(above_, runs_);
        std::swap(aboveLists_, lists_);
    }
}
