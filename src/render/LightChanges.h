#pragma once
// What decides a lit picture besides the G-buffer it lights, so an image lit in an earlier frame
// and kept is lit again only where this frame's lights can give it other pixels. A frame's print
// holds what lights every pixel (ambient, multiplier, matrices, which pass) and the lights in the
// order they are drawn; two prints' lights are matched in order, a light both hold unchanged
// counting nowhere, and a light that differs (moved, came, went, changed colour, radius or height)
// counts over its old and its new reach. Pure CPU, no GL; GUI thread with the lighting.

#include "core/IntRect.h"
#include "render/DeferredLighting.h"
#include "render/RenderLight.h"

#include <array>
#include <span>
#include <vector>

struct LightPrint
{
    // Never drawn: differs from every print everywhere.
    bool valid = false;
    float ambient[3] = {0, 0, 0};
    float multiplier = 0;
    // Whether the ambient and point lights go in the tiled pass (its sums round apart from the
    // light passes').
    bool tiled = false;
    std::array<float, 16> view {}, viewProjection {};
    // The point lights as drawn (every tier's on-screen records, tier by tier), then the arcs as
    // submitted.
    std::vector<LightInstance> points;
    std::vector<RenderLight> arcs;
};

// The screen pixels (rows from the top) a point light's record can light, by the tiled pass or its
// circle mesh, with a pixel to spare; empty for one that lights nothing.
IntRect pointLightReach(const LightInstance& light, int width, int height);
// The same for an arc light's fan; empty when it is off the screen (not drawn).
IntRect arcLightReach(const RenderLight& light, int width, int height);

// Appends to `out` the screen areas where a picture lit by `now` can differ from one lit by
// `before` over the same G-buffer; false when it can differ anywhere (either print not valid, or
// the ambient, multiplier, pass or a matrix changed). In the tiled pass a point light counts only
// over the tiles its circle meets (pointLightTiles); else over its square. Lights are matched in order by what they are
// (the same record in both), looking a few places ahead past a light that came or went: a light
// that came or went counts only where it reaches or reached, one that changed in place (moved,
// flickered) where it reached and where it reaches.
[[nodiscard]] bool changedLightAreas(
    const LightPrint& before, const LightPrint& now, int width, int height, std::vector<IntRect>& out);

// The tiles of `tile` pixels (rows from the top) the tiled pass adds a point light into
// (LightTiles::reaches), appended to `out` as one area per row of tiles: within its square, only
// the tiles its circle meets.
void pointLightTiles(const LightInstance& light, int tile, int width, int height, std::vector<IntRect>& out);

// The tiles of `tile` pixels that `areas` meet, clipped to width x height, as areas that never
// overlap and cover nothing more (each row's runs of such tiles, a run joined to the one above it
// when both span the same columns). Replaces what `out` held.
void tilesOf(std::span<const IntRect> areas, int tile, int width, int height, std::vector<IntRect>& out);

// The runs of marked cells of a grid `columns` wide (cells of `tile` pixels, rows from the top),
// clipped to width x height, a run joined to the one above it when both span the same columns.
// Replaces what `out` held.
void cellRuns(std::span<const uint8_t> cells, int columns, int tile, int width, int height, std::vector<IntRect>& out);

// Grows each area outward to whole tiles of `tile` pixels, clipped to width x height: the lighting
// relights whole tiles.
void snapToTiles(std::vector<IntRect>& areas, int tile, int width, int height);
