#pragma once
// Point lights binned over square tiles of the screen, for the lighting pass that lights every
// pixel once: each tile is drawn as a quad that carries the lights reaching it, so a pixel reads
// the G-buffer once and adds up only those lights, instead of being read and blended once for
// every light whose circle covers it. Pure CPU work, no GL.
//
// A quad carries at most kLightsPerQuad lights. Every tile has one base quad, which also lays the
// ambient and emitted light (with the tile's first lights, or none); a tile with more lights gets
// added quads that only add light onto it. Neighbouring tiles under the same lights may share
// their quads (binWithin's joinTiles).

#include "core/IntRect.h"
#include "render/DeferredLighting.h"

#include <cstdint>
#include <span>
#include <vector>

struct LightTiles
{
    static constexpr int kTilePixels = 32;
    static constexpr int kLightsPerQuad = 4;

    // One quad: its top-left corner and size in screen pixels (y down; one tile, or tiles joined)
    // and its lights, as indices into the binned list.
    struct Quad
    {
        int x = 0, y = 0;
        int width = 0, height = 0;
        int count = 0;
        uint32_t lights[kLightsPerQuad] = {};
    };

    // Base quads without lights, base quads with lights, and added quads.
    std::vector<Quad> unlit, base, added;

    // Whether a light lights any pixel of the tile whose pixels are [x0, x1) x [y0, y1): a pixel
    // (px, py) is lit while its distance (lx - px, ly - py) to the light is under the radius. A
    // radius of 0 or less lights nothing.
    static bool reaches(const LightInstance& light, int x0, int y0, int x1, int y1);

    // Bins `lights` over a width x height screen.
    void bin(std::span<const LightInstance> lights, int width, int height);
    // The same over only the tiles that meet one of `areas` (pixels, rows from the top); the quads
    // of each such tile are those bin() gives it. With `joinTiles`, neighbouring tiles that hold the
    // same lights in the same order share their quads: a run of such tiles in a row is one quad
    // (and each of its added quads), a run the same as the one right above it grows that one down.
    // The pixels each light is added to stay the same.
    void binWithin(std::span<const LightInstance> lights, int width, int height, std::span<const IntRect> areas,
        bool joinTiles = false);

private:
    // A run of tiles of one row holding the same lights, and the quads it made (or grew).
    struct Run
    {
        int x0 = 0, x1 = 0;
        size_t listAt = 0, listSize = 0; // in the run lists
        bool unlit = true;
        size_t quad = 0; // in unlit or base
        size_t addedAt = 0, addedCount = 0;
    };
    std::vector<uint32_t> inTile_, lists_, aboveLists_;
    std::vector<Run> runs_, above_;
    std::vector<Quad> cut_;
};
