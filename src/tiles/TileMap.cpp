/*
 * Keeps a front and a back layer of cells with two grids of per-cell activity records, and answers
 * geometry and connectivity queries over them. Each setActiveRegion call turns the current region
 * and records into the previous ones and starts a cleared set. The connected-tile searches run
 * through neighbourCells and mark cells by writing the shared stamp into the current records, so
 * they change the map and cannot be interleaved.
 */
#include "tiles/TileMap.h"

#include "tiles/Block.h"

#include <algorithm>
#include <utility>

TileMap::TileMap() = default;

TileMap::TileMap(int32_t width, int32_t height) { resize(width, height); }

TileMap::TileMap(const TileMap& other) { *this = other; }

TileMap& TileMap::operator=(const TileMap& other)
{
    if (this == &other)
        return *this;
    mapWidth = other.mapWidth;
    mapHeight = other.mapHeight;
    front = other.front;
    back = other.back;
    stamp = other.stamp;
    active = other.active;
    previous = other.previous;
    activity = other.activity;
    prevActivity = other.prevActivity;
    stage = other.stage;
    return *this;
}

TileMap::TileMap(TileMap&& other) noexcept { takeContents(other); }

TileMap& TileMap::operator=(TileMap&& other) noexcept
{
    if (this != &other)
        takeContents(other);
    return *this;
}

// The stamp travels with the activity grids because visitStamp means something only against it.
// The source ends with size 0, so loops over its rows and columns do nothing.
void TileMap::takeContents(TileMap& other)
{
    other.front.moveTo(front);
    other.back.moveTo(back);
    other.activity.moveTo(activity);
    other.prevActivity.moveTo(prevActivity);
    mapWidth = std::exchange(other.mapWidth, 0);
    mapHeight = std::exchange(other.mapHeight, 0);
    stage = std::exchange(other.stage, TileStageState());
    stamp = other.stamp;
    active = other.active;
    previous = other.previous;
}

void TileMap::resize(int32_t width, int32_t height) { resizeGrids(width, height, false); }

// With `overwrite` set, the caller must write every front and back cell afterwards, as they are
// not cleared here. The activity grids are resized either way; the active and previous regions
// keep their values.
void TileMap::resizeGrids(int32_t width, int32_t height, bool overwrite)
{
    // A layer that keeps its size keeps its storage (cleared unless the caller writes every cell):
    // a million cells of fresh memory fault in page by page, at many times the cost of a pass
    // over memory already touched (the editor loads and restores maps of the same size over and
    // over). Cells handed out through data() count as written, so the front layer's sync with a
    // copy ends as a resize would end it.
    if (front.width() == width && front.height() == height) {
        // A default TileCell is not all zeros: its health is kTileHealthFull, so zeroed memory
        // would mean fully damaged tiles.
        if (!overwrite)
            std::fill_n(front.data(), front.cellCount(), TileCell {});
    } else if (overwrite) {
        front.resizeForOverwrite(width, height);
    } else {
        front.resize(width, height);
    }
    Grid2D<BackTileCell>& backCells = back.replace();
    if (backCells.width() == width && backCells.height() == height) {
        if (!overwrite)
            backCells.reset();
    } else if (overwrite) {
        backCells.resizeForOverwrite(width, height);
    } else {
        backCells.resize(width, height);
    }
    activity.resize(width, height);
    prevActivity.resize(width, height);
    mapWidth = width;
    mapHeight = height;
    // A new map is a new stage: its behaviours count and wear from the start.
    stage.reset();
}

void TileMap::setActiveRegion(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    // Saved before it is replaced, so `previous` describes the same tick as the records that move
    // to prevActivity below.
    previous = active;
    clampRect(x0, x1, y0, y1);
    // Region takes x0, y0, x1, y1 while the methods pass x0, x1, y0, y1; a mix-up would still
    // compile.
    active = {x0, y0, x1, y1};
    rotateActivityGrids();
}

void TileMap::rotateActivityGrids()
{
    // After the swap `activity` holds the older record set, which must be cleared before this tick
    // writes, or old arrivals and hits would look new.
    std::swap(activity, prevActivity);
    activity.resetWritten();
}

void TileMap::Region::get(int32_t& outX0, int32_t& outX1, int32_t& outY0, int32_t& outY1) const
{
    outX0 = x0;
    outX1 = x1;
    outY0 = y0;
    outY1 = y1;
}

void TileMap::activeRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const { active.get(x0, x1, y0, y1); }

void TileMap::previousActiveRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const
{
    previous.get(x0, x1, y0, y1);
}

