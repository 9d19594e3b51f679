// WorldMap: loading, the reachability walk over the doors, progress from the save, the layout of
// stage boxes and connectors, the level audit and minimaps, the pin and the description binding.

#include "world/WorldMap.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/BaseDoor.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FreetypeRenderer.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/NamedFlags.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"
#include "world/LevelFile.h"
#include "world/WorldMapMeta.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

// Turns stages and their doors, read from a graph or audited from levels, into a counted map with
// places for everything. The steps build on each other: the walk gives stages a first position and
// joins doors into connectors, the layout file then overrides positions and bends,
// `updateProgress` decides from the save what is shown, and `layoutConnectors` derives visibility,
// boxes, bounds and the indexes. Connectors hold plain pointers to doors, and doors to their
// stages, so neither may go away while a connector is in use. Connector points are computed from
// stage positions on demand, while boxes and indexes are kept and need rebuilding after a change.
int32_t completionHundredths(int64_t found, int64_t total) { return total == 0 ? 0 : int32_t(found * 10000 / total); }

int32_t WorldMapCounters::gemCompletion() const { return completionHundredths(gemsFound, gemTotal); }

int32_t WorldMapCounters::loreCompletion() const { return completionHundredths(loreFound, loreTotal); }

int32_t WorldMapCounters::mysteryCompletion() const
{
    // The first operand is widened so that the whole sum is made in 64 bits; the counters
    // themselves are 32-bit.
    return completionHundredths(
        int64_t(pearlsFound) + relicsFound + metaPuzzlesSolved, int64_t(pearlTotal) + relicTotal + metaPuzzleCount);
}

int32_t WorldMapCounters::stageCompletion() const { return completionHundredths(visitedCount, stageCount); }

int32_t WorldMapCounters::overallCompletion() const
{
    return completionHundredths(
        int64_t(visitedCount) + gemsFound + pearlsFound + loreFound + relicsFound + metaPuzzlesSolved,
        int64_t(stageCount) + gemTotal + pearlTotal + loreTotal + relicTotal + metaPuzzleCount);
}

SerialFieldList WorldMap::AllStageInfo::fields()
{
    return {makeInt32Field(pinX), makeInt32Field(pinY), makeInt32Field(pinFrame)};
}

WorldMap::WorldMap(std::string name, bool editorMap)
    : mapName(std::move(name))
    , editor(editorMap)
    , stagesByRect(0, 0, kIndexSide, kIndexSide, kIndexMinSide, kIndexCapacity)
    , connectorsByRect(0, 0, kIndexSide, kIndexSide, kIndexMinSide, kIndexCapacity)
{
    // Binding comes last because it looks the description up by mapName. When none matches,
    // boundKey keeps its initial 0.
    bindMeta();
}

WorldMap::~WorldMap() = default;

bool WorldMap::load()
{
    // The order matters. The walk overwrites stage positions and makes connectors straight, so the
    // layout file must come after it, and the progress update after that, since it reads the
    // hidden flags and the positions.
    bool whole = loadGraph();
    const WorldMapInfo* info = currentInfo();
    if (!info) {
        logWarning("world map \"" + mapName + "\": no description names it; its stages are not walked");
        whole = false;
    } else {
        walkFrom(info->graphCenter);
    }
    // `loadLayout` stands on the left so that it runs even when an earlier step failed; the other
    // way round, && would skip it.
    whole = loadLayout() && whole;
    updateProgress();
    if (WorldMapMeta* meta = worldMapMeta())
        meta->setMinimapPackDirty(true);
    return whole;
}

void WorldMap::clear()
{
    // Connectors go first because they point at doors that the stages own. The indexes are rebuilt
    // afterwards so that they hold no pointer to a stage just destroyed.
    connectorMap.clear();
    stageMap.clear();
    rebuildStageIndex();
    rebuildConnectorIndex();
    if (WorldMapMeta* meta = worldMapMeta())
        meta->setMinimapPackDirty(true);
}

// --- the walk ---------------------------------------------------------------------------------

void WorldMap::walkFrom(std::string_view startStage)
{
    progress = {};
    // A lookup of an unknown start stage leaves nothing behind.
    walk(findStage(startStage), nullptr, 0);
}

