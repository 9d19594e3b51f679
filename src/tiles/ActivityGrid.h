#pragma once
// One tick's activity records of a tile map, which also lists the cells handed out for writing
// since its last reset. The per-tick reset then touches only those cells instead of the whole map,
// and the commit finds every arrival without a scan, so a tick costs what its active region costs
// on a map of any size.
//
// The records live in square blocks made when a cell of theirs is first handed out for writing; a
// cell of a block never made reads as a fresh record. A map's records are 40 bytes a cell, most of
// which no tick ever writes, so sizing the grid (a stage load) costs a table of block pointers
// rather than the first touch of every record's memory. Owned by the TileMap; GUI thread only.

#include "tiles/TileCell.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ActivityGrid
{
public:
    ActivityGrid() = default;
    // Copies are deep: the copy owns its own blocks.
    ActivityGrid(const ActivityGrid& other);
    ActivityGrid& operator=(const ActivityGrid& other);
    ActivityGrid(ActivityGrid&&) noexcept = default;
    ActivityGrid& operator=(ActivityGrid&&) noexcept = default;
    ~ActivityGrid();

    int32_t width() const { return w; }
    int32_t height() const { return h; }
    bool contains(int32_t col, int32_t row) const
    {
        return static_cast<uint32_t>(col) < static_cast<uint32_t>(w)
            && static_cast<uint32_t>(row) < static_cast<uint32_t>(h);
    }

    // Every cell fresh at the new size. Stops on a negative size.
    void resize(int32_t width, int32_t height);
    // Every cell fresh, keeping the size.
    void reset();
    // Only the listed cells fresh (every cell once the list has overflowed); the result is the
    // same as reset() because no other cell was handed out for writing.
    void resetWritten();
    // Gives the cells to `other` and leaves this grid empty (0 x 0).
    void moveTo(ActivityGrid& other);

    // The record for writing: listed so that the next reset clears it. Stops outside the grid.
    TileActivity& at(int32_t col, int32_t row)
    {
        check(col, row);
        Block& block = blockForWriting(col, row);
        const std::size_t inner = innerIndex(col, row);
        if (!block.listed[inner]) {
            block.listed[inner] = 1;
            noteWritten(std::size_t(row) * std::size_t(w) + std::size_t(col));
        }
        return block.cells[inner];
    }
    // The record for reading; stops outside the grid.
    const TileActivity& at(int32_t col, int32_t row) const
    {
        check(col, row);
        const Block* block = blocks[blockIndex(col, row)].get();
        return block ? block->cells[innerIndex(col, row)] : kFresh;
    }

    // The cells handed out for writing since the last reset, as row-major indices, each once;
    // meaningful only while listsEveryWrite() holds.
    std::span<const uint32_t> writtenCells() const { return written; }
    // False once more cells were written than the list keeps: then every cell must be looked at.
    bool listsEveryWrite() const { return !overflowed; }
    // The cell at a row-major index below cellCount().
    const TileActivity& cellAt(std::size_t index) const
    {
        return at(int32_t(index % std::size_t(w)), int32_t(index / std::size_t(w)));
    }
    std::size_t cellCount() const { return std::size_t(w) * std::size_t(h); }

private:
    static constexpr int32_t kBlockShift = 5;
    static constexpr int32_t kBlockSide = 1 << kBlockShift;
    static constexpr int32_t kBlockCells = kBlockSide * kBlockSide;
    struct Block
    {
        TileActivity cells[kBlockCells];
        uint8_t listed[kBlockCells] = {}; // 1 for a cell handed out for writing since the last reset
    };
    static const TileActivity kFresh;

    static std::size_t innerIndex(int32_t col, int32_t row)
    {
        return std::size_t(row & (kBlockSide - 1)) * kBlockSide + std::size_t(col & (kBlockSide - 1));
    }
    std::size_t blockIndex(int32_t col, int32_t row) const
    {
        return std::size_t(row >> kBlockShift) * std::size_t(blocksAcross) + std::size_t(col >> kBlockShift);
    }
    Block& blockForWriting(int32_t col, int32_t row)
    {
        std::unique_ptr<Block>& block = blocks[blockIndex(col, row)];
        if (!block)
            block = std::make_unique<Block>();
        return *block;
    }
    void check(int32_t col, int32_t row) const
    {
        if (!contains(col, row))
            outside(col, row);
    }
    [[noreturn]] void outside(int32_t col, int32_t row) const;
    void noteWritten(std::size_t index)
    {
        if (written.size() < listLimit())
            written.push_back(uint32_t(index));
        else
            overflowed = true;
    }
    // Past an eighth of the map a full reset is cheaper than walking the list.
    std::size_t listLimit() const { return cellCount() / 8 + 64; }

    int32_t w = 0;
    int32_t h = 0;
    int32_t blocksAcross = 0;
    std::vector<std::unique_ptr<Block>> blocks; // row-major; null for a block never written
    std::vector<uint32_t> written;
    bool overflowed = false;
};
