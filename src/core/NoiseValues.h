#pragma once
// Fractal value noise (the tile world's generateNoiseField puts it in a grid): octaves of random lattice values on
// prime periods, smoothed by bicubic Catmull-Rom interpolation in fixed point, summed and scaled into 0..range. Draws
// from the shared MTRand_int32 state, so a seeded generator makes the field repeatable. Nothing in the game uses it
// yet. GUI thread (the shared generator has no lock).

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