// A door is keyed by the hash of its own target, so the way back is found by building the target
// it must have. Stage "cave" leaving by entry "2" looks for a door whose target is "cave?2"; with
// no entry it looks for plain "cave".
std::string WorldMap::backName(const StageInfo& stage, const Door& exit)
{
    return exit.targetEntry.empty() ? stage.name : stage.name + "?" + exit.targetEntry;
}

// `target` is set whenever the door is an exit to a stage on this map, even if the result is null
// because no door there leads back. The walk relies on this to follow one-way exits, which get no
// connector.
WorldMap::Door* WorldMap::arrivalFor(const StageInfo& stage, const Door& exit, StageInfo*& target)
{
    target = exit.isExit ? findStage(exit.targetLevel) : nullptr;
    if (!target)
        return nullptr;
    const auto back = target->doors.find(NameHash(backName(stage, exit)).value);
    return back != target->doors.end() && back->second.isArrival ? &back->second : nullptr;
}

// Depth-first over the exits. True means that this call reached the stage for the first time,
// which is how the caller tells whether it has children of its own. A null stage, a stage seen
// before and one past the depth limit all return false.
bool WorldMap::walk(StageInfo* stage, StageInfo* parent, int depth)
{
    if (!stage)
        return false;
    if (depth >= kMaxWalkDepth) {
        logWarning("world map \"" + mapName + "\": the doors lead more than " + std::to_string(kMaxWalkDepth)
            + " stages deep; the walk stops at \"" + stage->name + "\"");
        return false;
    }
    // Doors usually lead both ways, so the graph is full of cycles; a stage already counted ends
    // the recursion here and keeps the position it was first given.
    if (stage->visitCount > 0) {
        ++stage->visitCount;
        return false;
    }
    stage->visitCount = 1;
    stage->mapY = kWalkRowY;
    // Positions stay within the map's limits however long a chain of wide stages runs.
    const auto place = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, -kMaxCoordinate, kMaxCoordinate)); };
    // The children read this position, so it must be set before they are walked. A parent at 120
    // that is 20 tiles wide puts its child at 120 + 60 + 90 = 270.
    stage->mapX
        = parent ? place(int64_t(parent->mapX) + kPixelsPerTile * parent->widthTiles + kWalkChildGap) : kWalkStartX;
    bool leaf = true;
    for (auto& [key, door] : stage->doors) {
        StageInfo* child = nullptr;
        // When the arrival door is itself an exit back, the walk meets the pair again from the
        // other side. Both meetings give the same connector key, so the later connector replaces
        // the earlier one instead of doubling it.
        if (Door* arrival = arrivalFor(*stage, door, child))
            connect(door, *arrival);
        if (child && walk(child, stage, depth + 1))
            leaf = false;
    }
    // A stage that led to nothing new moves to its parent's left: with the parent at 120 and a
    // leaf 20 tiles wide, to 120 - (60 + 45) = 15. No stage was placed relative to its earlier
    // position, so nothing else has to move. The start stage has no parent and stays put.
    if (leaf && parent)
        stage->mapX = place(int64_t(parent->mapX) - (kPixelsPerTile * stage->widthTiles + kWalkLeafGap));
    return true;
}

void WorldMap::linkStageDoors(uint32_t stageKey)
{
    StageInfo* stage = findStage(stageKey);
    if (!stage)
        return;
    forEachJoinedExit(*stage, [this](Door& exit, Door& arrival) { connect(exit, arrival); });
}

// `visit` is called while the door map is being iterated, so it must not add or remove doors of
// this stage. Changing connectors, as both callers do, is fine.
void WorldMap::forEachJoinedExit(StageInfo& stage, const std::function<void(Door& exit, Door& arrival)>& visit)
{
    for (auto& [key, door] : stage.doors) {
        StageInfo* target = nullptr;
        if (Door* arrival = arrivalFor(stage, door, target))
            visit(door, *arrival);
    }
}

// --- progress and layout ----------------------------------------------------------------------

