// The draw list's ordering key and its stable sort.
#include "tiles/TileDrawItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

// Fixes the order of the sort key with worked values, then holds sortTileDrawList to the result of
// std::stable_sort on random lists. The second test compares by that same key, so only the first
// would notice a wrong one.
TEST(TileDrawItemTest, KeyOrdersBlendsTilesAndCrustsWithinAHeight)
{
    const auto item = [](uint32_t height, uint8_t layer, uint8_t kind) {
        TileDrawItem i;
        i.height = height;
        i.layer = layer;
        i.kind = kind;
        return i;
    };
    const TileDrawItem blend = item(3, TileDrawItem::kBlendLayer, TileDrawItem::TileOrBlend);
    const TileDrawItem tile = item(3, TileDrawItem::kTileLayer, TileDrawItem::TileOrBlend);
    const TileDrawItem crust = item(3, TileDrawItem::kTileLayer, TileDrawItem::Crust);
    // Height 3 gives 3 * 256 = 768; the tile layer adds 2 and the crust kind 1 more.
    EXPECT_EQ(blend.sortKey(), 768u);
    EXPECT_EQ(tile.sortKey(), 770u);
    EXPECT_EQ(crust.sortKey(), 771u);
    // Height 4 starts at 1024, above the 771 of the last item at height 3.
    EXPECT_LT(crust.sortKey(), item(4, TileDrawItem::kBlendLayer, TileDrawItem::TileOrBlend).sortKey());
    // Compared unsigned: a negative height from a definition sorts last.
    EXPECT_GT(item(uint32_t(-1), 0, 0).sortKey(), item(1000, 2, 1).sortKey());
}

TEST(TileDrawItemTest, SortIsStableForShortAndLongLists)
{
    // A few heights (the usual view) and many (more distinct keys than the counting sort keeps).
    std::mt19937 random(7);
    // Six heights make at most 6 * 2 * 2 = 24 distinct keys, so the long lists are full of ties.
    for (const auto& [size, heights] : std::vector<std::pair<std::size_t, uint32_t>> {
             {0, 6}, {1, 6}, {5, 6}, {32, 6}, {33, 6}, {800, 6}, {5000, 6}, {20, 1000}, {33, 1000}, {5000, 1000}}) {
        TileDrawList list(size);
        for (std::size_t i = 0; i < size; ++i) {
            list[i].height = random() % heights;
            list[i].layer = (random() % 2) * 2;
            list[i].kind = random() % 2;
            // The largest index, 4999, fits 16 bits, so each tag is unique.
            list[i].image = uint16_t(i); // the order of adding
        }
        TileDrawList expected = list;
        std::stable_sort(expected.begin(), expected.end(),
            [](const TileDrawItem& a, const TileDrawItem& b) { return a.sortKey() < b.sortKey(); });
        sortTileDrawList(list);
        ASSERT_EQ(list.size(), size);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(list[i].sortKey(), expected[i].sortKey()) << "size " << size << " at " << i;
            // Tied items have equal keys in either order; only the tag shows a swap.
            ASSERT_EQ(list[i].image, expected[i].image) << "size " << size << " at " << i;
        }
    }
}
