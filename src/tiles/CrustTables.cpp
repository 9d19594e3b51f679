#include "tiles/CrustTables.h"

#include <array>
#include <iterator>

uint16_t crustImageTable[kCrustStyleCount][kCrustPieces] = {};
BlendPieceList blendPieceTable[256] = {};

namespace {

// Block origins of the styles as (16-pixel column, row); style 0 owns the sheet's corner.
constexpr uint8_t kStyleBlock[kCrustStyleCount][2]
    = {{0, 0}, {0, 60}, {10, 62}, {20, 62}, {30, 60}, {10, 60}, {40, 60}, {40, 62}, {30, 62}, {0, 62}, {0, 58},
        {20, 60}, {50, 60}, {50, 62}, {10, 58}, {20, 58}, {0, 56}, {10, 56}, {20, 56}, {30, 58}};
constexpr int kCrustCellsPerRow = 64;

[[maybe_unused]] const bool crustImagesReady = (initCrustImageTable(), true);

bool blendPiecesBuilt = false;

// Pieces 0 to 15 by the neighbours they need and the ones they must not have: single sides, corners
// touching only diagonally, two sides meeting at a corner, three sides. All four sides make 16.
struct PieceRule
{
    uint8_t set;
    uint8_t clear;
};
// The table's shorthands stay inside it: the game is compiled several files to a unit.
constexpr auto kPieceRules = [] {
    constexpr uint8_t U = BlendBit::Up, D = BlendBit::Down, L = BlendBit::Left, R = BlendBit::Right;
    return std::to_array<PieceRule>(
        {{L, U | D}, {R, U | D}, {U, L | R}, {D, L | R}, {BlendBit::DownLeft, L | D}, {BlendBit::UpLeft, L | U},
            {BlendBit::UpRight, R | U}, {BlendBit::DownRight, R | D}, {U | L, R | D}, {U | R, L | D}, {D | L, U | R},
            {D | R, U | L}, {U | L | D, R}, {U | R | D, L}, {U | L | R, D}, {L | R | D, U}});
}();
constexpr uint8_t kSurrounded = BlendBit::Up | BlendBit::Down | BlendBit::Left | BlendBit::Right;
constexpr int kSurroundedPiece = 16;
static_assert(std::size(kPieceRules) == kSurroundedPiece);

void append(BlendPieceList& list, int piece)
{
    if (list.count < 4)
        list.pieces[list.count++] = static_cast<uint8_t>(piece);
}

} // namespace

uint16_t crustStyleOrigin(int style)
{
    if (style < 0 || style >= kCrustStyleCount)
        return 0;
    return static_cast<uint16_t>(kStyleBlock[style][0] + kCrustCellsPerRow * kStyleBlock[style][1]);
}

void initCrustImageTable()
{
    for (int s = 1; s < kCrustStyleCount; ++s)
        for (int p = 0; p < kCrustPieces; ++p)
            crustImageTable[s][p] = static_cast<uint16_t>(crustStyleOrigin(s) + p % 10 + kCrustCellsPerRow * (p / 10));
}

void initCrustPieceTable()
{
    if (blendPiecesBuilt)
        return;
    blendPiecesBuilt = true;
    for (int mask = 0; mask < 256; ++mask) {
        BlendPieceList& list = blendPieceTable[mask];
        if ((mask & kSurrounded) == kSurrounded) {
            append(list, kSurroundedPiece);
            continue;
        }
        for (int piece = 0; piece < kSurroundedPiece; ++piece)
            if ((mask & kPieceRules[piece].set) == kPieceRules[piece].set && (mask & kPieceRules[piece].clear) == 0)
                append(list, piece);
    }
}