void WorldMap::updateProgress()
{
    // The bounds start inverted and are only ever widened from here, through layoutConnectors,
    // which collapses them to the origin if nothing widened them.
    minX = minY = INT32_MAX;
    maxX = maxY = 0;
    progress = {};
    for (auto& [key, held] : stageMap) {
        if (!held)
            continue;
        StageInfo& stage = *held;
        const SaveGame::LevelSaveData& record = saveGame().levelRecord(NameHash(stage.name).value);
        // Each save word packs two sets of 16 bits, and the number of set bits is the number
        // found. A collectedBits of 0x00030007 means 3 gems (low half) and 2 pearls (high half);
        // foundBits holds lore and relics the same way.
        const auto bits = [](int32_t word, int half) { return std::popcount(uint32_t(word) >> (16 * half) & 0xFFFFu); };
        const int gems = bits(record.collectedBits, 0), pearls = bits(record.collectedBits, 1);
        const int lore = bits(record.foundBits, 0), relics = bits(record.foundBits, 1);
        // A label stands for a stage of another map, so its items and its visit stay out of this
        // map's totals. It still reads the save record of the level it is named after, which
        // decides below whether it is shown.
        if (!stage.isLabel) {
            progress.gemsFound += gems;
            progress.pearlsFound += pearls;
            progress.loreFound += lore;
            progress.relicsFound += relics;
            ++progress.stageCount;
            progress.gemTotal += stage.gemCount;
            progress.pearlTotal += stage.pearlCount;
            progress.loreTotal += stage.loreCount;
            progress.relicTotal += stage.relicCount;
            if (stage.hasMetaPuzzle)
                ++progress.metaPuzzleCount;
        }
        // The solved state is not in the level record but in a named flag, "$meta_" followed by
        // the stage name.
        const bool solved = stage.hasMetaPuzzle && getNamedFlag(nullptr, "$meta_" + stage.name) != 0;
        if (solved)
            ++progress.metaPuzzlesSolved;
        if (record.isVisited() && !stage.hidden) {
            stage.shown = true;
            maxX = std::max(maxX, stage.mapX + kPixelsPerTile * stage.widthTiles);
            maxY = std::max(maxY, stage.mapY + kPixelsPerTile * stage.heightTiles);
            minX = std::min(minX, stage.mapX);
            minY = std::min(minY, stage.mapY);
            if (!stage.isLabel) {
                ++progress.visitedCount;
                stage.gemsMissing = stage.gemCount > 0 && gems < stage.gemCount;
                // One flag covers three kinds of find: pearls, the meta puzzle and relics. Each
                // counts only where the stage has some, so a stage without any is never marked.
                stage.mysteryMissing = (stage.pearlCount > 0 && pearls < stage.pearlCount)
                    || (stage.hasMetaPuzzle && !solved) || (stage.relicCount > 0 && relics < stage.relicCount);
                stage.loreMissing = stage.loreCount > 0 && lore < stage.loreCount;
            }
            // Cleared here and raised again by layoutConnectors, which therefore has to run after
            // this loop.
            stage.exitsUndiscovered = false;
        } else {
            stage.shown = false;
        }
    }
    layoutConnectors();
}

void WorldMap::stageBox(StageInfo& stage) const
{
    TextBounds text;
    // A label's box is the measured extent of its destination's title. Without a description or a
    // text for it, the box keeps its former value.
    if (stage.isLabel) {
        const WorldMapInfo* info = worldMapInfoOfLevel(stage.name);
        if (!info || !textTable().hasKey(info->destKey))
            return;
        TextStyle style = gTextStyleCentred;
        style.scale = 1.0f;
        textTable().measureByHash(&text, float(stage.mapX), float(stage.mapY + 6), info->destKey, &style);
        stage.mapRect = IntRect(int32_t(text.left), int32_t(text.top), int32_t(text.right), int32_t(text.bottom));
        return;
    }
    // A stage at (120, 30) of 20 x 12 tiles gets the box (115, 25) to (185, 101): the minimap's 60
    // x 36 pixels, 5 around it and 35 below instead of 5.
    stage.mapRect = IntRect(stage.mapX - kBoxMargin, stage.mapY - kBoxMargin,
        stage.mapX + kPixelsPerTile * stage.widthTiles + kBoxMargin,
        stage.mapY + kPixelsPerTile * stage.heightTiles + kBoxFoot);
    const uint32_t nameKey = NameHash(stage.name + " name").value;
    if (!textTable().hasKey(nameKey))
        return;
    // The minimap's middle in whole pixels.
    const int32_t middle = stage.mapX + kPixelsPerTile * stage.widthTiles / 2;
    // Only the left and right edges of this measurement are used, to widen the box for a name
    // longer than the minimap, so the height it is measured at has no effect on the box.
    textTable().measureByHash(&text, float(middle), float(stage.mapY - 18), nameKey, &gTextStyleCentred);
    stage.mapRect.x0 = std::min(stage.mapRect.x0, int32_t(text.left) - 6);
    stage.mapRect.x1 = std::max(stage.mapRect.x1, int32_t(text.right) + 6);
}