// The two maxima are independent: front tiles at (9, 2) and (3, 7) give (9, 7). A map without
// front tiles gives (0, 0), as does a single tile in that corner.
void TileMap::usedExtent(int32_t& maxCol, int32_t& maxRow) const
{
    maxCol = 0;
    maxRow = 0;
    for (int32_t row = 0; row < mapHeight; ++row) {
        for (int32_t col = 0; col < mapWidth; ++col) {
            if (front.atUnchecked(col, row).type != 0) {
                maxCol = std::max(maxCol, col);
                maxRow = std::max(maxRow, row);
            }
        }
    }
}

// A rectangle wholly outside the map comes out reversed, which inclusive loops skip: columns
// 120..130 on a map 100 wide become 120..99.
void TileMap::clampRect(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, mapWidth - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, mapHeight - 1);
}

void TileMap::clampCell(int32_t& col, int32_t& row) const
{
    // max before min, so an empty map gives -1 as clampRect does, never a crash in std::clamp.
    col = std::min(std::max(col, 0), mapWidth - 1);
    row = std::min(std::max(row, 0), mapHeight - 1);
}

void TileMap::clampToActiveRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const
{
    x0 = std::max(x0, active.x0);
    x1 = std::min(x1, active.x1);
    y0 = std::max(y0, active.y0);
    y1 = std::min(y1, active.y1);
}

namespace {

// Squared distance as the geometry queries keep it: in 16 bits.
int32_t distance16(int64_t dx, int64_t dy) { return int32_t(uint16_t(dx * dx + dy * dy)); }

// The inclusive box [c - reach, c + reach] on one axis, clamped to 0 .. size - 1, in 64 bits so no
// reach overflows.
void axisBox(int32_t centre, int64_t reach, int32_t size, int64_t& lo, int64_t& hi)
{
    lo = std::max<int64_t>(int64_t(centre) - reach, 0);
    hi = std::min<int64_t>(int64_t(centre) + reach, int64_t(size) - 1);
}

} // namespace

// Scans the clamped square column by column and keeps squared distances up to r * r: for r = 2,
// offset (2, 0) gives 4 and stays, (2, 1) gives 5 and goes. A negative r answers an empty list.
std::vector<CellDistance> TileMap::cellsInRadius(int32_t col, int32_t row, int32_t r) const
{
    std::vector<CellDistance> result;
    int64_t x0, x1, y0, y1;
    axisBox(col, r, mapWidth, x0, x1);
    axisBox(row, r, mapHeight, y0, y1);
    const int64_t limit = int64_t(r) * r;
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            const int32_t d = distance16(x - col, y - row);
            if (d <= limit)
                result.push_back({int32_t(x), int32_t(y), d});
        }
    }
    return result;
}

// The wedge opens 45 degrees to each side and is rounded off at 8 cells: at step 7, side offset 3
// is kept (49 + 9 = 58) and 4 is dropped (49 + 16 = 65). An origin off the map along the main axis
// gives nothing, as step 0 already lies outside the box.
std::vector<CellDistance> TileMap::cellsInCone(int32_t direction, int32_t col, int32_t row) const
{
    constexpr int32_t kReach = 8;
    constexpr int32_t kLimit = kReach * kReach;
    std::vector<CellDistance> result;
    int64_t x0, x1, y0, y1;
    axisBox(col, kReach, mapWidth, x0, x1);
    axisBox(row, kReach, mapHeight, y0, y1);
    switch (direction) {
    case TileDir::Right:
        x0 = std::max<int64_t>(x0, col);
        break;
    case TileDir::Left:
        x1 = std::min<int64_t>(x1, col);
        break;
    case TileDir::Down:
        y0 = std::max<int64_t>(y0, row);
        break;
    case TileDir::Up:
        y1 = std::min<int64_t>(y1, row);
        break;
    default:
        return result;
    }
    const bool vertical = direction == TileDir::Down || direction == TileDir::Up;
    const int64_t sign = direction == TileDir::Down || direction == TileDir::Right ? 1 : -1;
    // Walks away from the origin along the main axis while inside the box; at step k the cross
    // axis spans origin - k .. origin + k, clamped to the box.
    const int64_t mainOrigin = vertical ? row : col;
    const int64_t crossOrigin = vertical ? col : row;
    const int64_t mainLo = vertical ? y0 : x0, mainHi = vertical ? y1 : x1;
    const int64_t crossLo = vertical ? x0 : y0, crossHi = vertical ? x1 : y1;
    for (int64_t k = 0;; ++k) {
        const int64_t m = mainOrigin + sign * k;
        if (m < mainLo || m > mainHi)
            break;
        const int64_t from = std::max(crossOrigin - k, crossLo);
        const int64_t to = std::min(crossOrigin + k, crossHi);
        for (int64_t c = from; c <= to; ++c) {
            const int64_t x = vertical ? c : m;
            const int64_t y = vertical ? m : c;
            const int32_t d = distance16(x - col, y - row);
            if (d <= kLimit)
                result.push_back({int32_t(x), int32_t(y), d});
        }
    }
    return result;
}

