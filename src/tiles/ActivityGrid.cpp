/*
 * Stores tile activity in square blocks held by pointer, where a null entry is a block not made.
 * The written list names touched cells as row * w + col, so resetWritten can clear just those;
 * once overflowed is set it clears every made block through reset instead.
 */
#include "tiles/ActivityGrid.h"

#include "core/FatalError.h"

#include <algorithm>
#include <string>

const TileActivity ActivityGrid::kFresh {};

ActivityGrid::ActivityGrid(const ActivityGrid& other)
    : w(other.w)
    , h(other.h)
    , blocksAcross(other.blocksAcross)
    , written(other.written)
    , overflowed(other.overflowed)
{
    blocks.reserve(other.blocks.size());
    for (const std::unique_ptr<Block>& block : other.blocks)
        blocks.push_back(block ? std::make_unique<Block>(*block) : nullptr);
}

ActivityGrid& ActivityGrid::operator=(const ActivityGrid& other)
{
    // The copy is complete before this grid changes, so a failed allocation leaves it intact.
    if (this != &other)
        *this = ActivityGrid(other);
    return *this;
}

ActivityGrid::~ActivityGrid() = default;

void ActivityGrid::resize(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        fatalError("tile grid resized to " + std::to_string(width) + " x " + std::to_string(height));
    w = width;
    h = height;
    // Rounds up, so a partly filled block at the edge still counts.
    blocksAcross = (width + kBlockSide - 1) >> kBlockShift;
    const int32_t blocksDown = (height + kBlockSide - 1) >> kBlockShift;
    // Clearing first leaves every entry null; otherwise old blocks would survive under the new
    // layout.
    blocks.clear();
    blocks.resize(std::size_t(blocksAcross) * std::size_t(blocksDown));
    written.clear();
    overflowed = false;
}

void ActivityGrid::reset()
{
    // Blocks once made are kept and refilled: the next ticks most likely write near them again.
    for (const std::unique_ptr<Block>& block : blocks) {
        if (block) {
            std::fill(std::begin(block->cells), std::end(block->cells), kFresh);
            std::fill(std::begin(block->listed), std::end(block->listed), uint8_t(0));
        }
    }
    written.clear();
    overflowed = false;
}

void ActivityGrid::resetWritten()
{
    if (overflowed) {
        reset();
        return;
    }
    for (const uint32_t index : written) {
        // With w = 100, index 250 gives column 50, row 2.
        const int32_t col = int32_t(index % uint32_t(w));
        const int32_t row = int32_t(index / uint32_t(w));
        // Dereferenced unchecked: a listed cell's block must exist.
        Block& block = *blocks[blockIndex(col, row)];
        const std::size_t inner = innerIndex(col, row);
        block.cells[inner] = kFresh;
        block.listed[inner] = 0;
    }
    written.clear();
}

void ActivityGrid::moveTo(ActivityGrid& other)
{
    other = std::move(*this);
    // Moving only copies these numbers and the flag, so they are zeroed here to leave a
    // consistent, empty 0 x 0 grid.
    w = h = blocksAcross = 0;
    blocks.clear();
    written.clear();
    overflowed = false;
}

void ActivityGrid::outside(int32_t col, int32_t row) const
{
    fatalError("tile grid access at (" + std::to_string(col) + ", " + std::to_string(row) + ") outside "
        + std::to_string(w) + " x " + std::to_string(h));
}
