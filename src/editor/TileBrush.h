#pragma once
// The editor's tile brush: a square of (2 x size - 1) cells a side around the pointer's cell, or
// the disc inside it with the round brush, on the front layer, the back layer or both. Painting
// places the tile as the editor places tiles (its init action, the chosen images, then its
// postInit action; the back layer runs no action), erasing empties the cells. Only cells inside
// the map are touched, so a brush across the map's edge paints what lies inside. A plain value
// made from the tool window's choices each frame.

#include "core/IntPoint.h"
#include "editor/EditorFrame.h"

#include <cstdint>
#include <vector>

class TileMap;

struct TileBrush
{
    int size = EditorToolChoices::kMinBrush; // 1..10; others are pulled into that range
    bool round = false;
    int layer = EditorToolChoices::kForeLayer;
    uint16_t type = 0;
    uint16_t interiorImage = 0;
    uint16_t edgeImage = 0;
    bool applyInterior = false;
    bool applyEdge = false;

    static TileBrush fromChoices(const EditorToolChoices& choices);

    // The cells the brush covers around (col, row) inside the map, row by row, left to right.
    std::vector<IntPoint> cells(const TileMap& map, int32_t col, int32_t row) const;
    void paint(TileMap& map, int32_t col, int32_t row) const;
    void erase(TileMap& map, int32_t col, int32_t row) const;
};
