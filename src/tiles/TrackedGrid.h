#pragma once
// A Grid2D that knows which bands of rows were handed out for writing since it last became equal
// to another grid by assignment. Two grids made equal that way share a sync mark; assigning one to
// the other again while both still hold that mark copies only the bands either of them has written
// since, instead of every cell. For the front layer of a stage, whose checkpoint snapshot is saved
// and returned to on maps of a million cells while play changes a few screens of them.
//
// Every accessor that can change a cell marks its band (a write reached through a const accessor
// is impossible); one that can change them all (data(), flips, block copies) marks them all. A
// resize, a move or an assignment between grids that do not share a mark ends the sync and copies
// in full. A reference handed out for writing must not be kept across an assignment of its grid
// (a later write through it would go unmarked), as it must not be kept across a resize.
// Single-threaded use per owner, as Grid2D.

#include "tiles/Grid2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

template <class T> class TrackedGrid
{
public:
    // Rows per band: a band of a 1024-column map is 128 kB of 16-byte cells, about a screen's height.
    static constexpr int32_t kBandRows = 8;

    TrackedGrid() = default;
    TrackedGrid(const TrackedGrid& other) { *this = other; }
    // Equal cells afterwards; both grids then share a fresh sync mark and nothing counts as written.
    // `other` is const to its owner's eyes: only its bookkeeping changes.
    TrackedGrid& operator=(const TrackedGrid& other)
    {
        if (this == &other)
            return *this;
        if (sync != 0 && sync == other.sync && grid.width() == other.grid.width()
            && grid.height() == other.grid.height())
            copyWrittenBands(other);
        else
            grid = other.grid;
        sync = other.sync = ++lastSync();
        written.assign(bandCount(), 0);
        other.clearWritten();
        return *this;
    }
    TrackedGrid(TrackedGrid&& other) noexcept { other.moveTo(*this); }
    TrackedGrid& operator=(TrackedGrid&& other) noexcept
    {
        if (this != &other)
            other.moveTo(*this);
        return *this;
    }
    ~TrackedGrid() = default;

    int32_t width() const { return grid.width(); }
    int32_t height() const { return grid.height(); }
    bool contains(int32_t col, int32_t row) const { return grid.contains(col, row); }
    std::size_t cellCount() const { return grid.cellCount(); }

    void resize(int32_t width, int32_t height)
    {
        grid.resize(width, height);
        startAfresh();
    }
    void resizeForOverwrite(int32_t width, int32_t height)
    {
        grid.resizeForOverwrite(width, height);
        startAfresh();
    }
    // Gives the cells to `other` and leaves this grid empty (0 x 0); neither keeps a sync mark.
    void moveTo(TrackedGrid& other)
    {
        grid.moveTo(other.grid);
        other.startAfresh();
        startAfresh();
    }

    const T& at(int32_t col, int32_t row) const { return grid.at(col, row); }
    const T& atUnchecked(int32_t col, int32_t row) const { return grid.atUnchecked(col, row); }
    // The cell for writing. Stops outside the grid.
    T& at(int32_t col, int32_t row)
    {
        T& cell = grid.at(col, row);
        markRow(row);
        return cell;
    }
    // The cell at a row-major index for writing; the caller has checked the index.
    T& atIndexUnchecked(std::size_t index)
    {
        markRow(int32_t(index / std::size_t(grid.width())));
        return grid.data()[index];
    }

    // Sizes `twin` as this grid and hands out both grids' cells, `write(cells, twinCells)`, for the
    // caller to write the very same value into every cell of both; afterwards the two count as made
    // equal by assignment (a shared sync mark, nothing written), so the next assignment between them
    // copies only what either writes from then on. Writing both in one pass costs a second stream of
    // stores instead of a copy that reads every cell back.
    template <class Write> void writeTwinned(TrackedGrid& twin, Write&& write)
    {
        if (&twin == this) {
            write(data(), data());
            return;
        }
        twin.grid.resizeForOverwrite(grid.width(), grid.height());
        write(grid.data(), twin.grid.data());
        sync = twin.sync = ++lastSync();
        written.assign(bandCount(), 0);
        twin.written.assign(bandCount(), 0);
    }

    const T* data() const { return grid.data(); }
    // Every cell for writing: every band counts as written.
    T* data()
    {
        markAll();
        return grid.data();
    }

    void flipHorizontal()
    {
        grid.flipHorizontal();
        markAll();
    }
    void copyRegion(const TrackedGrid& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
        int32_t dstCol, int32_t dstRow)
    {
        grid.copyRegion(source.grid, srcCol, srcRow, width, height, dstCol, dstRow);
        markAll();
    }
    void copyRegionMirrored(const TrackedGrid& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
        int32_t dstCol, int32_t dstRow)
    {
        grid.copyRegionMirrored(source.grid, srcCol, srcRow, width, height, dstCol, dstRow);
        markAll();
    }

    // The bands written since the last sync (for tests and measurements).
    std::size_t writtenBands() const { return std::size_t(std::count(written.begin(), written.end(), uint8_t(1))); }

private:
    static uint64_t& lastSync()
    {
        static uint64_t last = 0;
        return last;
    }
    std::size_t bandCount() const { return std::size_t((grid.height() + kBandRows - 1) / kBandRows); }
    void markRow(int32_t row) { written[std::size_t(row / kBandRows)] = 1; }
    void markAll() { std::fill(written.begin(), written.end(), uint8_t(1)); }
    void clearWritten() const { std::fill(written.begin(), written.end(), uint8_t(0)); }
    void startAfresh()
    {
        sync = 0;
        written.assign(bandCount(), 0);
    }
    // Both grids have the same size and were equal at the sync: the cells differ only in the bands
    // either one has written since.
    void copyWrittenBands(const TrackedGrid& other)
    {
        const std::size_t rowCells = std::size_t(grid.width());
        for (std::size_t band = 0; band < written.size(); ++band) {
            if (written[band] == 0 && other.written[band] == 0)
                continue;
            const std::size_t first = band * std::size_t(kBandRows);
            const std::size_t rows = std::min(std::size_t(kBandRows), std::size_t(grid.height()) - first);
            std::memcpy(static_cast<void*>(grid.data() + first * rowCells), other.grid.data() + first * rowCells,
                rows * rowCells * sizeof(T));
        }
    }

    Grid2D<T> grid;
    // One byte a band: 1 when a cell of it was handed out for writing since the sync.
    mutable std::vector<uint8_t> written;
    // 0 for a grid equal to no other; shared by two grids made equal by assignment.
    mutable uint64_t sync = 0;
};
