/*
 * Turns the neighbours of one cell into the draw items that blend their edges over it. emitPieces
 * groups the higher neighbours by height into 8-bit masks, sorts the groups and looks up each mask
 * in blendPieceTable for its pieces. A piece number then serves twice: as the row of kPieceSources
 * that names the lending neighbour, and as the offset from blendMaskBase that picks the mask
 * image, so tables and images must keep one piece order.
 */
#include "tiles/BlendNeighbourhood.h"

#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

namespace {

using Slot = BlendNeighbourhood::Slot;

// The neighbour slot behind each mask bit, in bit order.
constexpr Slot kBitSlot[8]
    = {Slot::UpLeft, Slot::Up, Slot::UpRight, Slot::Left, Slot::Right, Slot::DownLeft, Slot::Down, Slot::DownRight};

// Which neighbour lends each piece its picture and smoothness, and whose cracks it averages.
struct PieceSource
{
    Slot lender;
    Slot cracks[4];
    // Only the first crackCount slots count. The rest are zero-filled, and 0 is UpLeft, so reading
    // on would mix in that neighbour's crack.
    int crackCount;
};
constexpr PieceSource kPieceSources[kBlendPieceKinds] = {
    {Slot::Left, {Slot::Left}, 1},
    {Slot::Right, {Slot::Right}, 1},
    {Slot::Up, {Slot::Up}, 1},
    {Slot::Down, {Slot::Down}, 1},
    {Slot::DownLeft, {Slot::DownLeft}, 1},
    {Slot::UpLeft, {Slot::UpLeft}, 1},
    {Slot::UpRight, {Slot::UpRight}, 1},
    {Slot::DownRight, {Slot::DownRight}, 1},
    {Slot::Up, {Slot::Left, Slot::Up}, 2},
    {Slot::Up, {Slot::Up, Slot::Right}, 2},
    {Slot::Down, {Slot::Left, Slot::Down}, 2},
    {Slot::Down, {Slot::Down, Slot::Right}, 2},
    {Slot::Left, {Slot::Up, Slot::Down, Slot::Left}, 3},
    {Slot::Right, {Slot::Down, Slot::Right, Slot::Up}, 3},
    {Slot::Up, {Slot::Up, Slot::Right, Slot::Left}, 3},
    {Slot::Down, {Slot::Down, Slot::Right, Slot::Left}, 3},
    {Slot::Up, {Slot::Down, Slot::Right, Slot::Up, Slot::Left}, 4},
};

} // namespace

// The piece number is added to this base, so a row needs room for its pieces: Sharp with piece 16
// gives 464, still below NoCrack at 479.
uint16_t blendMaskBase(int32_t smoothness)
{
    switch (smoothness) {
    case TileSmoothness::Medium:
        return 384;
    case TileSmoothness::Sharp:
        return 448;
    case TileSmoothness::Lumpy:
        return 512;
    case TileSmoothness::Drifty:
        return 544;
    case TileSmoothness::Cloudy:
        return 576;
    default:
        return 416;
    }
}

void BlendNeighbourhood::emitPieces(TileDrawList& list, float x, float y) const
{
    // One entry per distinct key above the cell's, with the mask of the neighbours holding it.
    struct Entry
    {
        uint32_t key;
        uint8_t mask;
    };
    Entry entries[8];
    int entryCount = 0;
    const uint32_t own = cells[Slot::Centre].key;
    for (int bit = 0; bit < 8; ++bit) {
        const uint32_t key = cells[kBitSlot[bit]].key;
        // Equal heights do not blend, and an absent neighbour's key of 0 can never exceed the
        // cell's.
        if (key <= own)
            continue;
        int e = 0;
        while (e < entryCount && entries[e].key != key)
            ++e;
        if (e == entryCount)
            entries[entryCount++] = {key, 0};
        // Up is bit 1 and Right is bit 4, so both at one height give mask 2 + 16 = 18.
        entries[e].mask = static_cast<uint8_t>(entries[e].mask | (1u << bit));
    }
    // Lowest key first, so higher neighbours draw their edges over lower ones.
    for (int i = 1; i < entryCount; ++i)
        for (int j = i; j > 0 && entries[j - 1].key > entries[j].key; --j)
            std::swap(entries[j - 1], entries[j]);

    for (int e = 0; e < entryCount; ++e) {
        const BlendPieceList& pieces = blendPieceTable[entries[e].mask];
        for (int p = 0; p < pieces.count; ++p) {
            const int piece = pieces.pieces[p];
            const PieceSource& source = kPieceSources[piece];
            const BlendNeighbour& lender = cells[source.lender];
            if (lender.image == kNoTileImage)
                continue;
            int crackSum = 0;
            for (int c = 0; c < source.crackCount; ++c)
                crackSum += cells[source.cracks[c]].crack;
            TileDrawItem item;
            item.kind = TileDrawItem::TileOrBlend;
            item.layer = TileDrawItem::kBlendLayer;
            item.height = entries[e].key;
            item.image = lender.image;
            item.overlay = static_cast<uint16_t>(blendMaskBase(lender.smoothness) + piece);
            // Integer average: an undamaged 479 and a stage 481 give 480.
            item.third = static_cast<uint16_t>(crackSum / source.crackCount);
            item.x = x;
            item.y = y;
            list.push_back(item);
        }
    }
}
