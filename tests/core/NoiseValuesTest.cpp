#include "core/NoiseValues.h"

#include "core/MTRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The field worked out in floating point from the same draws, as a second opinion on the fixed-point
// code: raw[y][x] before scaling, and the cells close to an octave's cut-off (where rounding may
// decide whether a value is kept).
struct Oracle
{
    int width, height;
    std::vector<double> raw;
    std::vector<bool> nearCutOff;
};

double textbookCatmullRom(const double p[4], double t)
{
    return 0.5
        * (2 * p[1] + (-p[0] + p[2]) * t + (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * t * t
            + (-p[0] + 3 * p[1] - 3 * p[2] + p[3]) * t * t * t);
}

Oracle oracle(uint32_t seed, int width, int height, int octaves, int range, int xStep, int yStep)
{
    MTRand_int32 rng(seed);
    const int spread = (xStep + yStep) / 2 + 2;
    int ix = int(rng.next() % uint32_t(spread));
    int iy = int(rng.next() % uint32_t(spread));
    std::vector<int> xPeriod, yPeriod;
    for (int k = 1; k <= octaves; ++k) {
        xPeriod.push_back(kNoisePrimes[ix]);
        yPeriod.push_back(kNoisePrimes[iy]);
        ix += xStep + int(rng.next() & 1);
        iy += yStep + int(rng.next() & 1);
    }
    Oracle o {width, height, std::vector<double>(size_t(width * height)), std::vector<bool>(size_t(width * height))};
    for (int k = 1; k <= octaves; ++k) {
        const int amp = range / k;
        const int xp = xPeriod[size_t(octaves - k)], yp = yPeriod[size_t(octaves - k)];
        const int columns = width / xp + 2, rows = height / yp + 2;
        std::vector<std::vector<double>> lattice(size_t(columns), std::vector<double>(size_t(rows), 0.0));
        for (auto& column : lattice)
            for (auto& v : column)
                v = double(rng.next() % uint32_t(amp)) - amp / 2;
        // Outside the lattice the neighbour one step nearer the cell stands in.
        auto at = [&](int lx, int ly) {
            return lattice[size_t(std::clamp(lx, 0, columns - 1))][size_t(std::clamp(ly, 0, rows - 1))];
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int lx = x / xp, ly = y / yp;
                double column[4];
                for (int j = 0; j < 4; ++j) {
                    const double p[4] = {at(lx - 1, ly + j - 1), at(lx, ly + j - 1), at(lx + 1, ly + j - 1),
                        at(std::min(lx + 2, columns - 1), ly + j - 1)};
                    column[j] = textbookCatmullRom(p, double(x % xp) / xp);
                }
                const double v = textbookCatmullRom(column, double(y % yp) / yp);
                const size_t i = size_t(y * width + x);
                if (std::abs(std::abs(v) - amp) < 4)
                    o.nearCutOff[i] = true;
                if (std::abs(v) <= amp)
                    o.raw[i] += v;
            }
        }
    }
    return o;
}

// Compares a field with the oracle scaled into 0..range by a whole factor in 1/64 (so the top of the
// range may be missed by up to 1/64); answers the cells that differ by more than the rounding of
// the fixed point allows.
int mismatches(const std::vector<int32_t>& field, const Oracle& o, int range)
{
    const auto [lo, hi] = std::minmax_element(o.raw.begin(), o.raw.end());
    const double scale = std::floor(range * 64.0 / std::round(*hi - *lo)) / 64.0;
    int bad = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        const double expected = (o.raw[i] - *lo) * scale;
        if (std::abs(field[i] - expected) > 0.005 * range + 2 && !o.nearCutOff[i]) {
            ++bad;
            ADD_FAILURE() << "cell " << i % size_t(o.width) << "," << i / size_t(o.width) << ": " << field[i]
                          << " against " << expected;
        }
    }
    return bad;
}

} // namespace

TEST(NoiseValues, OneOctaveFollowsTheDrawsAndTheTextbookCurve)
{
    // Lattice values are drawn column by column; a wrong order or a wrong neighbour at the edges
    // moves cells far more than rounding does.
    for (uint32_t seed : {0u, 1u, 42u}) {
        MTRand_int32 reseed(seed);
        const auto field = noiseFieldValues(9, 7, 1, 1000, 0, 0);
        ASSERT_EQ(field.size(), 63u);
        EXPECT_EQ(mismatches(field, oracle(seed, 9, 7, 1, 1000, 0, 0), 1000), 0) << seed;
    }
}

TEST(NoiseValues, StrongestOctavesTakeTheLongestPeriods)
{
    MTRand_int32 reseed(7);
    const auto field = noiseFieldValues(40, 30, 3, 900, 3, 5);
    EXPECT_EQ(mismatches(field, oracle(7, 40, 30, 3, 900, 3, 5), 900), 0);
    EXPECT_EQ(*std::min_element(field.begin(), field.end()), 0);
    EXPECT_GE(*std::max_element(field.begin(), field.end()), 880);

    // The same seed gives the same field.
    MTRand_int32 again(7);
    EXPECT_EQ(noiseFieldValues(40, 30, 3, 900, 3, 5), field);
}

TEST(NoiseValues, HostileParametersStayInsideTheTableAndNeverDivideByZero)
{
    struct Case
    {
        int width, height, octaves, range, xStep, yStep;
    };
    const Case cases[] = {
        {10, 10, 8, 3, 1, 1}, // octaves 4-8 have amplitude 0
        {16, 12, 6, 100, 40, 40}, // prime indices far past the table
        {8, 8, 3, 50, -20, -30}, // indices below the table, spread below 1
        {4, 4, 2, INT_MAX, 0, 0}, // sums past 32 bits
        {5, 5, 3, -10, 0, 0}, // negative amplitudes
        {3, 3, 0, 10, 0, 0}, // no octaves: an even field
        {0, 5, 2, 10, 0, 0}, // no cells
        {5, -1, 2, 10, 0, 0},
    };
    for (const Case& c : cases) {
        MTRand_int32 reseed(3);
        const auto field = noiseFieldValues(c.width, c.height, c.octaves, c.range, c.xStep, c.yStep);
        const size_t cells = c.width > 0 && c.height > 0 ? size_t(c.width * c.height) : 0;
        ASSERT_EQ(field.size(), cells) << c.width << "x" << c.height;
        if (cells == 0)
            continue;
        EXPECT_EQ(*std::min_element(field.begin(), field.end()), 0) << c.octaves << " " << c.range;
        for (int32_t v : field) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, std::max(c.range, 0));
        }
    }
}