// Connectors are handled before the boxes and the bounds are only widened, never reset; a caller
// that wants them to shrink has to reset them first, as updateProgress does. The indexes come last
// because their area is taken from the finished bounds.
void WorldMap::layoutConnectors()
{
    for (auto& [key, connector] : connectorMap) {
        StageInfo* a = connector.doorA ? connector.doorA->owner : nullptr;
        StageInfo* b = connector.doorB ? connector.doorB->owner : nullptr;
        if (a && b && a->shown && b->shown) {
            connector.visible = true;
            int32_t x = 0, y = 0;
            // With the doors inside their stages, the bend is the part that can lie outside both
            // boxes, for example when its ratio is above 1000, so it has to widen the bounds
            // itself.
            if (connectorBendPoint(key, x, y)) {
                maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                minX = std::min(minX, x), minY = std::min(minY, y);
            }
        } else {
            connector.visible = false;
            // A connector with an end not shown marks both stages as having an undiscovered exit.
            // If either end is hidden it marks neither, so the notice does not give the hidden
            // stage away.
            if (a && b && !a->hidden && !b->hidden)
                a->exitsUndiscovered = b->exitsUndiscovered = true;
        }
    }
    for (auto& [key, stage] : stageMap) {
        // The editor boxes every stage, shown or not, so that a hidden one can be found through
        // the index and drawn.
        if (!stage || !(stage->shown || editor))
            continue;
        stageBox(*stage);
        maxX = std::max(maxX, stage->mapRect.x1), maxY = std::max(maxY, stage->mapRect.y1);
        minX = std::min(minX, stage->mapRect.x0), minY = std::min(minY, stage->mapRect.y0);
    }
    // Nothing shown: the bounds are the origin rather than an inverted rectangle.
    if (minX > maxX)
        minX = maxX = 0;
    if (minY > maxY)
        minY = maxY = 0;
    rebuildStageIndex();
    rebuildConnectorIndex();
}

// Neither the map's bounds nor the connector index are touched. After a move that should be
// reflected in them, call layoutConnectors instead.
void WorldMap::updateStageBounds(uint32_t stageKey)
{
    StageInfo* stage = findStage(stageKey);
    if (stage && (stage->shown || editor))
        stageBox(*stage);
    rebuildStageIndex();
}

void WorldMap::rebuildStageIndex()
{
    stagesByRect.reset(std::min(0, maxX), std::min(0, maxY), std::max(0, maxX), std::max(0, maxY));
    for (auto& [key, stage] : stageMap)
        if (stage)
            stagesByRect.insert(stage.get(), stage->mapRect);
}

IntRect WorldMap::connectorBox(const Connector& connector) const
{
    IntPoint runs[4];
    if (!connectorRuns(connector, runs))
        return {};
    IntRect box(runs[0], runs[0]);
    for (const IntPoint& p : runs)
        box.include(p.x, p.y);
    // The drawn band reaches a pixel past the line on either side, and a straight run still has an
    // area to file it by.
    return IntRect(box.x0 - 1, box.y0 - 1, box.x1 + 2, box.y1 + 2);
}

void WorldMap::rebuildConnectorIndex()
{
    connectorsByRect.reset(std::min(0, maxX), std::min(0, maxY), std::max(0, maxX), std::max(0, maxY));
    for (const auto& [key, connector] : connectorMap)
        connectorsByRect.insert(key, connectorBox(connector));
}

// --- connector geometry -----------------------------------------------------------------------

