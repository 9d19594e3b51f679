// The per-tick activity of the tile map: committing the moves of the tick before, the think pass,
// and the operations that place, clear, move and push tiles and answer the occupancy query.
#include "tiles/TileMap.h"

#include "core/FatalError.h"
#include "core/NameHash.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileWorld.h"

#include <string>
#include <utility>

namespace {

// The animation a rider that could not follow its tile is asked to play.
const uint32_t kCantDigSide = NameHash("cant_dig_side").value;

} // namespace

// Falls back to a shared null world when no owner is set, so callers such as pushTile use the
// reference without a null test.
TileWorld& TileMap::world() const { return ownerWorld ? *ownerWorld : NullTileWorld::instance(); }

TileEffects& TileMap::effects() const { return shownEffects ? *shownEffects : NullTileEffects::instance(); }

// Second half of a move: moveTile only leaves the tile in an activity record, and this copies the
// carried tile of each arrival in prevActivity into the front grid.
void TileMap::commitMovedTiles()
{
    const auto commit = [this](std::size_t index) {
        const TileActivity& record = prevActivity.cellAt(index);
        if (record.arrival == 1)
            front.atIndexUnchecked(index) = record.carried;
    };
    // With a complete list of writes only the listed cells are visited; otherwise every record has
    // to be looked at. An index listed twice does no harm, as the same record is copied again.
    if (prevActivity.listsEveryWrite()) {
        for (const uint32_t index : prevActivity.writtenCells())
            commit(index);
    } else {
        for (std::size_t index = 0; index < prevActivity.cellCount(); ++index)
            commit(index);
    }
}

void TileMap::thinkActiveRegion() { tileThinkRegion(*this, active.x0, active.x1, active.y0, active.y1); }

int TileMap::placeTile(int32_t col, int32_t row, uint16_t type)
{
    // The type goes in first because tileAct is given only the map and the coordinates. The cell's
    // other fields keep their old values up to that call.
    front.at(col, row).type = type;
    tileAct(*this, col, row, TilePhase::Init);
    return tileAct(*this, col, row, TilePhase::PostInit);
}

int TileMap::placeTileInitOnly(int32_t col, int32_t row, uint16_t type)
{
    front.at(col, row).type = type;
    return tileAct(*this, col, row, TilePhase::Init);
}

void TileMap::clearTile(int32_t col, int32_t row) { front.at(col, row) = TileCell {}; }

void TileMap::moveTile(int32_t srcCol, int32_t srcRow, int32_t dstCol, int32_t dstRow)
{
    // Both ends are tested here because the front grid is read unchecked below.
    if (!contains(srcCol, srcRow) || !contains(dstCol, dstRow))
        fatalError("tile moved from (" + std::to_string(srcCol) + ", " + std::to_string(srcRow) + ") to ("
            + std::to_string(dstCol) + ", " + std::to_string(dstRow) + ") outside the map");
    // Recording an arrival on the cell it leaves would clear the tile and lose it.
    if (srcCol == dstCol && srcRow == dstRow)
        return;
    const TileCell& crushed = front.atUnchecked(dstCol, dstRow);
    if (crushed.type != 0) {
        effects().spawnTileMist(crushed.type, crushed.image, dstCol, dstRow, TileDir::None);
        effects().spawnTileCrumble(crushed.type, crushed.image, dstCol, dstRow, TileDir::None);
    }
    TileActivity& source = activity.at(srcCol, srcRow);
    TileActivity& target = activity.at(dstCol, dstRow);
    // A source with an arrival holds a tile that already moved this tick and is not in the front
    // grid yet, so its record is passed on with the first origin. Moved from column 3 to 4 and
    // then to 5, the tile keeps origin 3, and the drawing slides it across both cells.
    if (source.arrival == 1) {
        target.carried = source.carried;
        target.originCol = source.originCol;
        target.originRow = source.originRow;
    } else {
        target.carried = front.atUnchecked(srcCol, srcRow);
        target.originCol = srcCol;
        target.originRow = srcRow;
    }
    target.arrival = 1;
    // The carried copy is taken before these calls and before the clear, which would otherwise
    // leave nothing to carry.
    tileAct(*this, srcCol, srcRow, TilePhase::Init);
    tileAct(*this, srcCol, srcRow, TilePhase::PostInit);
    clearTile(srcCol, srcRow);
    // Without this reset a tile moved twice in one tick would still count as arriving at the cell
    // in between, and the commit would write it there too.
    source.arrival = 0;
    source.vacated = 1;
}

