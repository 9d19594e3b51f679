#pragma once
// Edge blending of one cell: every neighbour that stands higher than the cell lends its edge, cut
// to the shape of the contact (side, corner or several sides) by a mask image of its smoothness, and
// neighbours of equal height share one mask. Filled per cell by the tile passes; a plain value.

#include "tiles/TileDrawItem.h"

#include <cstdint>

// Fixed cells of the "tiles" sheet the passes draw with.
namespace TileSheetCell {
constexpr uint16_t NoCrack = 479;
// Crack stages run from the lightest (481) to the most damaged (489); 480 only shows while a
// crack grows or as the average of an undamaged and a lightly damaged neighbour.
constexpr uint16_t MostCracked = 489;
constexpr uint16_t EditorHighlight = 1023;
} // namespace TileSheetCell

// The first mask image of a smoothness (its piece 0); a value outside 1 to 5 uses the soft row.
uint16_t blendMaskBase(int32_t smoothness);

// One neighbour as edge blending sees it. A neighbour that is absent has key 0 and never lends.
struct BlendNeighbour
{
    uint32_t key = 0; // the neighbour's definition Height
    uint16_t image = 0; // the picture it lends (its blend image id)
    uint8_t smoothness = 0;
    uint16_t crack = TileSheetCell::NoCrack; // its crack overlay
};

struct BlendNeighbourhood
{
    // Row by row from the top-left: 0 up-left, 1 up, 2 up-right, 3 left, 4 the cell itself, 5 right,
    // 6 down-left, 7 down, 8 down-right.
    enum Slot : int
    {
        UpLeft = 0,
        Up,
        UpRight,
        Left,
        Centre,
        Right,
        DownLeft,
        Down,
        DownRight,
    };
    BlendNeighbour cells[9];

    void clear()
    {
        for (auto& c : cells)
            c = BlendNeighbour {};
    }

    // Adds the blend items of the cell at (x, y): for each height above the cell's, lowest first,
    // the pieces of the mask its neighbours of that height form. A piece whose lending neighbour has
    // no image on the sheet is skipped.
    void emitPieces(TileDrawList& list, float x, float y) const;
};
