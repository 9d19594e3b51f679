#include "core/NoiseValues.h"

#include "core/MTRand.h"

#include <algorithm>

namespace {

constexpr int64_t kFractionOne = 1024;

int32_t primeAt(int64_t index) { return kNoisePrimes[std::clamp<int64_t>(index, 0, std::size(kNoisePrimes) - 1)]; }

// Catmull-Rom through p1 (t = 0) and p2 (t = kFractionOne), with p0 and p3 as the outer neighbours.
int64_t catmullRom(const int64_t p[4], int64_t t)
{
    const int64_t a3 = -p[0] + 3 * p[1] - 3 * p[2] + p[3];
    const int64_t a2 = 2 * p[0] - 5 * p[1] + 4 * p[2] - p[3];
    const int64_t a1 = -p[0] + p[2];
    const int64_t a0 = 2 * p[1];
    return (((a3 * t / kFractionOne + a2) * t / kFractionOne + a1) * t / kFractionOne + a0) / 2;
}

// Lattice index of neighbour `offset` (-1..2) of the lattice cell `at`; past the last lattice point
// (or before the first) the neighbour one step nearer stands in.
int32_t neighbour(int32_t at, int32_t offset, int32_t last)
{
    const int32_t n = at + offset;
    if (n < 0)
        return at;
    if (n > last)
        return at + offset - 1;
    return n;
}

struct Octave
{
    int32_t xPeriod;
    int32_t yPeriod;
    int32_t amplitude;
};

// Adds one octave into the field.
void addOctave(std::vector<int64_t>& field, int32_t width, int32_t height, int32_t xPeriod, int32_t yPeriod,
    int32_t amplitude, MTRand_int32& rng)
{
    // The lattice covers ((width / xPeriod + 1) * xPeriod + 1) columns and the same for rows:
    // lattice indices 0..lastX and 0..lastY. Values are drawn column by column.
    const int32_t lastX = width / xPeriod + 1;
    const int32_t lastY = height / yPeriod + 1;
    const size_t rows = size_t(lastY) + 1;
    std::vector<int64_t> lattice((size_t(lastX) + 1) * rows);
    for (int32_t lx = 0; lx <= lastX; ++lx) {
        for (int32_t ly = 0; ly <= lastY; ++ly)
            lattice[size_t(lx) * rows + size_t(ly)]
                = int64_t(rng.next() % uint32_t(amplitude)) - int64_t(amplitude / 2);
    }

    for (int32_t y = 0; y < height; ++y) {
        const int32_t ly = y / yPeriod;
        const int64_t ty = int64_t(y % yPeriod) * kFractionOne / yPeriod;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t lx = x / xPeriod;
            const int64_t tx = int64_t(x % xPeriod) * kFractionOne / xPeriod;
            int64_t column[4];
            for (int j = 0; j < 4; ++j) {
                const size_t row = size_t(neighbour(ly, j - 1, lastY));
                int64_t p[4];
                for (int i = 0; i < 4; ++i)
                    p[i] = lattice[size_t(neighbour(lx, i - 1, lastX)) * rows + row];
                column[j] = catmullRom(p, tx);
            }
            const int64_t v = catmullRom(column, ty);
            if (v >= -amplitude && v <= amplitude)
                field[size_t(y) * size_t(width) + size_t(x)] += v;
        }
    }
}

} // namespace

std::vector<int32_t> noiseFieldValues(
    int32_t width, int32_t height, int32_t octaves, int32_t range, int32_t xStep, int32_t yStep)
{
    if (width <= 0 || height <= 0)
        return {};
    // Summed in 64 bits: octaves of a large range can pass the 32-bit limits together.
    std::vector<int64_t> field(size_t(width) * size_t(height), 0);
    MTRand_int32 rng;

    // A spread below 1 (steps far below zero) would divide by zero or less.
    const int64_t spread = std::max<int64_t>((int64_t(xStep) + yStep) / 2 + 2, 1);
    int64_t ix = rng.next() % uint64_t(spread);
    int64_t iy = rng.next() % uint64_t(spread);
    std::vector<Octave> table;
    for (int32_t k = 1; k <= octaves; ++k) {
        table.push_back({primeAt(ix), primeAt(iy), range / k});
        ix += int64_t(xStep) + (rng.next() & 1);
        iy += int64_t(yStep) + (rng.next() & 1);
    }

    for (int32_t k = 1; k <= octaves; ++k) {
        const Octave& periods = table[size_t(octaves - k)];
        const int32_t amplitude = table[size_t(k - 1)].amplitude;
        if (amplitude < 1)
            continue;
        addOctave(field, width, height, periods.xPeriod, periods.yPeriod, amplitude, rng);
    }

    // The lowest cell becomes 0 and the rest scale into 0..range (an even field stays all 0).
    const auto [lowest, highest] = std::minmax_element(field.begin(), field.end());
    const int64_t min = *lowest;
    const int64_t spanOfValues = *highest - min;
    std::vector<int32_t> out(field.size(), 0);
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != min)
            out[i] = int32_t(int64_t(range) * 64 / spanOfValues * (field[i] - min) / 64);
    }
    return out;
}
