#pragma once
// The two lookup tables of the tile passes: the crust image table (the 16-pixel cell of the "tiles"
// sheet for each crust style and piece), filled before main, and the edge-blend piece table (the
// mask pieces a cell gets for each set of higher neighbours), built once when the game controller
// is made. Both are plain globals read on the GUI thread while drawing.

#include "tiles/TileCell.h"

#include <cstdint>

// The twenty pieces of each crust style (styles: kCrustStyleCount).
constexpr int kCrustPieces = 20;

// Crust pieces as the crust builder names them: the straight edges. The corner pieces are numbered
// by the builder's joining rules.
namespace CrustPiece {
constexpr int TopOfLower = 4;
constexpr int BottomOfUpper = 15;
constexpr int LeftOfRight = 14;
constexpr int RightOfLeft = 5;
} // namespace CrustPiece

// Index of a 16-pixel cell of the 1024 x 1024 "tiles" sheet (64 to a row) for [style][piece]. Every
// style owns a block of 10 x 2 cells: piece p lies p % 10 cells right and p / 10 rows down of the
// block's origin. Row 0 stays zero; it is never drawn.
extern uint16_t crustImageTable[kCrustStyleCount][kCrustPieces];
// The origin (16-pixel cell index) of each style's block.
uint16_t crustStyleOrigin(int style);
// Fills crustImageTable; runs from a static initialiser, and again harmlessly.
void initCrustImageTable();

// Neighbour bits of the blend mask, one per neighbour of a cell.
namespace BlendBit {
constexpr uint8_t UpLeft = 1;
constexpr uint8_t Up = 2;
constexpr uint8_t UpRight = 4;
constexpr uint8_t Left = 8;
constexpr uint8_t Right = 16;
constexpr uint8_t DownLeft = 32;
constexpr uint8_t Down = 64;
constexpr uint8_t DownRight = 128;
} // namespace BlendBit

// Blend pieces 0 to 16: the shape of the contact a higher neighbour lends its edge through.
constexpr int kBlendPieceKinds = 17;

struct BlendPieceList
{
    uint8_t pieces[4] = {};
    uint8_t count = 0;
};

// The pieces of each neighbour mask, in drawing order. All empty until initCrustPieceTable runs.
extern BlendPieceList blendPieceTable[256];
// Builds blendPieceTable. The builder appends to the lists, so it guards itself: only the first
// call builds, later calls leave the table as it is.
void initCrustPieceTable();
