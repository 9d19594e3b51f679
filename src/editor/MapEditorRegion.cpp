// The map editor's region: copying a block of cells with its objects into a clip, pasting and
// stamping clips, erasing and mirroring the region, moving it over the map through the undo
// history, and drawing its outline.
#include "core/Log.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "ui/HudDrawing.h"

#include <algorithm>

namespace {

constexpr int32_t kMapEditorRegionCell = 32;
// Outlines are drawn in 8-pixel box cells, four to a map cell.
constexpr int32_t kBoxCell = 8;
constexpr int32_t kMapEditorRegionBoxCellsPerCell = kMapEditorRegionCell / kBoxCell;
constexpr uint32_t kRegionColour = 0x80ffff00u;
constexpr uint32_t kFloatingRegionColour = 0x80ff0000u;
constexpr uint32_t kRegionObjectColour = 0x602020ffu;
constexpr uint32_t kFloatingObjectColour = 0x6020ff20u;
// Half the 640 x 360 view, and a margin beyond it in which a cut box's edge is never seen.
constexpr int32_t kViewHalfWidth = 320;
constexpr int32_t kViewHalfHeight = 180;
constexpr int32_t kOffViewMargin = 16;

constexpr const char* kClipboardEmpty = "The clipboard is empty";
constexpr const char* kObjectsNotPasted = "One or more objects could not be pasted because they were invalid";

} // namespace

bool MapEditor::normaliseRegion()
{
    if (region.x0 > region.x1)
        std::swap(region.x0, region.x1);
    if (region.y0 > region.y1)
        std::swap(region.y0, region.y1);
    // A region selected before the map was cropped or resized may reach past it.
    region.x0 = std::max(region.x0, 0);
    region.y0 = std::max(region.y0, 0);
    region.x1 = std::min(region.x1, tileMap.width() - 1);
    region.y1 = std::min(region.y1, tileMap.height() - 1);
    return region.x0 <= region.x1 && region.y0 <= region.y1;
}

ObjectIndex::PayloadSet MapEditor::objectsInRegion()
{
    // What this frame's edits added, moved or removed is filed before the question.
    objectPart.refreshIndex();
    ObjectIndex::PayloadSet found = shownObjectsIn(region.x0, region.y0, region.x1, region.y1);
    std::erase_if(found, [](const ObjectIndexEntry& entry) { return entry.second.second->isRemoved(); });
    return found;
}

void MapEditor::copySelection(TileClip& clip)
{
    if (!normaliseRegion())
        return;
    const int32_t width = region.x1 - region.x0 + 1;
    const int32_t height = region.y1 - region.y0 + 1;
    clip.tiles.resize(width, height);
    clip.tiles.copyRegionFrom(tileMap, region.x0, region.y0, width, height, 0, 0);
    clip.objects.clear();
    for (const ObjectIndexEntry& entry : objectsInRegion()) {
        EditorObjectRecord record = makeObjectRecord(ObjectType(entry.second.first), *entry.second.second);
        record.col -= region.x0;
        record.row -= region.y0;
        clip.objects.push_back(std::move(record));
    }
    clip.filled = 1;
}

void MapEditor::copyToClipboard()
{
    copySelection(clipboard);
    regionState = RegionState::None;
    dragging = 0;
}

void MapEditor::eraseRegion()
{
    if (!normaliseRegion())
        return;
    for (const ObjectIndexEntry& entry : objectsInRegion()) {
        entry.second.second->remove();
        // The focus goes with its object: nothing edits an object that left the map.
        if (entry.second.second == focus.object)
            clearFocus();
    }
    objectPart.dropRemoved();
    for (int32_t row = region.y0; row <= region.y1; ++row) {
        for (int32_t col = region.x0; col <= region.x1; ++col) {
            tileMap.clearTile(col, row);
            tileMap.setBackTile(col, row, 0);
        }
    }
}

void MapEditor::pasteClipboard(TileClip& clip)
{
    if (clip.filled != 1) {
        reportError(kClipboardEmpty, true);
        return;
    }
    if (!normaliseRegion())
        return;
    stampClip(clip, region.x0, region.y0, std::min(clip.tiles.width(), region.x1 - region.x0 + 1),
        std::min(clip.tiles.height(), region.y1 - region.y0 + 1));
}

void MapEditor::pasteIntoRegion()
{
    pushUndoState();
    pasteClipboard(clipboard);
}

void MapEditor::stampClip(TileClip& clip, int32_t col, int32_t row, int32_t width, int32_t height)
{
    width = std::min(width, clip.tiles.width());
    height = std::min(height, clip.tiles.height());
    if (width > 0 && height > 0)
        tileMap.copyRegionFrom(clip.tiles, 0, 0, width, height, col, row);
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    size_t skipped = 0;
    for (const EditorObjectRecord& record : clip.objects) {
        const int64_t atCol = int64_t(col) + record.col;
        const int64_t atRow = int64_t(row) + record.row;
        const bool inside = record.col >= 0 && record.col < width && record.row >= 0 && record.row < height
            && atCol < tileMap.width() && atRow < tileMap.height() && atCol >= 0 && atRow >= 0;
        std::shared_ptr<Objects::GameObject> object;
        if (!inside
            || !registry.createFromProperties(
                *this, record.kind, int32_t(atCol), int32_t(atRow), record.blob, object, false)) {
            ++skipped;
            continue;
        }
        object->buildVisuals();
        objectPart.insert(record.kind, std::move(object));
    }
    if (skipped > 0) {
        logWarning(std::to_string(skipped) + " objects of the clip were not pasted at (" + std::to_string(col) + ", "
            + std::to_string(row) + "): outside the pasted cells or the map, or refused there");
        if (MapToolWin* window = toolWindow())
            window->setStatus(kObjectsNotPasted);
    }
}

