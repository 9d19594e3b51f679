#include "tiles/ActivityGrid.h"

#include <algorithm>

void ActivityGrid::resize(int32_t width, int32_t height)
{
    cells.resize(width, height);
    listed.assign(cells.cellCount(), 0);
    written.clear();
    overflowed = false;
}

void ActivityGrid::reset()
{
    cells.reset();
    std::fill(listed.begin(), listed.end(), uint8_t(0));
    written.clear();
    overflowed = false;
}

void ActivityGrid::resetWritten()
{
    if (overflowed) {
        reset();
        return;
    }
    TileActivity* data = cells.data();
    for (const uint32_t index : written) {
        data[index] = TileActivity {};
        listed[index] = 0;
    }
    written.clear();
}

void ActivityGrid::moveTo(ActivityGrid& other)
{
    cells.moveTo(other.cells);
    other.listed = std::move(listed);
    other.written = std::move(written);
    other.overflowed = overflowed;
    listed.clear();
    written.clear();
    overflowed = false;
}
