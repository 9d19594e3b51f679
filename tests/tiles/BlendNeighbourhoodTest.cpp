// Edge blending of one cell: which neighbours lend their edge, with which mask and crack.
#include "tiles/BlendNeighbourhood.h"

#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Slot = BlendNeighbourhood::Slot;

// The parts of a draw item that vary from case to case; emit() checks the kind, layer and position
// itself.
struct Emitted
{
    uint32_t height;
    uint16_t image, overlay, third;
    bool operator==(const Emitted&) const = default;
};

// Lets GoogleTest print a failed comparison as named fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Emitted& e)
{
    return out << "{h" << e.height << " img " << e.image << " mask " << e.overlay << " crack " << e.third << "}";
}

class BlendNeighbourhoodTest : public ::testing::Test
{
protected:
    // Builds the piece table before each test, so no test relies on another having run first. The
    // centre gets height 1, which a neighbour must exceed to lend its edge.
    void SetUp() override
    {
        initCrustPieceTable();
        hood.cells[Slot::Centre] = {1, 50, TileSmoothness::Soft, TileSheetCell::NoCrack};
    }

    // Slots keep their value until set again, so later steps in a test build on earlier ones.
    // Smoothness is an int so that undefined values such as 9 can be passed.
    void set(Slot slot, uint32_t key, uint16_t image, int smoothness, uint16_t crack = TileSheetCell::NoCrack)
    {
        hood.cells[slot] = {key, image, static_cast<uint8_t>(smoothness), crack};
    }

    // Uses EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    std::vector<Emitted> emit(float x = 64, float y = 96)
    {
        TileDrawList list;
        hood.emitPieces(list, x, y);
        std::vector<Emitted> out;
        for (const auto& item : list) {
            EXPECT_EQ(item.kind, TileDrawItem::TileOrBlend);
            EXPECT_EQ(item.layer, TileDrawItem::kBlendLayer);
            EXPECT_EQ(item.x, x);
            EXPECT_EQ(item.y, y);
            out.push_back({item.height, item.image, item.overlay, item.third});
        }
        return out;
    }

    BlendNeighbourhood hood;
};

} // namespace

TEST_F(BlendNeighbourhoodTest, OneHigherSideLendsOnePieceOfItsSmoothness)
{
    // Left contact is piece 0, so the mask equals the first image of each smoothness. The
    // undefined 9 falls back to the Soft images at 416.
    const std::vector<std::pair<int, uint16_t>> rows
        = {{TileSmoothness::Medium, 384}, {TileSmoothness::Soft, 416}, {TileSmoothness::Sharp, 448},
            {TileSmoothness::Lumpy, 512}, {TileSmoothness::Drifty, 544}, {TileSmoothness::Cloudy, 576}, {9, 416}};
    for (const auto& [smoothness, base] : rows) {
        set(Slot::Left, 3, 70, smoothness);
        EXPECT_EQ(emit(), (std::vector<Emitted> {{3, 70, base, 479}})) << "smoothness " << smoothness;
    }
    // Equal or lower neighbours lend nothing.
    set(Slot::Left, 1, 70, TileSmoothness::Sharp);
    set(Slot::Right, 0, 71, TileSmoothness::Sharp);
    EXPECT_TRUE(emit().empty());
}

TEST_F(BlendNeighbourhoodTest, NeighboursOfOneHeightShareAMaskAndHigherOnesDrawLater)
{
    set(Slot::Up, 4, 80, TileSmoothness::Medium, 481);
    set(Slot::Left, 4, 90, TileSmoothness::Sharp, 489);
    // Same height: one corner piece (8) lent by the upper one, cracks of both averaged.
    EXPECT_EQ(emit(), (std::vector<Emitted> {{4, 80, 384 + 8, 485}}));
    // Different heights: the lower group first, each with its own side piece.
    set(Slot::Left, 6, 90, TileSmoothness::Sharp, 489);
    // Up alone is piece 2 and left alone is piece 0, giving masks 386 and 448; the cracks are no
    // longer averaged.
    EXPECT_EQ(emit(), (std::vector<Emitted> {{4, 80, 384 + 2, 481}, {6, 90, 448 + 0, 489}}));
    set(Slot::Up, 7, 80, TileSmoothness::Medium, 481);
    // Raising the upper neighbour from 4 to 7 swaps the order, so height decides it and not the
    // slot.
    EXPECT_EQ(emit(), (std::vector<Emitted> {{6, 90, 448 + 0, 489}, {7, 80, 384 + 2, 481}}));
}

TEST_F(BlendNeighbourhoodTest, SurroundedCellAveragesFourCracksAndCornersComeInBitOrder)
{
    for (Slot s :
        {Slot::UpLeft, Slot::Up, Slot::UpRight, Slot::Left, Slot::Right, Slot::DownLeft, Slot::Down, Slot::DownRight})
        set(s, 2, 60, TileSmoothness::Lumpy);
    set(Slot::Up, 2, 61, TileSmoothness::Lumpy, 481);
    set(Slot::Down, 2, 62, TileSmoothness::Lumpy, 489);
    set(Slot::Right, 2, 63, TileSmoothness::Lumpy, 484);
    // Piece 16 covers all sides, with the upper neighbour's image. Left has no crack and counts as
    // 479, so the sum 1933 gives 483 in whole numbers; the corners stay out of the average.
    EXPECT_EQ(emit(), (std::vector<Emitted> {{2, 61, 512 + 16, (489 + 484 + 481 + 479) / 4}}));

    hood.clear();
    hood.cells[Slot::Centre].key = 1;
    set(Slot::DownLeft, 5, 10, TileSmoothness::Soft, 481);
    set(Slot::UpLeft, 5, 11, TileSmoothness::Soft, 482);
    set(Slot::UpRight, 5, 12, TileSmoothness::Soft, 483);
    set(Slot::DownRight, 5, 13, TileSmoothness::Soft, 484);
    // Corners of one height stay separate pieces, 416 + 4 to 416 + 7, each with its own lender's
    // image and crack.
    EXPECT_EQ(
        emit(), (std::vector<Emitted> {{5, 10, 420, 481}, {5, 11, 421, 482}, {5, 12, 422, 483}, {5, 13, 423, 484}}));
}

TEST_F(BlendNeighbourhoodTest, LenderWithoutAnImageOnTheSheetIsSkipped)
{
    set(Slot::Left, 3, kNoTileImage, TileSmoothness::Sharp);
    set(Slot::Right, 3, 44, TileSmoothness::Sharp);
    // Only the right side's piece 1 remains, although both neighbours have height 3.
    EXPECT_EQ(emit(), (std::vector<Emitted> {{3, 44, 448 + 1, 479}}));
}
