#pragma once
// One tick's activity records of a tile map: a Grid2D of `TileActivity` that also lists the cells
// handed out for writing since its last reset. The per-tick reset then touches only those cells
// instead of the whole map, and the commit finds every arrival without a scan, so a tick costs
// what its active region costs on a map of any size. Owned by the TileMap; GUI thread only.

#include "tiles/Grid2D.h"
#include "tiles/TileCell.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ActivityGrid
{
public:
    int32_t width() const { return cells.width(); }
    int32_t height() const { return cells.height(); }
    bool contains(int32_t col, int32_t row) const { return cells.contains(col, row); }

    // Every cell fresh at the new size.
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
        TileActivity& cell = cells.at(col, row);
        noteWritten(indexOf(col, row));
        return cell;
    }
    // The record for reading; stops outside the grid.
    const TileActivity& at(int32_t col, int32_t row) const { return cells.at(col, row); }

    // The cells handed out for writing since the last reset, as row-major indices, each once;
    // meaningful only while listsEveryWrite() holds.
    std::span<const uint32_t> writtenCells() const { return written; }
    // False once more cells were written than the list keeps: then every cell must be looked at.
    bool listsEveryWrite() const { return !overflowed; }
    // The cell at a row-major index.
    const TileActivity& cellAt(std::size_t index) const { return cells.data()[index]; }
    std::size_t cellCount() const { return cells.cellCount(); }

private:
    std::size_t indexOf(int32_t col, int32_t row) const
    {
        return std::size_t(row) * std::size_t(cells.width()) + std::size_t(col);
    }
    void noteWritten(std::size_t index)
    {
        if (listed[index])
            return;
        listed[index] = 1;
        if (written.size() < listLimit())
            written.push_back(uint32_t(index));
        else
            overflowed = true;
    }
    // Past an eighth of the map a full reset is cheaper than walking the list.
    std::size_t listLimit() const { return cells.cellCount() / 8 + 64; }

    Grid2D<TileActivity> cells;
    std::vector<uint8_t> listed; // 1 for a cell handed out for writing since the last reset
    std::vector<uint32_t> written;
    bool overflowed = false;
};
