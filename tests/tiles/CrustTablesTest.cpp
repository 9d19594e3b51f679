// The crust image table and the edge-blend piece table.
#include "tiles/CrustTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

std::vector<int> piecesOf(int mask)
{
    const BlendPieceList& list = blendPieceTable[mask];
    return std::vector<int>(list.pieces, list.pieces + list.count);
}

} // namespace

TEST(CrustTablesTest, CrustImagesAreDisjointTenByTwoBlocksAtTheFootOfTheSheet)
{
    std::set<int> cells;
    for (int s = 1; s < kCrustStyleCount; ++s) {
        for (int p = 0; p < kCrustPieces; ++p) {
            const int cell = crustImageTable[s][p];
            EXPECT_TRUE(cells.insert(cell).second) << "style " << s << " piece " << p << " reuses cell " << cell;
            // The bottom eight 16-pixel rows, clear of the editor highlight (the 32-pixel cell 1023).
            EXPECT_GE(cell / 64, 56) << s << "," << p;
            EXPECT_LT(cell / 64, 64) << s << "," << p;
            EXPECT_FALSE(cell % 64 >= 62 && cell / 64 >= 62) << s << "," << p;
        }
        for (int p = 0; p < 10; ++p) {
            EXPECT_EQ(crustImageTable[s][p], crustImageTable[s][0] + p);
            EXPECT_EQ(crustImageTable[s][p + 10], crustImageTable[s][p] + 64);
        }
        EXPECT_EQ(crustImageTable[s][0], crustStyleOrigin(s));
    }
    for (int p = 0; p < kCrustPieces; ++p)
        EXPECT_EQ(crustImageTable[0][p], 0);
    // Spot values.
    EXPECT_EQ(crustImageTable[3][4], 3992);
    EXPECT_EQ(crustImageTable[2][2], 3980);
    EXPECT_EQ(crustImageTable[2][13], 4045);
    EXPECT_EQ(crustImageTable[1][0], 3840);
    EXPECT_EQ(crustImageTable[16][19], 3584 + 9 + 64);
    EXPECT_EQ(crustImageTable[19][10], 3742 + 64);
}

TEST(CrustTablesTest, BlendPiecesFollowTheContactShape)
{
    initCrustPieceTable();
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {}},
        {8, {0}}, // left
        {16, {1}}, // right
        {24, {0, 1}}, // left and right
        {66, {2, 3}}, // up and down
        {10, {8}}, // up and left
        {18, {9}}, // up and right
        {72, {10}}, // down and left
        {80, {11}}, // down and right
        {165, {4, 5, 6, 7}}, // the four corners
        {8 | 4 | 128, {0, 6, 7}}, // left, with the far corners
        {8 | 1 | 32, {0}}, // corners beside a side add nothing
        {2 | 8 | 64, {12}},
        {2 | 16 | 64, {13}},
        {2 | 8 | 16, {14}},
        {8 | 16 | 64, {15}},
        {90, {16}},
        {255, {16}},
    };
    for (const auto& [mask, pieces] : cases)
        EXPECT_EQ(piecesOf(mask), pieces) << "mask " << mask;
    for (int mask = 0; mask < 256; ++mask) {
        EXPECT_LE(blendPieceTable[mask].count, 4) << mask;
        EXPECT_EQ(blendPieceTable[mask].count == 0, mask == 0) << mask;
    }
}

// However often the tables were built before (start-up, the game controller, other tests), one
// more build neither adds nor repeats a piece: each list holds its pieces once, in piece order.
TEST(CrustTablesTest, BuildingTheBlendTableAgainChangesNothing)
{
    initCrustPieceTable();
    initCrustPieceTable();
    initCrustImageTable();
    for (int mask = 0; mask < 256; ++mask) {
        const std::vector<int> pieces = piecesOf(mask);
        EXPECT_TRUE(std::adjacent_find(pieces.begin(), pieces.end(), std::greater_equal<int>()) == pieces.end())
            << "mask " << mask << " repeats or reorders a piece";
    }
    EXPECT_EQ(piecesOf(8), std::vector<int> {0});
    EXPECT_EQ(piecesOf(8 | 4 | 128), (std::vector<int> {0, 6, 7}));
    EXPECT_EQ(crustImageTable[3][4], 3992);
}
