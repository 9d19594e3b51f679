#pragma once
// A grid of 32-bit cells filled with fractal value noise (noiseFieldValues), drawn from the shared
// MTRand_int32 state. Nothing in the game uses it yet. GUI thread.

#include "tiles/Grid2D.h"

#include <cstdint>

// Resizes the grid to width x height (a negative size counts as 0) and fills it row by row.
void generateNoiseField(
    Grid2D<int32_t>& grid, int32_t width, int32_t height, int32_t octaves, int32_t range, int32_t xStep, int32_t yStep);