IntPoint WorldMap::doorPoint(const Door& door)
{
    // A door without an owner has no place on the map and yields the origin.
    const StageInfo* stage = door.owner;
    if (!stage)
        return {};
    return {stage->mapX + stage->imageOffsetX + kPixelsPerTile * door.col,
        stage->mapY + stage->imageOffsetY + kPixelsPerTile * door.row};
}

// Orientation 0 runs horizontally, vertically, horizontally, with the ratio placing the vertical
// run; orientation 1 swaps the axes. With doors at x 100 and 300, ratio 500 puts the middle run at
// x 200 and ratio 250 at 150. The products are made in 64 bits because a distance times a ratio
// can exceed 32.
bool WorldMap::connectorRuns(const Connector& connector, IntPoint out[4]) const
{
    if (!connector.doorA || !connector.doorB)
        return false;
    const IntPoint a = doorPoint(*connector.doorA), b = doorPoint(*connector.doorB);
    const int64_t ratio = connector.ratio;
    out[0] = a;
    out[3] = b;
    if (connector.orientation == 1) {
        const int32_t yb = int32_t(a.y + ratio * (int64_t(b.y) - a.y) / 1000);
        out[1] = {a.x, yb};
        out[2] = {b.x, yb};
        return true;
    }
    const int32_t xb = int32_t(a.x + ratio * (int64_t(b.x) - a.x) / 1000);
    out[1] = {xb, a.y};
    out[2] = {xb, b.y};
    // For any other orientation the points have been written as for 0, but the result tells the
    // caller not to use them.
    return connector.orientation == 0;
}

bool WorldMap::connectorBendPoint(uint32_t key, int32_t& x, int32_t& y) const
{
    const auto found = connectorMap.find(key);
    if (found == connectorMap.end() || !found->second.doorA || !found->second.doorB)
        return false;
    const Connector& c = found->second;
    const IntPoint a = doorPoint(*c.doorA), b = doorPoint(*c.doorB);
    if (c.orientation == 0) {
        x = int32_t(a.x + int64_t(c.ratio) * (int64_t(b.x) - a.x) / 1000);
        // Along the bend axis the ratio decides, as in connectorRuns; across it the point is
        // halfway between the doors, which is the middle of the middle run.
        y = a.y + (b.y - a.y) / 2;
        return true;
    }
    if (c.orientation == 1) {
        x = a.x + (b.x - a.x) / 2;
        y = int32_t(a.y + int64_t(c.ratio) * (int64_t(b.y) - a.y) / 1000);
        return true;
    }
    return false;
}

// The inverse of connectorBendPoint along the bend axis; the other coordinate is ignored. With
// doors at x 100 and 300, a point at x 150 gives 50 x 1000 / 200 = 250, and one at x 340 gives
// 1200, a bend beyond the second door. Bounds and connector index keep the old bend until
// layoutConnectors runs.
void WorldMap::setConnectorBend(uint32_t key, int32_t x, int32_t y)
{
    const auto found = connectorMap.find(key);
    if (found == connectorMap.end() || !found->second.doorA || !found->second.doorB)
        return;
    Connector& c = found->second;
    const IntPoint a = doorPoint(*c.doorA), b = doorPoint(*c.doorB);
    const int64_t run = c.orientation == 0 ? int64_t(b.x) - a.x : int64_t(b.y) - a.y;
    const int64_t along = c.orientation == 0 ? int64_t(x) - a.x : int64_t(y) - a.y;
    // Doors level on the bend axis leave nothing to divide by, and the ratio would have no effect,
    // so the old one is kept.
    if (run == 0 || (c.orientation != 0 && c.orientation != 1))
        return;
    // Truncation to thousandths makes long runs snap slightly: 100 pixels along a run of 3000
    // becomes ratio 33, which is drawn at 99.
    c.ratio = int32_t(along * 1000 / run);
}

void WorldMap::resetConnectorBend(uint32_t key)
{
    const auto found = connectorMap.find(key);
    if (found != connectorMap.end())
        found->second.ratio = kStraightRatio;
}

void WorldMap::straightenStageConnectors(uint32_t stageKey)
{
    StageInfo* stage = findStage(stageKey);
    if (!stage)
        return;
    // The key does not depend on the order of the two doors, so this finds the connector whichever
    // side it was made from. Only the ratio is reset; the orientation stays.
    forEachJoinedExit(*stage, [this](Door& exit, Door& arrival) { resetConnectorBend(connectorKey(exit, arrival)); });
}