// Looks left, right, below, then above. Each cell it returns is stamped, even when `unvisitedOnly`
// is false; a neighbour of another type refused by `sameType` stays unmarked. A search must set
// the stamp and mark its own start cell before the first call.
std::vector<IntPoint> TileMap::neighbourCells(int32_t col, int32_t row, bool sameType, bool unvisitedOnly)
{
    std::vector<IntPoint> result;
    if (!contains(col, row))
        return result;
    const uint16_t type = front.atUnchecked(col, row).type;
    const IntPoint sides[4] = {{col - 1, row}, {col + 1, row}, {col, row + 1}, {col, row - 1}};
    for (const IntPoint& p : sides) {
        if (!contains(p.x, p.y))
            continue;
        TileActivity& visit = activity.at(p.x, p.y);
        if (unvisitedOnly && visit.visitStamp == stamp)
            continue;
        if (sameType && front.atUnchecked(p.x, p.y).type != type)
            continue;
        visit.visitStamp = stamp;
        result.push_back(p);
    }
    return result;
}

// Breadth-first over connected cells of one type, one layer a step: depth 0 answers just the
// start, depth 1 adds its matching neighbours. The start must lie in the active region, its last
// column and row excluded, but the walk itself is bounded only by the map.
std::vector<IntPoint> TileMap::regionSearch(int32_t col, int32_t row, int32_t depth)
{
    std::vector<IntPoint> visited;
    if (col < active.x0 || col >= active.x1 || row < active.y0 || row >= active.y1 || !contains(col, row))
        return visited;
    // The marks of the search before now differ from the stamp, so the grid needs no clearing in
    // between.
    ++stamp;
    activity.at(col, row).visitStamp = stamp;
    visited.push_back({col, row});
    std::size_t layerStart = 0;
    for (int32_t step = 0; step < depth && layerStart < visited.size(); ++step) {
        const std::size_t layerEnd = visited.size();
        for (std::size_t i = layerStart; i < layerEnd; ++i) {
            for (const IntPoint& next : neighbourCells(visited[i].x, visited[i].y, true, true))
                visited.push_back(next);
        }
        layerStart = layerEnd;
    }
    return visited;
}

std::size_t TileMap::regionSearchCount(int32_t col, int32_t row, int32_t depth)
{
    return regionSearch(col, row, depth).size();
}

// The tag doubles as the search stamp, so it must differ from the stamps already in the current
// records; with tag 0, untouched cells count as visited and the fill stays at its start. Cells
// keep only its low byte: tag 300 is stored as 44.
std::vector<IntPoint> TileMap::floodFill(int32_t col, int32_t row, uint16_t tag)
{
    std::vector<IntPoint> reached;
    if (!contains(col, row))
        return reached;
    stamp = tag;
    activity.at(col, row).visitStamp = stamp;
    reached.push_back({col, row});
    // `reached` is both queue and result; the loop goes by index because push_back may reallocate
    // and invalidate iterators.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        front.at(reached[i].x, reached[i].y).fillTag = uint8_t(tag);
        for (const IntPoint& next : neighbourCells(reached[i].x, reached[i].y, true, true))
            reached.push_back(next);
    }
    return reached;
}

void TileMap::flipHorizontal()
{
    front.flipHorizontal();
    back.edit().flipHorizontal();
    // Records belong to unmirrored cells and hold columns such as originCol, so they are dropped,
    // not flipped.
    activity.reset();
    prevActivity.reset();
}

// Crusts of the back layer keep their values. Empty front cells are copied too, which removes the
// back tile behind them.
void TileMap::copyTilesToBackLayer()
{
    Grid2D<BackTileCell>& backLayer = back.edit();
    for (int32_t row = 0; row < mapHeight; ++row) {
        for (int32_t col = 0; col < mapWidth; ++col) {
            const TileCell& from = front.atUnchecked(col, row);
            BackTileCell& to = backLayer.at(col, row);
            to.type = from.type;
            to.image = from.image;
            to.blendImage = from.blendImage;
        }
    }
}

// Both layers are copied together; activity records, stamp and regions stay as they are.
void TileMap::copyRegionFrom(const TileMap& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
    int32_t dstCol, int32_t dstRow)
{
    front.copyRegion(source.front, srcCol, srcRow, width, height, dstCol, dstRow);
    back.edit().copyRegion(source.back.get(), srcCol, srcRow, width, height, dstCol, dstRow);
}

void TileMap::copyRegionMirroredFrom(const TileMap& source, int32_t srcCol, int32_t srcRow, int32_t width,
    int32_t height, int32_t dstCol, int32_t dstRow)
{
    front.copyRegionMirrored(source.front, srcCol, srcRow, width, height, dstCol, dstRow);
    back.edit().copyRegionMirrored(source.back.get(), srcCol, srcRow, width, height, dstCol, dstRow);
}
