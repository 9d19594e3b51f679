/*
 * Collects regions in one list shared by the whole program, in the order they are noted, and turns
 * them into text lines on writing. Regions are noted directly, or paintDemoCells finds the touched
 * cells by comparing the texture before and after painting.
 */
#include "DemoArtLog.h"

#include "core/FileUtil.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

struct Region
{
    std::string texture;
    int x, y, width, height;
    std::string painter;
};

std::vector<Region>& regions()
{
    static std::vector<Region> list;
    return list;
}

} // namespace

void noteDemoArt(const std::string& texture, int x, int y, int width, int height, const std::string& painter)
{
    regions().push_back({texture, x, y, width, height, painter});
}

void paintDemoCells(
    DemoSpriteImage& img, const std::string& texture, const std::string& painter, const std::function<void()>& paint)
{
    // A snapshot: `paint` changes img.
    const DemoSpriteImage before = img; // NOLINT(performance-unnecessary-copy-initialization)
    // The callback must keep the image's size, since both versions are read at the same
    // coordinates below.
    paint();
    constexpr int kCell = 32;
    for (int cy = 0; cy < img.height(); cy += kCell)
        for (int cx = 0; cx < img.width(); cx += kCell) {
            // A pixel repainted in its old colour does not count as a change.
            bool changed = false;
            for (int y = cy; y < cy + kCell && y < img.height() && !changed; ++y)
                for (int x = cx; x < cx + kCell && x < img.width() && !changed; ++x)
                    changed = !(img.at(x, y) == before.at(x, y));
            if (changed)
                noteDemoArt(texture, cx, cy, kCell, kCell, painter);
        }
}

bool writeDemoArtLog(const std::string& path)
{
    std::string text;
    for (const Region& r : regions())
        text += r.texture + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " "
            + std::to_string(r.height) + " " + r.painter + "\n";
    // Cleared before the write is tried, so a failed write drops the record too.
    regions().clear();
    if (!writeFileAtomically(path, std::string_view(text))) {
        std::fprintf(stderr, "demo content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
