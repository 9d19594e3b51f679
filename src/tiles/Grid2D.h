#pragma once
// A rectangular grid of cells in one contiguous row-major array (row 0 first, columns left to right
// inside a row). Every element access checks its bounds and stops the program outside the grid:
// callers either test the bounds first or rely on that stop. Owns its cells; copies are deep.
// T is a plain record (trivially copyable and destructible): a grid that a loader fills cell by
// cell is sized without writing its cells first (resizeForOverwrite).

#include "core/FatalError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The grid's allocator: constructing an element with no value does nothing, so that storage a
// loader is about to overwrite is not written twice (for a 1024 x 1024 map, 26 MB of first touches
// that would cost more than the load itself). Every other construction is the usual one.
template <class T> struct GridCellAllocator : std::allocator<T>
{
    using value_type = T;
    template <class U> struct rebind
    {
        using other = GridCellAllocator<U>;
    };
    GridCellAllocator() = default;
    template <class U> GridCellAllocator(const GridCellAllocator<U>&) noexcept { }
    template <class U> void construct(U*) noexcept { }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

template <class T> class Grid2D
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Grid2D() = default;
    Grid2D(int32_t width, int32_t height) { resize(width, height); }
    // Copies are one block copy of the cells (the allocator would otherwise copy cell by cell); an
    // assignment between grids of the same cell count reuses the storage it has.
    Grid2D(const Grid2D& other) { *this = other; }
    Grid2D& operator=(const Grid2D& other)
    {
        if (this == &other)
            return *this;
        if (cells.size() != other.cells.size()) {
            Cells fresh;
            fresh.resize(other.cells.size());
            cells.swap(fresh);
        }
        if (!other.cells.empty())
            std::memcpy(static_cast<void*>(cells.data()), other.cells.data(), other.cells.size() * sizeof(T));
        w = other.w;
        h = other.h;
        return *this;
    }
    Grid2D(Grid2D&&) noexcept = default;
    Grid2D& operator=(Grid2D&&) noexcept = default;
    ~Grid2D() = default;

    int32_t width() const { return w; }
    int32_t height() const { return h; }
    bool contains(int32_t col, int32_t row) const
    {
        return static_cast<uint32_t>(col) < static_cast<uint32_t>(w)
            && static_cast<uint32_t>(row) < static_cast<uint32_t>(h);
    }

    // Replaces every cell with a new one (T's initial value); the old contents are lost.
    void resize(int32_t width, int32_t height)
    {
        if (width < 0 || height < 0)
            fatalError("tile grid resized to " + std::to_string(width) + " x " + std::to_string(height));
        Cells fresh(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), T {});
        cells.swap(fresh);
        w = width;
        h = height;
    }
    // The new size with cells of unspecified content, for a caller that writes every cell before
    // anything reads one; costs an allocation and no writes. Stops on a negative size.
    void resizeForOverwrite(int32_t width, int32_t height)
    {
        if (width < 0 || height < 0)
            fatalError("tile grid resized to " + std::to_string(width) + " x " + std::to_string(height));
        Cells fresh;
        fresh.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        cells.swap(fresh);
        w = width;
        h = height;
    }
    // Every cell back to T's initial value, keeping the size.
    void reset() { std::fill(cells.begin(), cells.end(), T {}); }
    // Gives the cells to `other` and leaves this grid empty (0 x 0).
    void moveTo(Grid2D& other)
    {
        other.cells = std::move(cells);
        other.w = w;
        other.h = h;
        cells.clear();
        w = h = 0;
    }

    T& at(int32_t col, int32_t row)
    {
        check(col, row);
        return cells[index(col, row)];
    }
    const T& at(int32_t col, int32_t row) const
    {
        check(col, row);
        return cells[index(col, row)];
    }
    // Unchecked access for callers that have tested contains() themselves.
    const T& atUnchecked(int32_t col, int32_t row) const { return cells[index(col, row)]; }

    // The cells in row-major order.
    T* data() { return cells.data(); }
    const T* data() const { return cells.data(); }
    std::size_t cellCount() const { return cells.size(); }

    // Copies a width x height block from `source` at (srcCol, srcRow) to (dstCol, dstRow) here; a cell
    // is copied only when both its source and its target lie inside their grids.
    void copyRegion(const Grid2D& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height, int32_t dstCol,
        int32_t dstRow)
    {
        copyBlock(source, srcCol, srcRow, width, height, dstCol, dstRow, false);
    }
    // As copyRegion with the block's columns in reverse order: the source's rightmost column lands on
    // the target's leftmost.
    void copyRegionMirrored(const Grid2D& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
        int32_t dstCol, int32_t dstRow)
    {
        copyBlock(source, srcCol, srcRow, width, height, dstCol, dstRow, true);
    }
    // Copies the cells of the region both grids share, from (0, 0).
    void copyOverlap(const Grid2D& source)
    {
        copyRegion(source, 0, 0, std::min(w, source.w), std::min(h, source.h), 0, 0);
    }

    // Mirrors every row left to right.
    void flipHorizontal()
    {
        for (int32_t row = 0; row < h; ++row) {
            T* first = cells.data() + index(0, row);
            std::reverse(first, first + w);
        }
    }

private:
    std::size_t index(int32_t col, int32_t row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col);
    }
    void check(int32_t col, int32_t row) const
    {
        if (!contains(col, row))
            fatalError("tile grid access at (" + std::to_string(col) + ", " + std::to_string(row) + ") outside "
                + std::to_string(w) + " x " + std::to_string(h));
    }
    // Walks only the rows and columns whose target lies inside this grid, in 64 bits, so a block
    // given far outside either grid costs nothing and cannot overflow.
    void copyBlock(const Grid2D& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height, int32_t dstCol,
        int32_t dstRow, bool mirrored)
    {
        const int64_t x0 = std::max<int64_t>(0, -int64_t(dstCol));
        const int64_t x1 = std::min<int64_t>(width, int64_t(w) - dstCol);
        const int64_t y0 = std::max<int64_t>(0, -int64_t(dstRow));
        const int64_t y1 = std::min<int64_t>(height, int64_t(h) - dstRow);
        for (int64_t y = y0; y < y1; ++y) {
            const int64_t sy = int64_t(srcRow) + y;
            if (sy < 0 || sy >= source.h)
                continue;
            for (int64_t x = x0; x < x1; ++x) {
                const int64_t sx = int64_t(srcCol) + (mirrored ? int64_t(width) - 1 - x : x);
                if (sx < 0 || sx >= source.w)
                    continue;
                cells[index(int32_t(dstCol + x), int32_t(dstRow + y))]
                    = source.cells[source.index(int32_t(sx), int32_t(sy))];
            }
        }
    }

    using Cells = std::vector<T, GridCellAllocator<T>>;

    int32_t w = 0;
    int32_t h = 0;
    Cells cells;
};
