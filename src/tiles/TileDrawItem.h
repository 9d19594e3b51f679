#pragma once
// One entry of a tile pass's draw list, the list itself and its ordering. A pass collects every
// tile, edge blend and crust piece of the view first, sorts the list once by height and then
// submits it, so higher tiles and their edges draw over lower ones. The passes keep their list
// (emptied at the start of each) from one pass to the next, so a frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TileDrawItem
{
    enum Kind : uint8_t
    {
        TileOrBlend = 0,
        Crust = 1,
    };
    // Layer bits of the sort key: edge blends draw before the tiles of their height.
    static constexpr uint8_t kBlendLayer = 0;
    static constexpr uint8_t kTileLayer = 2;

    uint8_t kind = TileOrBlend;
    uint8_t layer = kTileLayer;
    // The Height of the definition the item belongs to (for a blend, the tile lending the edge).
    uint32_t height = 0;
    // Kind 0: the tile (or lending tile's) image, the crack stage or blend mask, and the blend's
    // averaged crack stage, all 32-pixel cells. Kind 1: the crust's 16-pixel cell in `image`.
    uint16_t image = 0;
    uint16_t overlay = 0;
    uint16_t third = 0;
    // Top-left corner in world pixels.
    float x = 0;
    float y = 0;

    // height * 256 | layer | kind, as unsigned 32-bit: for one height blends (+0), tiles (+2),
    // crusts (+3).
    uint32_t sortKey() const { return (height << 8) | layer | kind; }
};

using TileDrawList = std::vector<TileDrawItem>;

// A pass's list starts with room for this many items.
constexpr std::size_t kTileDrawListReserve = 800;

// Stable: items of equal keys keep the order in which they were added. Uses a merge buffer kept
// between calls (GUI thread).
void sortTileDrawList(TileDrawList& list);
