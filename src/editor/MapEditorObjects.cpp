// The map editor's objects as the designer sees them: the view filter over the object index, the
// right-click pick and its cycling, the focused object's outline, deleting, configuring and
// cloning the focused object, and the errors told to the designer.
#include "core/Serializable.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "objects/GameObject.h"
#include "objects/GameObjectEditorWidget.h"
#include "objects/ObjectTypeRegistry.h"
#include "ui/HudDrawing.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kCell = 32;
// drawBorderedBox measures in 8-pixel box cells: four to a map cell.
constexpr int32_t kBoxCellsPerCell = 4;
constexpr uint32_t kFocusBorder = 0x50808020u;
constexpr const char* kErrorCaption = "Error";
constexpr const char* kCloneRefused = "Clone failed- Cloned object would not have been valid";

} // namespace

bool MapEditor::isShown(ObjectType kind) const
{
    if (kind >= 0 && size_t(kind) < kindShown.size())
        return kindShown[size_t(kind)];
    // A kind outside the table is in no category.
    return shownCategories.empty() || shownMode != EditorToolChoices::kShowOnlyMode;
}

ObjectIndex::PayloadSet MapEditor::shownObjectsIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    // One past the larger corner, without wrapping at the end of the range.
    const auto past
        = [](int32_t a, int32_t b) { return int32_t(std::min<int64_t>(int64_t(std::max(a, b)) + 1, INT32_MAX)); };
    ObjectIndex::PayloadSet found;
    objects().index().collectInRect(IntRect(std::min(x0, x1), std::min(y0, y1), past(x0, x1), past(y0, y1)), found);
    std::erase_if(found, [this](const ObjectIndexEntry& entry) { return !isShown(ObjectType(entry.second.first)); });
    return found;
}

void MapEditor::refreshObjectView(const EditorToolChoices& choices, const IntRect& near)
{
    // The index is kept, not rebuilt: only what joined, left or moved since the last frame is
    // filed again. It holds every object; the filter is applied to what is taken from it, which
    // shows, picks and copies what an index of the shown objects alone would.
    if (objectPart.removalPending())
        objectPart.dropRemoved();
    objectPart.refreshIndex();
    if (choices.activeCategories != shownCategories || choices.filterMode != shownMode || kindShown.empty()) {
        shownCategories = choices.activeCategories;
        shownMode = choices.filterMode;
        kindShown.assign(size_t(kObjectTypeCount), true);
        for (ObjectType kind = 0; kind < kObjectTypeCount && !shownCategories.empty(); ++kind) {
            const bool listed = std::any_of(shownCategories.begin(), shownCategories.end(), [&](int category) {
                return category >= 0 && size_t(category) < kCategoryCount
                    && objectCategories[size_t(category)].contains(kind);
            });
            kindShown[size_t(kind)] = shownMode == EditorToolChoices::kShowOnlyMode ? listed : !listed;
        }
    }
    if (!shownCategories.empty() && focus.object && !isShown(focus.type))
        clearFocus();

    // Every shown item of the leaves near the view, put in list order, each once (an object filed
    // in two leaves comes twice): by key alone, since every element of the list has a key of its
    // own. Most frames that is what `visible` already holds, and it is kept.
    nearLeaves.clear();
    objectPart.index().leavesInRect(near, nearLeaves);
    nearEntries.clear();
    for (const ObjectIndex* leaf : nearLeaves) {
        for (const auto& item : leaf->items()) {
            if (isShown(ObjectType(item.payload.second.first)))
                nearEntries.emplace_back(item.payload.first, &item.payload);
        }
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(nearEntries.begin(), nearEntries.end(), byKey);
    nearEntries.erase(std::unique(nearEntries.begin(), nearEntries.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
        nearEntries.end());
    const bool same = std::equal(visible.begin(), visible.end(), nearEntries.begin(), nearEntries.end(),
        [](const ObjectIndexEntry& kept, const auto& now) { return kept == *now.second; });
    if (!same) {
        visible.clear();
        for (const auto& entry : nearEntries)
            visible.insert(visible.end(), *entry.second);
    }
    chooseDrawnObjects();
}

void MapEditor::chooseDrawnObjects()
{
    // Objects piled on one cell hide one another: only the last kDrawnPerCell of each cell in list
    // order, those drawn on top, are drawn, so that a pile of thousands costs what its top does.
    // Picking still reaches every object of the pile.
    drawn.clear();
    if (visible.size() <= kDrawnPerCell) {
        for (const ObjectIndexEntry& entry : visible)
            drawn.push_back(entry.second.second.get());
        return;
    }
    pileCounts.clear();
    for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry) {
        Objects::GameObject* object = entry->second.second.get();
        const uint64_t cell = uint64_t(uint32_t(object->col)) << 32 | uint32_t(object->row);
        if (++pileCounts[cell] <= kDrawnPerCell)
            drawn.push_back(object);
    }
    std::reverse(drawn.begin(), drawn.end());
}

void MapEditor::pickObjectAt(int32_t col, int32_t row)
{
    if (pickCell == std::array<int32_t, 2> {col, row} && !underCursor.empty()) {
        cyclePos = cyclePos + 1 < underCursor.size() ? cyclePos + 1 : 0;
        focusObject(underCursor[cyclePos]);
        return;
    }
    pickCell = {col, row};
    underCursor.clear();
    for (const ObjectIndexEntry& entry : visible) {
        if (entry.second.second->occupies(col, row))
            underCursor.push_back({ObjectType(entry.second.first), entry.second.second});
    }
    cyclePos = 0;
    if (underCursor.empty())
        clearFocus();
    else
        focusObject(underCursor.front());
}

void MapEditor::drawFocusOutline() const
{
    if (!focus.object || (widget && widget->claimsMouse()))
        return;
    Objects::GameObject& object = *focus.object;
    int32_t width = 1;
    int32_t height = 1;
    object.getSize(width, height);
    drawBorderedBox(
        object.col * kCell, object.row * kCell, width * kBoxCellsPerCell, height * kBoxCellsPerCell, 0, kFocusBorder);
}

void MapEditor::deleteFocused()
{
    if (!focus.object)
        return;
    pushUndoState();
    focus.object->remove();
    clearFocus();
}

void MapEditor::configureObject()
{
    if (!focus.object)
        return;
    pushUndoState();
    std::shared_ptr<Objects::GameObject> object = focus.object;
    (void)ObjectTypeRegistry::instance().editInEditor(focus.type, object, toolWindow());
    object->buildVisuals();
}

void MapEditor::cloneObject(int32_t col, int32_t row)
{
    if (!focus.object)
        return;
    Bytes blob;
    serializeFields(blob, *focus.object);
    std::shared_ptr<Objects::GameObject> copy;
    if (!ObjectTypeRegistry::instance().createFromProperties(*this, focus.type, col, row, blob, copy, true)) {
        reportError(kCloneRefused, true);
        return;
    }
    pushUndoState();
    copy->buildVisuals();
    objectPart.insert(focus.type, std::move(copy));
}

void MapEditor::reportError(const std::string& text, bool box)
{
    if (box)
        Current<EditorPrompts>::get().showError(text, kErrorCaption);
    reportProblem(text);
}