// Walks the tile up to n cells, tracking tile and miners in local positions, and writes the final
// positions once after the loop. Returns the number of cells moved, 0 when the push is refused or
// blocked at once.
int TileMap::pushTile(int32_t col, int32_t row, int32_t n, int32_t direction, int32_t kind, bool carry)
{
    if (!contains(col, row) || n <= 0 || !TileDir::isStraight(direction))
        return 0;
    TileWorld& w = world();
    const IntPoint d = TileDir::step(direction);
    const IntPoint above {col, row - 1};
    bool hasRider = false;
    bool hasPushedMiner = false;
    if (carry) {
        // A miner on top takes precedence over one ahead: with both present, the push starts with
        // a rider only.
        if (direction == TileDir::Right || direction == TileDir::Left) {
            if (w.isMinerAt(above.x, above.y))
                hasRider = true;
            else if (w.isMinerAt(col + d.x, row))
                hasPushedMiner = true;
        } else if (direction == TileDir::Up) {
            hasPushedMiner = w.isMinerAt(above.x, above.y);
        } else {
            kind |= OccupancyQuery::Characters;
        }
    }
    // The full distance must fit the map or nothing moves at all: in a map 10 wide, pushing right
    // from column 7 by 3 ends at 10 and is refused, by 2 it may go ahead. The 64-bit sums keep a
    // large n from overflowing.
    const int64_t finalCol = int64_t(col) + int64_t(d.x) * n;
    const int64_t finalRow = int64_t(row) + int64_t(d.y) * n;
    if (finalCol < 0 || finalCol >= mapWidth || finalRow < 0 || finalRow >= mapHeight)
        return 0;

    TileWorld::MinerId pushedMiner = w.findMinerNear(col + d.x, row + d.y);
    IntPoint a = w.minerCell(pushedMiner);
    const TileWorld::MinerId rider = w.findMinerNear(above.x, above.y);
    IntPoint b = w.minerCell(rider);
    bool riding = hasRider;

    int32_t k = 0;
    IntPoint p {col, row};
    const auto enter = [&](IntPoint cell, int32_t step) {
        BlockReactionArgs breakArgs {0, direction, 0};
        tileReact(*this, cell.x, cell.y, TileTrigger::BreakTile, breakArgs);
        // The first cell entered is not marked: an unhindered push of 3 marks the second and
        // third.
        if (step > 0)
            activity.at(cell.x, cell.y).pushed = 1;
    };
    while (k < n) {
        const IntPoint next {p.x + d.x, p.y + d.y};
        if (hasPushedMiner) {
            const IntPoint minerNext {a.x + d.x, a.y + d.y};
            // Characters are masked out because the miner being shoved stands in the tile's next
            // cell and would block it.
            if (w.isCellOccupied(*this, next.x, next.y, kind & ~OccupancyQuery::Characters, direction, true))
                break;
            // A miner is never shoved off the map.
            if (!contains(minerNext.x, minerNext.y)
                || w.isCellOccupied(*this, minerNext.x, minerNext.y, OccupancyQuery::Characters, direction, true))
                break;
            p = next;
            a = minerNext;
            enter(p, k);
        } else {
            if (w.isCellOccupied(*this, next.x, next.y, kind, direction, true))
                break;
            p = next;
            enter(p, k);
            if (riding) {
                // Once the cell above the tile is taken the rider stays at its last position for
                // good, while the tile goes on.
                if (w.isCellOccupied(*this, p.x, p.y - 1, OccupancyQuery::Characters, direction, true))
                    riding = false;
                else
                    b = {p.x, p.y - 1};
            }
            // A miner met on the way is shoved from the next step on. Pushing right by 4 from
            // column 2 with a miner at 5, the tile reaches 4 after two steps, then both advance,
            // ending at 6 and 7.
            if (w.isMinerAt(p.x + d.x, p.y + d.y)) {
                hasPushedMiner = true;
                pushedMiner = w.findMinerNear(p.x + d.x, p.y + d.y);
                a = w.minerCell(pushedMiner);
            }
        }
        ++k;
    }
    if (hasPushedMiner) {
        w.setCol(pushedMiner, a.x);
        w.setRow(pushedMiner, a.y);
    }
    if (hasRider) {
        w.setCol(rider, b.x);
        w.setRow(rider, b.y);
        if (!riding) {
            w.forceButton(rider, 1);
            w.setDirection(rider, direction);
            w.playAnimation(rider, false, kCantDigSide);
        }
    }
    if (p.x != col || p.y != row)
        moveTile(col, row, p.x, p.y);
    return k;
}

// Answers for a single step what pushTile would meet, without moving the tile or a miner.
int TileMap::canPushTile(int32_t col, int32_t row, int32_t direction)
{
    const IntPoint d = TileDir::step(direction);
    const IntPoint ahead {col + d.x, row + d.y};
    if (!TileDir::isStraight(direction) || !contains(col, row) || !contains(ahead.x, ahead.y))
        return 0;
    TileWorld& w = world();
    // Only a miner in the cell ahead of a sideways push is shoved; one on top rides along.
    const bool sideways = direction == TileDir::Right || direction == TileDir::Left;
    const bool pushesMiner = sideways && !w.isMinerAt(col, row - 1) && w.isMinerAt(ahead.x, ahead.y);
    if (w.isCellOccupied(*this, ahead.x, ahead.y, OccupancyQuery::ObjectsAndTiles, direction, true))
        return 0;
    if (pushesMiner) {
        const IntPoint minerNext {ahead.x + d.x, ahead.y + d.y};
        // The map's edge refuses the push: in a map 10 wide, a tile at 8 cannot shove a miner at 9
        // to the right.
        if (!contains(minerNext.x, minerNext.y)
            || w.isCellOccupied(*this, minerNext.x, minerNext.y, OccupancyQuery::Characters, direction, true))
            return 0;
    }
    return 1;
}

bool TileMap::isOccupied(int32_t col, int32_t row, int32_t kind, int32_t direction)
{
    if (!contains(col, row))
        return false;
    BlockReactionArgs args {kind, direction, 0};
    if (tileReact(*this, col, row, TileTrigger::Occupied, args) != Block::kNothing)
        return true;
    // A tile arriving this tick is still only in its record, so the front cell's reaction alone
    // would miss it. The const view keeps this query off the grid's writable access.
    return std::as_const(activity).at(col, row).carried.type != 0;
}

bool TileMap::isPushed(int32_t col, int32_t row) const
{
    // Looking at both ticks keeps a push visible through the tick after it.
    return contains(col, row) && (activity.at(col, row).pushed == 1 || prevActivity.at(col, row).pushed == 1);
}
