#pragma once
// A grid that copies of its owner share until one of them writes to it: a copy costs a pointer, and
// the first write through a copy whose cells are shared gives that copy cells of its own first. For
// a layer that rarely changes once loaded (the back tiles), so that a snapshot of a map does not
// copy it. Single-threaded use per owner, as the grid itself.

#include "tiles/Grid2D.h"

#include <memory>

template <class T> class SharedGrid
{
public:
    // The cells for reading; an empty grid before any was made.
    const Grid2D<T>& get() const { return cells ? *cells : empty(); }
    // The cells for writing, this owner's alone. A reference into them stays good until the owner
    // is copied (the copy then shares them, and a later write through either gives it its own).
    Grid2D<T>& edit()
    {
        if (!cells)
            cells = std::make_shared<Grid2D<T>>();
        else if (cells.use_count() > 1)
            cells = std::make_shared<Grid2D<T>>(*cells);
        return *cells;
    }
    // Cells of this owner's alone that are about to be sized afresh: a shared grid is left to the
    // other owners without being copied.
    Grid2D<T>& replace()
    {
        if (!cells || cells.use_count() > 1)
            cells = std::make_shared<Grid2D<T>>();
        return *cells;
    }
    // Gives the cells to `other` and leaves this one empty.
    void moveTo(SharedGrid& other)
    {
        other.cells = std::move(cells);
        cells.reset();
    }
    // Whether `other` reads the very same cells (not a copy of them).
    bool sharesCellsWith(const SharedGrid& other) const { return cells && cells == other.cells; }

private:
    static const Grid2D<T>& empty()
    {
        static const Grid2D<T> none;
        return none;
    }

    std::shared_ptr<Grid2D<T>> cells;
};
