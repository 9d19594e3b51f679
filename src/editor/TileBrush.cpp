/*
 * Turns the tool window's choices into map edits around one cell. The cell list is the shared
 * step: paint and erase both walk what cells returns, so brush shape and clipping to the map are
 * settled there and the two writers do no range checks of their own. The size is pulled into range
 * there too, so a brush copied from odd choices still works.
 */
#include "editor/TileBrush.h"

#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <algorithm>

TileBrush TileBrush::fromChoices(const EditorToolChoices& choices)
{
    TileBrush brush;
    brush.size = choices.brushSize;
    brush.round = choices.round;
    brush.layer = choices.layer;
    brush.type = choices.tileType;
    brush.interiorImage = choices.interiorImage;
    brush.edgeImage = choices.edgeImage;
    brush.applyInterior = choices.applyInterior;
    brush.applyEdge = choices.applyEdge;
    return brush;
}

std::vector<IntPoint> TileBrush::cells(const TileMap& map, int32_t col, int32_t row) const
{
    // The reach to either side of the middle cell: size 1 gives 0, a single cell, and size 3 gives
    // 2, a square of 5 x 5.
    const int32_t r = std::clamp(size, EditorToolChoices::kMinBrush, EditorToolChoices::kMaxBrush) - 1;
    // In 64 bits: the pointer's cell may lie far outside the map.
    const auto bound = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    int32_t x0 = bound(int64_t(col) - r);
    int32_t x1 = bound(int64_t(col) + r);
    int32_t y0 = bound(int64_t(row) - r);
    int32_t y1 = bound(int64_t(row) + r);
    map.clampRect(x0, x1, y0, y1);
    std::vector<IntPoint> covered;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const int64_t dx = int64_t(x) - col;
            const int64_t dy = int64_t(y) - row;
            // With a reach of 2 the offset (2, 0) gives 4 and stays, while (2, 1) gives 5 and is
            // dropped, leaving 13 of the 25 cells.
            if (round && dx * dx + dy * dy > int64_t(r) * r)
                continue;
            covered.push_back({x, y});
        }
    }
    return covered;
}

void TileBrush::paint(TileMap& map, int32_t col, int32_t row) const
{
    const bool front = layer != EditorToolChoices::kBackLayer;
    const bool back = layer != EditorToolChoices::kForeLayer;
    for (const IntPoint& cell : cells(map, col, row)) {
        if (front) {
            (void)map.placeTileInitOnly(cell.x, cell.y, type);
            TileCell& placed = map.tileDataAt(cell.x, cell.y);
            if (applyInterior)
                placed.image = uint8_t(interiorImage);
            if (applyEdge)
                placed.blendImage = uint8_t(edgeImage);
        }
        if (back) {
            map.setBackTile(cell.x, cell.y, type);
            BackTileCell& placed = map.backTileDataAt(cell.x, cell.y);
            if (applyInterior)
                placed.image = uint8_t(interiorImage);
            if (applyEdge)
                placed.blendImage = uint8_t(edgeImage);
        }
        // Runs after the images and the cell's back tile are set, so the action finds this cell
        // finished. Cells later in the list are not painted yet.
        if (front)
            (void)tileAct(map, cell.x, cell.y, TilePhase::PostInit);
    }
}

void TileBrush::erase(TileMap& map, int32_t col, int32_t row) const
{
    for (const IntPoint& cell : cells(map, col, row)) {
        if (layer != EditorToolChoices::kBackLayer)
            map.clearTile(cell.x, cell.y);
        if (layer != EditorToolChoices::kForeLayer)
            map.setBackTile(cell.x, cell.y, 0);
    }
}