// --- building stages --------------------------------------------------------------------------

WorldMap::StageInfo& WorldMap::stageByName(const std::string& stageName)
{
    if (StageInfo* stage = findStage(stageName))
        return *stage;
    return addStage(stageName);
}

void WorldMap::renderStageMinimap(const std::string& stageName, const TileMap& tiles, WorldMapMeta& meta)
{
    StageInfo* stage = findStage(stageName);
    if (!stage)
        return;
    int32_t lastCol = 0, lastRow = 0;
    tiles.usedExtent(lastCol, lastRow);
    // The extent gives the last used column and row, so the count is one more. The minimum keeps a
    // nearly empty level from shrinking to a speck.
    const int32_t w = std::max(lastCol + 1, kMinMinimapCols), h = std::max(lastRow + 1, kMinMinimapRows);
    RgbaImage picture;
    picture.width = kPixelsPerTile * w;
    picture.height = kPixelsPerTile * h;
    // Magenta marks the transparent pixels; they are written transparent straight away.
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height) * 4, 0);
    for (int32_t col = 0; col < w; ++col) {
        for (int32_t row = 0; row < h; ++row) {
            const TileCell& cell = tiles.tileAt(col, row);
            if (cell.type == 0)
                continue;
            const uint16_t image = tileImageId(cell.type, cell.image);
            if (image >= WorldMapMeta::kSwatchCount)
                continue;
            const WorldMapMeta::Swatch& swatch = meta.tileSwatch(image);
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // A swatch holds 3 x 3 colours row by row, one for each minimap pixel of the
                    // tile.
                    const uint32_t colour = swatch[size_t(j) * 3 + size_t(i)];
                    if (colour == WorldMapMeta::kMagentaRgba)
                        continue;
                    // Four bytes a pixel, row by row. In a picture 60 pixels wide, column 2, row
                    // 1, swatch pixel i = 1, j = 0 lands at (3 x 60 + 7) x 4 = 748.
                    uint8_t* p
                        = &picture.pixels[(size_t(row * 3 + j) * size_t(picture.width) + size_t(col * 3 + i)) * 4];
                    for (int c = 0; c < 4; ++c)
                        p[c] = uint8_t(colour >> (8 * c));
                }
            }
        }
    }
    // The pack keeps the picture without its transparent border; door points shift by what was cut.
    TexturePack::Trimmed trimmed = TexturePack::trim(picture);
    meta.minimapPack().addBitmap(trimmed.image, stageName);
    meta.setMinimapPackDirty(true);
    // The size is that of the untrimmed picture, so box and walk spacing do not depend on how much
    // border was cut.
    stage->widthTiles = w;
    stage->heightTiles = h;
    // If 12 pixels were cut on the left the offset is -12, and a door in column 10 lies at mapX +
    // 30 - 12 = mapX + 18, over the same spot of the trimmed picture.
    stage->imageOffsetX = -trimmed.minX;
    stage->imageOffsetY = -trimmed.minY;
}

