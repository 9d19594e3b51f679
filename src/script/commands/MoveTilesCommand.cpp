// "MoveTiles [c0,r0,c1,r1] direction distance": moves every tile of the rectangle (corners
// inclusive) `distance` cells in the direction, each as a single tile moves in play. Cells are taken
// from the leading edge back, so a block arrives whole however far it moves: columns from the
// right for a move right or down, rows from the bottom for a move down, ascending otherwise (a
// negative distance moves the other way, ordered the same way by where the tiles go). The cells
// whose source or target lies outside the map are skipped with one warning; the rest is worked
// out first, so a rectangle far larger than the map costs no more than the map itself.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "tiles/Block.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>

namespace {

// The sources along one axis, lo..hi of the requested first..last, whose targets (source +
// offset) also lie in 0..size-1. Empty when lo > hi.
struct Span
{
    int64_t lo = 0;
    int64_t hi = -1;
};

Span inMap(int32_t first, int32_t last, int64_t offset, int32_t size)
{
    return {std::max<int64_t>({first, 0, -offset}), std::min<int64_t>({last, int64_t(size) - 1, size - 1 - offset})};
}

class MoveTilesCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(direction), makeInt32Field(area.left), makeInt32Field(area.top),
            makeInt32Field(area.right), makeInt32Field(area.bottom), makeInt32Field(distance)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addRect(area);
            args.addDirection(direction);
            args.addInt(distance);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage || !TileDir::isStraight(direction) || area.left > area.right || area.top > area.bottom)
            return CutComStatus::Done;
        const IntPoint step = TileDir::step(direction);
        const int64_t dx = int64_t(step.x) * distance;
        const int64_t dy = int64_t(step.y) * distance;
        TileMap& map = stage->tiles();
        const Span cols = inMap(area.left, area.right, dx, map.width());
        const Span rows = inMap(area.top, area.bottom, dy, map.height());
        if (cols.lo != area.left || cols.hi != area.right || rows.lo != area.top || rows.hi != area.bottom)
            scriptLog("MoveTiles: cells of [%d,%d,%d,%d] whose tiles would leave or come from outside the map (%d x "
                      "%d) are skipped.",
                int(area.left), int(area.top), int(area.right), int(area.bottom), int(map.width()), int(map.height()));
        if (cols.lo > cols.hi || rows.lo > rows.hi)
            return CutComStatus::Done;
        const bool colsDown = dx > 0 || dy > 0;
        const bool rowsDown = dy > 0;
        for (int64_t i = 0; i <= cols.hi - cols.lo; ++i) {
            const auto x = int32_t(colsDown ? cols.hi - i : cols.lo + i);
            for (int64_t j = 0; j <= rows.hi - rows.lo; ++j) {
                const auto y = int32_t(rowsDown ? rows.hi - j : rows.lo + j);
                map.moveTile(x, y, int32_t(x + dx), int32_t(y + dy));
            }
        }
        return CutComStatus::Done;
    }

private:
    int32_t direction = 0;
    ScriptRect area;
    int32_t distance = 0;
};

const bool kMoveTilesCommandRegistered = registerCutCom<MoveTilesCommand>("MoveTiles");

} // namespace