void MapEditor::flipSelectionHorizontally()
{
    pushUndoState();
    if (!normaliseRegion())
        return;
    const int32_t width = region.x1 - region.x0 + 1;
    const int32_t height = region.y1 - region.y0 + 1;
    TileMap cells;
    cells.resize(width, height);
    cells.copyRegionFrom(tileMap, region.x0, region.y0, width, height, 0, 0);
    tileMap.copyRegionMirroredFrom(cells, 0, 0, width, height, region.x0, region.y0);
    // Hidden objects move too: the mirror is of the map, not of what the view shows.
    for (const ObjectEntry& entry : objectPart.list()) {
        Objects::GameObject& object = *entry.object;
        if (object.col < region.x0 || object.col > region.x1 || object.row < region.y0 || object.row > region.y1)
            continue;
        const int32_t mirrored = region.x0 + (region.x1 - object.col);
        object.setCol(mirrored);
        object.prevCol = mirrored;
    }
}

void MapEditor::floatRegionTo(int32_t col, int32_t row)
{
    if (!normaliseRegion())
        return;
    // The first move lifts the region; so does a move after another edit buried the lift's step
    // (the region then lies in the map where it was left, and is lifted from there).
    if (regionState == RegionState::Grabbed || liftSerial == 0 || undoHistory.newestUndoSerial() != liftSerial) {
        pushUndoState();
        copySelection(floatClip);
        eraseRegion();
        pushUndoState();
        liftSerial = undoHistory.newestUndoSerial();
        regionState = RegionState::Floating;
    } else {
        revertToSnapshot();
    }
    const int32_t width = region.x1 - region.x0 + 1;
    const int32_t height = region.y1 - region.y0 + 1;
    region.x0 = std::clamp(col, 0, std::max(tileMap.width() - width, 0));
    region.y0 = std::clamp(row, 0, std::max(tileMap.height() - height, 0));
    region.x1 = region.x0 + width - 1;
    region.y1 = region.y0 + height - 1;
    pasteClipboard(floatClip);
}

void MapEditor::commitFloatingRegion()
{
    // The step of the emptied map goes; the one before the lift stays as the move's step. When
    // another edit took a step since, the lift's step is no longer the newest and stays too.
    if (liftSerial != 0 && undoHistory.newestUndoSerial() == liftSerial)
        (void)undoHistory.dropNewestUndo();
    liftSerial = 0;
    dragging = 0;
    regionState = RegionState::None;
}

void MapEditor::drawRegionOutlines()
{
    if (regionState == RegionState::None)
        return;
    const bool floating = regionState == RegionState::Floating;
    const int32_t x0 = std::min(region.x0, region.x1);
    const int32_t x1 = std::max(region.x0, region.x1);
    const int32_t y0 = std::min(region.y0, region.y1);
    const int32_t y1 = std::max(region.y0, region.y1);
    // A tall region would be thousands of box cells: only what the view can show is drawn, cut a
    // margin beyond the view so that no cut edge is ever seen.
    const int64_t left = int64_t(viewCentre[0]) - kViewHalfWidth - kOffViewMargin;
    const int64_t top = int64_t(viewCentre[1]) - kViewHalfHeight - kOffViewMargin;
    const int64_t right = int64_t(viewCentre[0]) + kViewHalfWidth + kOffViewMargin;
    const int64_t bottom = int64_t(viewCentre[1]) + kViewHalfHeight + kOffViewMargin;
    const auto box = [&](int64_t x, int64_t y, int64_t wCells, int64_t hCells, uint32_t fill, uint32_t border) {
        if (wCells <= 0 || hCells <= 0)
            return;
        int64_t endX = x + wCells * kBoxCell;
        int64_t endY = y + hCells * kBoxCell;
        if (endX < left || x > right || endY < top || y > bottom)
            return;
        const auto skip = [](int64_t from, int64_t to) { return to > from ? (to - from) / kBoxCell : 0; };
        x += skip(x, left) * kBoxCell;
        y += skip(y, top) * kBoxCell;
        endX -= skip(right, endX) * kBoxCell;
        endY -= skip(bottom, endY) * kBoxCell;
        drawBorderedBox(int(x), int(y), int((endX - x) / kBoxCell), int((endY - y) / kBoxCell), fill, border);
    };
    const uint32_t colour = floating ? kFloatingRegionColour : kRegionColour;
    box(int64_t(x0) * kMapEditorRegionCell, int64_t(y0) * kMapEditorRegionCell,
        (int64_t(x1) - x0 + 1) * kMapEditorRegionBoxCellsPerCell,
        (int64_t(y1) - y0 + 1) * kMapEditorRegionBoxCellsPerCell, colour, colour);
    const uint32_t objectColour = floating ? kFloatingObjectColour : kRegionObjectColour;
    for (const ObjectIndexEntry& entry : objectsInRegion()) {
        Objects::GameObject& object = *entry.second.second;
        int32_t width = 0;
        int32_t height = 0;
        object.getSize(width, height);
        box(int64_t(object.col) * kMapEditorRegionCell, int64_t(object.row) * kMapEditorRegionCell,
            int64_t(width) * kMapEditorRegionBoxCellsPerCell, int64_t(height) * kMapEditorRegionBoxCellsPerCell, 0,
            objectColour);
    }
}
