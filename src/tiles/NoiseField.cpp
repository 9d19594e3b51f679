/*
 * Sizes the caller's grid, has the noise computed as one flat array and copies that over in a
 * single block.
 */
#include "tiles/NoiseField.h"

#include "core/NoiseValues.h"

#include <algorithm>
#include <cstring>

void generateNoiseField(
    Grid2D<int32_t>& grid, int32_t width, int32_t height, int32_t octaves, int32_t range, int32_t xStep, int32_t yStep)
{
    // Clamped first because Grid2D::resize stops the program on a negative size.
    width = std::max(width, 0);
    height = std::max(height, 0);
    grid.resize(width, height);
    const std::vector<int32_t> values = noiseFieldValues(width, height, octaves, range, xStep, yStep);
    // Both are row-major with the same size.
    if (!values.empty())
        std::memcpy(grid.data(), values.data(), values.size() * sizeof(int32_t));
}
