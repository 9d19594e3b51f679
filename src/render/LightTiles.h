#pragma once
// Point lights binned over square tiles of the screen, for the lighting pass that lights every
// pixel once: each tile is drawn as a quad that carries the lights reaching it, so a pixel reads
// the G-buffer once and adds up only those lights, instead of being read and blended once for
// every light whose circle covers it. Pure CPU work, no GL.
//
// A quad carries at most kLightsPerQuad lights. Every tile has one base quad, which also lays the
// ambient and emitted light (with the tile's first lights, or none); a tile with more lights gets
// added quads that only add light onto it.

#include "core/IntRect.h"
#include "render/DeferredLighting.h"

#include <cstdint>
#include <span>
#include <vector>

struct LightTiles
{
    static constexpr int kTilePixels = 32;
    static constexpr int kLightsPerQuad = 4;

    // One tile's quad: its top-left corner in screen pixels (y down) and its lights, as indices
    // into the binned list.
    struct Quad
    {
        int x = 0, y = 0;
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
    // of each such tile are those bin() gives it.
    void binWithin(std::span<const LightInstance> lights, int width, int height, std::span<const IntRect> areas);
};
