// The activity grid's records across its block edges: reads of unwritten cells, writes, the
// written-cell list and its overflow, resets and deep copies.
#include "tiles/ActivityGrid.h"

#include "core/FatalError.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Not a multiple of the block side either way, so edge blocks are only partly inside the grid.
constexpr int32_t kWidth = 70;
constexpr int32_t kHeight = 37;

// A distinct record per cell, so a write landing in the wrong cell shows.
void mark(ActivityGrid& grid, int32_t col, int32_t row)
{
    TileActivity& cell = grid.at(col, row);
    cell.originCol = col;
    cell.originRow = row;
    cell.carried.type = uint16_t(1 + col + row * kWidth);
}

bool marked(const ActivityGrid& grid, int32_t col, int32_t row)
{
    const TileActivity& cell = grid.at(col, row);
    return cell.originCol == col && cell.originRow == row && cell.carried.type == uint16_t(1 + col + row * kWidth);
}

bool allFresh(const ActivityGrid& grid)
{
    for (std::size_t index = 0; index < grid.cellCount(); ++index) {
        if (!(grid.cellAt(index) == TileActivity {}))
            return false;
    }
    return true;
}

TEST(ActivityGridTest, WritesLandInTheirOwnCellsAcrossBlockEdgesAndAreListedOnce)
{
    ActivityGrid grid;
    grid.resize(kWidth, kHeight);
    EXPECT_EQ(grid.cellCount(), std::size_t(kWidth * kHeight));
    EXPECT_TRUE(allFresh(grid));

    const std::vector<std::pair<int32_t, int32_t>> cells {
        {0, 0}, {31, 31}, {32, 31}, {31, 32}, {32, 32}, {69, 0}, {0, 36}, {69, 36}, {64, 33}};
    for (const auto& [col, row] : cells) {
        mark(grid, col, row);
        grid.at(col, row); // a second hand-out is not listed again
    }
    std::size_t markedCount = 0;
    for (std::size_t index = 0; index < grid.cellCount(); ++index)
        markedCount += grid.cellAt(index) == TileActivity {} ? 0 : 1;
    EXPECT_EQ(markedCount, cells.size());
    ASSERT_TRUE(grid.listsEveryWrite());
    ASSERT_EQ(grid.writtenCells().size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [col, row] = cells[i];
        EXPECT_TRUE(marked(grid, col, row)) << col << ", " << row;
        EXPECT_EQ(grid.writtenCells()[i], uint32_t(row * kWidth + col));
        EXPECT_TRUE(&grid.cellAt(grid.writtenCells()[i]) == &grid.at(col, row));
    }

    const ActivityGrid copy = grid;
    grid.resetWritten();
    EXPECT_TRUE(allFresh(grid));
    EXPECT_TRUE(grid.writtenCells().empty());
    for (const auto& [col, row] : cells)
        EXPECT_TRUE(marked(copy, col, row)) << "the copy shares blocks with its source";

    EXPECT_THROW(grid.at(kWidth, 0), FatalErrorException);
    EXPECT_THROW(std::as_const(grid).at(0, kHeight), FatalErrorException);
    EXPECT_THROW(grid.at(-1, 0), FatalErrorException);
}

TEST(ActivityGridTest, OverflowingTheListStillResetsEveryCell)
{
    ActivityGrid grid;
    grid.resize(kWidth, kHeight);
    for (int32_t row = 0; row < kHeight; row += 2) {
        for (int32_t col = 0; col < kWidth; ++col)
            mark(grid, col, row);
    }
    ASSERT_FALSE(grid.listsEveryWrite());
    grid.resetWritten();
    EXPECT_TRUE(grid.listsEveryWrite());
    EXPECT_TRUE(allFresh(grid));

    mark(grid, 5, 5);
    ActivityGrid moved;
    grid.moveTo(moved);
    EXPECT_EQ(grid.cellCount(), 0u);
    EXPECT_TRUE(marked(moved, 5, 5));
    moved.resize(kWidth, kHeight);
    EXPECT_TRUE(allFresh(moved));
}

} // namespace
