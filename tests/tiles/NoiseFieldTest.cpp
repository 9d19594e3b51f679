/*
 * Checks that filling a grid gives the same numbers, row by row, as the plain list of noise
 * values, and that a negative width empties the grid.
 */
#include "tiles/NoiseField.h"

#include "core/MTRand.h"
#include "core/NoiseValues.h"

#include <gtest/gtest.h>

TEST(NoiseField, GridIsResizedAndFilledRowByRow)
{
    MTRand_int32 first(11);
    const auto values = noiseFieldValues(6, 4, 2, 300, 1, 2);
    Grid2D<int32_t> grid(2, 2);
    grid.at(1, 1) = 77;
    // Seeding with 11 again restarts the shared random sequence, so both calls draw the same
    // numbers.
    MTRand_int32 second(11);
    generateNoiseField(grid, 6, 4, 2, 300, 1, 2);
    ASSERT_EQ(grid.width(), 6);
    ASSERT_EQ(grid.height(), 4);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 6; ++col)
            EXPECT_EQ(grid.at(col, row), values[size_t(row * 6 + col)]) << col << "," << row;

    generateNoiseField(grid, -3, 4, 2, 300, 1, 2);
    EXPECT_EQ(grid.width(), 0);
    EXPECT_EQ(grid.cellCount(), 0u);
}