void WorldMap::auditLevel(
    const std::string& stageName, const TileMap& tiles, std::span<const ObjectRecordView> objects, WorldMapMeta& meta)
{
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    const ObjectType doorKind = registry.typeByName("portal_door");
    const ObjectType entryKind = registry.typeByName("portal_entry");
    const ObjectType exitKind = registry.typeByName("portal_exit");
    const ObjectType gemKind = registry.typeByName("gem_holder");
    const ObjectType pearlKind = registry.typeByName("pearl_holder");
    const ObjectType evilPearlKind = registry.typeByName("pearl_holder_evil");
    const ObjectType loreKind = registry.typeByName("lore");
    const ObjectType metaKind = registry.typeByName("trigger_meta");
    const ObjectType shrineKind = registry.typeByName("portal_fast_travel");

    // The objects made below are constructed against this throwaway world; it is declared outside
    // the loop so that it outlives each of them.
    BaseWorld scratch;
    StageInfo& stage = stageByName(stageName);
    // Everything counted below starts from zero, so auditing a level again replaces the figures
    // instead of adding to them.
    stage.doors.clear();
    stage.gemCount = stage.pearlCount = stage.loreCount = 0;
    stage.hasMetaPuzzle = false;
    stage.fastTravelCol = stage.fastTravelRow = -1;
    for (const ObjectRecordView& record : objects) {
        const ObjectType kind = record.kind;
        stage.gemCount += kind == gemKind;
        // Both kinds of pearl holder count towards the same total.
        stage.pearlCount += kind == pearlKind || kind == evilPearlKind;
        stage.loreCount += kind == loreKind;
        stage.hasMetaPuzzle = stage.hasMetaPuzzle || kind == metaKind;
        if (kind == shrineKind) {
            stage.fastTravelCol = record.col;
            stage.fastTravelRow = record.row;
        }
        if (kind != doorKind && kind != entryKind && kind != exitKind)
            continue;
        // Read from its blob alone, made for a stage that is not played: whether the object would
        // load in the current save does not change where the door leads.
        const ObjectFactory factory = registry.factoryOf(kind);
        const std::shared_ptr<Objects::GameObject> object
            = factory ? factory(scratch, record.col, record.row) : nullptr;
        if (!object)
            continue;
        deserializeFields(*object, record.blob);
        const auto* door = dynamic_cast<const Objects::BaseDoor*>(object.get());
        if (!door || door->target.empty())
            continue;
        // Doors are keyed by target, so two doors of a level with the same target share one entry
        // and the later record decides its cell and flags.
        Door& entry = stage.doors[NameHash(door->target).value];
        entry.name = door->target;
        entry.col = record.col;
        entry.row = record.row;
        entry.targetLevel = targetLevelName(door->target);
        entry.targetEntry = targetEntryName(door->target);
        // A portal_door works both ways, a portal_entry only lets the player arrive and a
        // portal_exit only lets the player leave. The walk follows exits, and a connector needs an
        // arrival at the far end.
        entry.isArrival = kind == doorKind || kind == entryKind;
        entry.isExit = kind == doorKind || kind == exitKind;
        entry.owner = &stage;
    }
    renderStageMinimap(stageName, tiles, meta);
}

bool WorldMap::auditLevelBytes(
    const std::string& stageName, std::span<const uint8_t> level, const std::string& source, WorldMapMeta& meta)
{
    const std::optional<LevelLayout> layout = readLevelLayout(level, source);
    if (!layout)
        return false;
    TileMap tiles;
    if (!tiles.load(level, layout->tileOffset, TileMap::OnLoad::Skip)) {
        logWarning(source + ": the tiles do not read; the stage is not audited");
        return false;
    }
    std::vector<ObjectRecordView> records;
    // A level without an objects chunk is still audited, with no records: it ends up with a
    // minimap but no doors or items.
    if (layout->chunk)
        records = placeableRecords(layout->chunk->records, tiles.width(), tiles.height(), source);
    auditLevel(stageName, tiles, records, meta);
    return true;
}

bool WorldMap::buildFromLevels(WorldMapMeta& meta, const LevelReader& readLevel)
{
    const WorldMapInfo* info = currentInfo();
    if (!info) {
        logWarning("world map \"" + mapName + "\": no description names it; nothing is built");
        return false;
    }
    for (const std::string& level : info->levels) {
        const std::optional<Bytes> bytes = readLevel(level);
        if (!bytes) {
            logWarning("world map \"" + mapName + "\": level \"" + level + "\" cannot be read; it is left out");
            continue;
        }
        // The result is dropped on purpose of the loop's flow: a level that does not read leaves
        // its stage as it was and the remaining levels are still audited.
        auditLevelBytes(level, *bytes, level, meta);
    }
    // Doors into another map's levels lead to a label standing for that map.
    std::vector<std::pair<std::string, const Door*>> outward;
    // The doors are collected first because adding labels inserts into the map being iterated. The
    // collected pointers survive those insertions, since std::map never moves its elements.
    for (const auto& [key, stage] : stageMap)
        for (const auto& [doorKey, door] : stage->doors)
            if (door.isExit && !stage->isLabel && !listsLevel(door.targetLevel) && !door.targetLevel.empty()
                && meta.mapKeyOfLevel(NameHash(door.targetLevel).value) != 0)
                outward.emplace_back(stage->name, &door);
    for (const auto& [source, door] : outward)
        addPlaceholderStageDoor(source, door->targetLevel, door->targetEntry);
    // The labels must exist by now, or the walk would find no target for the doors that lead to
    // them. The layout follows the walk for the same reason as in `load`, and the save is not
    // consulted: layoutConnectors is called directly rather than through updateProgress.
    walkFrom(info->graphCenter);
    loadLayout();
    layoutConnectors();
    return true;
}

