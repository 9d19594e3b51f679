/*
 * Empties a rectangle of cells when a saved record or a named flag meets a condition. A reset
 * tests the condition once, acts on a match, and then removes the deleter whatever the result.
 * CondDeleter tests a level record and clears tiles directly, while FlaggedDeleter tests a flag
 * and leaves the work to the act() of its subclass, which clears tiles or removes objects. Both
 * ways go through cellsOf, so only cells inside the map are touched.
 */
#include "objects/kinds/CondDeleters.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <algorithm>
#include <climits>

namespace {

const ObjectKindRegistration kStage("cond_deleter", objectFactory<CondDeleter>());
const ObjectKindRegistration kFlagged("cond_flagged_deleter", objectFactory<CondFlaggedDeleter>());
const ObjectKindRegistration kObjects("cond_obj_deleter", objectFactory<CondObjDeleter>());

using CondDeleting::kMaxSize;

// The inclusive cells of an area's rectangle inside a map of this size; false when nothing is left
// (a width or height of 0 or less leaves nothing).
struct CellRange
{
    // The defaults put each end before its start, so a range that was never filled in holds no
    // cells.
    int32_t x0 = 0;
    int32_t x1 = -1;
    int32_t y0 = 0;
    int32_t y1 = -1;
};

// Clips the rectangle to the map. An area at column -2 with width 5 covers columns -2 to 2 and
// comes out as 0 to 2. `out` is written only when the result is true.
bool cellsOf(const AreaObject& area, const TileMap& map, CellRange& out)
{
    const int64_t x0 = std::max<int64_t>(area.col, 0);
    const int64_t y0 = std::max<int64_t>(area.row, 0);
    // The sums are made in 64 bits because a large column plus a large width could overflow
    // int32_t before the clipping.
    const int64_t x1 = std::min<int64_t>(int64_t(area.col) + area.areaWidth - 1, int64_t(map.width()) - 1);
    const int64_t y1 = std::min<int64_t>(int64_t(area.row) + area.areaHeight - 1, int64_t(map.height()) - 1);
    // The start exceeds the end when the area lies wholly off the map: column 100 on a map 50 wide
    // gives x0 = 100 and x1 = 49.
    if (area.areaWidth <= 0 || area.areaHeight <= 0 || x0 > x1 || y0 > y1)
        return false;
    out = {int32_t(x0), int32_t(x1), int32_t(y0), int32_t(y1)};
    return true;
}

// Empties the front cells of the area inside its stage's map; no tile behaviour runs.
void clearTiles(const AreaObject& area)
{
    ObjectHost* stage = area.host();
    if (!stage)
        return;
    TileMap& tiles = stage->tiles();
    CellRange cells;
    if (!cellsOf(area, tiles, cells))
        return;
    for (int32_t row = cells.y0; row <= cells.y1; ++row)
        for (int32_t col = cells.x0; col <= cells.x1; ++col)
            tiles.clearTile(col, row);
}

} // namespace

CondDeleter::CondDeleter(int32_t col, int32_t row)
    : AreaObject(col, row, 0, 0)
{
}

SerialFieldList CondDeleter::fields()
{
    return {makeStringField(stageName), makeBoolField(checkRelic), makeBoolField(checkUnset), makeInt32Field(areaWidth),
        makeInt32Field(areaHeight)};
}

std::vector<PropertyDescriptor> CondDeleter::editorProperties()
{
    return {textProperty("Inspect Stage", CondDeleting::kMaxStageNameLength, &stageName, ""),
        numberProperty(PropBool, "Check relic got flag\n(instead of visited flag)", 0, 0, &checkRelic, 0),
        numberProperty(PropBool, "Check for flag being unset\n (instead of set)", 0, 0, &checkUnset, 0),
        widthProperty(kMaxSize), heightProperty(kMaxSize)};
}

void CondDeleter::reset()
{
    // A deleter acts once, on the played stage; the editor keeps it where it was placed.
    if (!world())
        return;
    const SaveGame::LevelSaveData& record = saveGame().levelRecord(NameHash(stageName).value);
    const int32_t bit = checkRelic ? SaveGame::LevelSaveData::kCompletedBit : SaveGame::LevelSaveData::kVisitedBit;
    // With `checkUnset` off, a set bit gives true != false and clears; with it on, a set bit gives
    // true != true and leaves the tiles, while a clear bit clears them.
    if (((record.flags & bit) != 0) != checkUnset)
        clearTiles(*this);
    remove();
}

void CondDeleter::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(
        col, row, areaWidth, areaHeight, checkUnset ? 0x40FFD020u : 0x40FF2020u, "Deleter", "", true);
}

// Only the pointer `tag` is kept, so the text must outlive the object; both subclasses pass string
// literals.
FlaggedDeleter::FlaggedDeleter(int32_t col, int32_t row, const char* tag, uint32_t tint, uint32_t lessThanTint)
    : AreaObject(col, row, 0, 0)
    , tag(tag)
    , tint(tint)
    , lessThanTint(lessThanTint)
{
}

SerialFieldList FlaggedDeleter::fields()
{
    return {makeStringField(flagName), makeInt32Field(threshold), makeBoolField(lessThan), makeInt32Field(areaWidth),
        makeInt32Field(areaHeight)};
}

std::vector<PropertyDescriptor> FlaggedDeleter::editorProperties()
{
    return {textProperty("Inspect Flag", CondDeleting::kMaxFlagLength, &flagName, ""),
        numberProperty(PropInt32, "Threshold", 1, INT32_MAX, &threshold, 1),
        numberProperty(PropBool, "Check less than (instead of >=)", 0, 0, &lessThan, 0), widthProperty(kMaxSize),
        heightProperty(kMaxSize)};
}

void FlaggedDeleter::reset()
{
    if (!world())
        return;
    const int32_t value = getNamedFlag(world(), flagName);
    // The threshold itself counts as reached: with value 3 and threshold 3 the plain form acts and
    // the `lessThan` form does not.
    if (lessThan ? value < threshold : value >= threshold)
        act();
    // Leaves even when nothing was done, so a flag that changes later in play has no effect
    // through this instance.
    remove();
}

void FlaggedDeleter::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, lessThan ? lessThanTint : tint, tag, "", true);
}

CondFlaggedDeleter::CondFlaggedDeleter(int32_t col, int32_t row)
    : FlaggedDeleter(col, row, "FlagDlr", 0x40FF6010u, 0x40FFD010u)
{
}

void CondFlaggedDeleter::act() { clearTiles(*this); }

CondObjDeleter::CondObjDeleter(int32_t col, int32_t row)
    : FlaggedDeleter(col, row, "ObjDlr", 0x4060FF10u, 0x40D0FF10u)
{
}

void CondObjDeleter::act()
{
    // The object index files only what lies on the map, so the rectangle is clipped to it as well.
    ObjectHost* stage = host();
    CellRange cells;
    if (!stage || !cellsOf(*this, stage->tiles(), cells))
        return;
    for (const auto& object : stage->objects().inRect(cells.x0, cells.x1, cells.y0, cells.y1))
        object->remove();
}
