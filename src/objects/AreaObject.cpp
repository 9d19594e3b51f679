/*
 * Answers whether a cell or the player lies in a rectangle of cells, and turns a per-tick yes or
 * no into entering and staying calls.
 */
#include "objects/AreaObject.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "world/World.h"

#include <string>

AreaObject::AreaObject(int32_t col, int32_t row, int32_t width, int32_t height)
    : Objects::GameObject(col, row)
    , areaWidth(width)
    , areaHeight(height)
{
}

SerialFieldList AreaObject::fields() { return {makeInt32Field(areaWidth), makeInt32Field(areaHeight)}; }

// The far edges are summed in 64 bits, since col + areaWidth could overflow 32. Column 2 with
// width 3 covers columns 2, 3 and 4.
bool AreaObject::covers(int32_t atCol, int32_t atRow) const
{
    return atCol >= col && atRow >= row && int64_t(atCol) < int64_t(col) + areaWidth
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

bool AreaObject::sizeWithin(const char* what, int32_t most) const
{
    if (areaWidth >= 1 && areaWidth <= most && areaHeight >= 1 && areaHeight <= most)
        return true;
    logWarning(std::string(what) + " at (" + std::to_string(col) + ", " + std::to_string(row) + ") of "
        + std::to_string(areaWidth) + " x " + std::to_string(areaHeight) + " cells is refused (1 to "
        + std::to_string(most) + " either way)");
    return false;
}

bool AreaObject::coversPlayer() const
{
    const World* stage = world();
    if (!stage)
        return false;
    const Miner& player = stage->player();
    return covers(player.col(), player.row());
}

// The answers no, yes, yes, no, yes call onEnter twice and whileInside three times. `inside` is
// set last, so on the entering tick both hooks still see 0.
void AreaTrigger::notice(bool isInside)
{
    if (!isInside) {
        inside = 0;
        return;
    }
    if (inside == 0)
        onEnter();
    whileInside();
    inside = 1;
}
