// The "Region" page: a rectangle of cells drawn with the left button, then copied (Ctrl+C), cut
// (Ctrl+X), pasted into (Ctrl+V), mirrored (Ctrl+H) or erased (Delete), and moved by dragging it:
// the region floats over the map until a click outside puts it down.
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"
#include "input/RawInputState.h"

#include <wx/defs.h>

#include <algorithm>

namespace {

using RegionState = MapEditor::RegionState;

bool pressed(int code) { return rawInput().wasKeyPressed(code); }

// The pointer's cell kept to the map's cells (the pointer may leave the window while a button is
// held).
void cellInsideMap(const MapEditor& editor, int32_t& col, int32_t& row)
{
    col = std::clamp(editor.mouseCell[0], 0, std::max(editor.tiles().width() - 1, 0));
    row = std::clamp(editor.mouseCell[1], 0, std::max(editor.tiles().height() - 1, 0));
}

bool insideRegion(const MapEditor& editor)
{
    const MapEditor::Region& r = editor.region;
    const int32_t col = editor.mouseCell[0];
    const int32_t row = editor.mouseCell[1];
    return col >= std::min(r.x0, r.x1) && col <= std::max(r.x0, r.x1) && row >= std::min(r.y0, r.y1)
        && row <= std::max(r.y0, r.y1);
}

// The region taken by the mouse at the pointer's cell: the move waits until the pointer leaves it.
void grab(MapEditor& editor)
{
    editor.grabOffset = {editor.mouseCell[0] - editor.region.x0, editor.mouseCell[1] - editor.region.y0};
    editor.dragging = 1;
    editor.lastPaint = {editor.mouseCell[0], editor.mouseCell[1], 0};
}

class RegionTool final : public EditorTool
{
public:
    void frame(MapEditor& editor, const EditorFrame& input) override
    {
        switch (editor.regionState) {
        case RegionState::None:
            if (input.leftHeld) {
                int32_t col = 0;
                int32_t row = 0;
                cellInsideMap(editor, col, row);
                editor.region = {col, col, row, row};
                editor.regionState = RegionState::Sizing;
            }
            break;
        case RegionState::Sizing:
            cellInsideMap(editor, editor.region.x1, editor.region.y1);
            if (!input.leftHeld) {
                editor.region
                    = {std::min(editor.region.x0, editor.region.x1), std::max(editor.region.x0, editor.region.x1),
                        std::min(editor.region.y0, editor.region.y1), std::max(editor.region.y0, editor.region.y1)};
                editor.regionState = RegionState::Selected;
            }
            break;
        case RegionState::Selected:
        case RegionState::Grabbed:
            selectedKeys(editor, input);
            if (input.leftPressed && insideRegion(editor)) {
                grab(editor);
                editor.regionState = RegionState::Grabbed;
            } else if (input.leftPressed || input.rightPressed) {
                editor.dragging = 0;
                editor.regionState = RegionState::None;
            }
            break;
        case RegionState::Floating:
            // No key works while the region floats.
            if (input.leftPressed && insideRegion(editor))
                grab(editor);
            else if (input.leftPressed)
                editor.commitFloatingRegion();
            break;
        }
    }

    void drag(MapEditor& editor, const EditorFrame& input) override
    {
        if (!input.leftHeld) {
            // A grab let go before the pointer left its cell moved nothing and lifted nothing: the
            // region stays selected where it is.
            editor.regionState
                = editor.regionState == RegionState::Grabbed ? RegionState::Selected : RegionState::Floating;
            editor.dragging = 0;
            return;
        }
        if (editor.mouseCell[0] == editor.lastPaint.col && editor.mouseCell[1] == editor.lastPaint.row)
            return;
        editor.floatRegionTo(editor.mouseCell[0] - editor.grabOffset[0], editor.mouseCell[1] - editor.grabOffset[1]);
        editor.lastPaint = {editor.mouseCell[0], editor.mouseCell[1], 0};
    }

private:
    static void selectedKeys(MapEditor& editor, const EditorFrame& input)
    {
        if (input.ctrl) {
            if (pressed('C')) {
                editor.copyToClipboard();
            } else if (pressed('X')) {
                editor.pushUndoState();
                editor.copyToClipboard();
                editor.eraseRegion();
            } else if (pressed('V')) {
                editor.pasteIntoRegion();
            } else if (pressed('H')) {
                editor.flipSelectionHorizontally();
            }
        } else if (pressed(WXK_DELETE)) {
            editor.pushUndoState();
            editor.eraseRegion();
        }
    }
};

const EditorToolRegistration registration(
    EditorToolChoices::kRegionPage, [] { return std::make_unique<RegionTool>(); });

} // namespace
