#pragma once
// Fractal value noise: octaves of random lattice values on prime periods, smoothed by bicubic
// Catmull-Rom interpolation in fixed point, summed and scaled into 0..range. Draws from the shared
// MTRand_int32 state, so a seeded generator makes the field repeatable. Nothing in the game uses it
// yet. GUI thread (the shared generator has no lock).

#include <algorithm>
#include <cstdint>
#include <vector>

// The periods of the octaves come from this table.
inline constexpr int32_t kNoisePrimes[32] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71,
    73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131};

// The width x height field in row-major order (empty when either is not positive).
// Octave k of 1..octaves has amplitude range / k and is laid on the periods of octave
// (octaves + 1 - k), so the strongest octave is the coarsest. The steps advance the prime indices
// between octaves (plus a random 0 or 1 each). An octave whose amplitude is below 1 adds nothing
// and draws nothing; prime indices past either end of the table stay at that end.
std::vector<int32_t> noiseFieldValues(
    int32_t width, int32_t height, int32_t octaves, int32_t range, int32_t xStep, int32_t yStep);

// Resizes the grid to width x height (negative sizes count as 0) and fills it with the field. Any
// grid of 32-bit cells with resize(width, height) and at(col, row) will do; the tile map's Grid2D
// is the one the game has.
template <typename Grid>
void generateNoiseField(
    Grid& grid, int32_t width, int32_t height, int32_t octaves, int32_t range, int32_t xStep, int32_t yStep)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    grid.resize(width, height);
    const std::vector<int32_t> values = noiseFieldValues(width, height, octaves, range, xStep, yStep);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col)
            grid.at(col, row) = values[size_t(row) * size_t(width) + size_t(col)];
    }
}