void WorldMap::addPlaceholderStageDoor(
    const std::string& source, const std::string& destination, const std::string& entry)
{
    StageInfo& label = stageByName(destination);
    label.isLabel = true;
    label.widthTiles = kLabelCols;
    label.heightTiles = kLabelRows;
    label.imageOffsetX = label.imageOffsetY = 0;
    // The door is named exactly as backName would ask for it, so the walk joins it to the exit it
    // was made for. An exit of "cave" to "lake?2" gives the label "lake" a door "cave?2". Further
    // exits to "lake" add their doors to the same label.
    const std::string doorName = entry.empty() ? source : source + "?" + entry;
    Door& door = label.doors[NameHash(doorName).value];
    door.name = doorName;
    door.targetLevel = source;
    door.targetEntry = entry;
    door.col = door.row = 0;
    door.owner = &label;
    // Being an arrival lets the source's exit connect to it; being an exit lets the walk lead from
    // the label back to the source.
    door.isArrival = door.isExit = true;
}

// --- pin, view and descriptions ---------------------------------------------------------------

void WorldMap::setPlayerPin(std::string_view stageName, int32_t col, int32_t row)
{
    const StageInfo* stage = findStage(stageName);
    if (!stage || stage->isLabel) {
        playerPin.pinX = playerPin.pinY = 0;
        return;
    }
    // The image offset is included, as in doorPoint, so the pin sits 8 left of and 12 above the
    // point a door in that cell would have. With mapX 120, offset -6 and column 10, pinX is 120 -
    // 6 + 30 - 8 = 136.
    playerPin.pinX = stage->mapX + stage->imageOffsetX + kPixelsPerTile * col - 8;
    playerPin.pinY = stage->mapY + stage->imageOffsetY + kPixelsPerTile * row - 12;
}

void WorldMap::setViewToStageCell(std::string_view stageName, int32_t col, int32_t row)
{
    const StageInfo* stage = findStage(stageName);
    viewOriginPoint = stage ? IntPoint(stage->mapX + kPixelsPerTile * col - 8, stage->mapY + kPixelsPerTile * row - 12)
                            : IntPoint();
}

void WorldMap::bindMeta()
{
    // The key changes only when a description of that name exists, so a failed lookup keeps the
    // earlier binding.
    if (const WorldMapMeta* meta = worldMapMeta(); meta && meta->infoByKey(NameHash(mapName).value))
        boundKey = NameHash(mapName).value;
}

void WorldMap::selectNextMap() { selectMap(true); }

void WorldMap::selectPreviousMap() { selectMap(false); }

// Steps from the bound key, so a map bound to no description stays where it is, and with a single
// description the step comes back to it. Name and key change but the stages held do not; they
// remain those of the former map until something loads or clears them.
void WorldMap::selectMap(bool next)
{
    const WorldMapMeta* meta = worldMapMeta();
    if (!meta)
        return;
    const auto& maps = meta->maps();
    auto found = maps.find(boundKey);
    if (found == maps.end())
        return;
    if (next) {
        if (++found == maps.end())
            found = maps.begin();
    } else {
        // Stepping back from the first entry goes through end(), whose predecessor is the last
        // entry. The map cannot be empty here, because boundKey was found in it.
        if (found == maps.begin())
            found = maps.end();
        --found;
    }
    mapName = found->second.fileName;
    boundKey = found->first;
    bindMeta();
}

const WorldMapInfo* WorldMap::currentInfo() const
{
    const WorldMapMeta* meta = worldMapMeta();
    return meta ? meta->infoByKey(boundKey) : nullptr;
}

// Without a description the answer is false for every level.
bool WorldMap::listsLevel(std::string_view levelName) const
{
    const WorldMapInfo* info = currentInfo();
    return info && std::find(info->levels.begin(), info->levels.end(), levelName) != info->levels.end();
}
