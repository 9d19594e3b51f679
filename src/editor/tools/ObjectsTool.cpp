// The "Objects" page: with nothing focused a left click places the tool window's object kind (its
// dialog first when the kind has properties); the right button picks the shown objects under the
// pointer, cycling through those stacked on one cell; the focused object is dragged to another
// cell, and its keys delete (Delete), configure (E), clone (Q) and move it in the draw order
// ("," and ".", with Shift to the first or last place).
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"

#include <wx/defs.h>

#include <algorithm>

namespace {

bool pressed(int code) { return rawInput().wasKeyPressed(code); }

class ObjectsTool final : public EditorTool
{
public:
    void frame(MapEditor& editor, const EditorFrame& input) override
    {
        const int32_t col = editor.mouseCell[0];
        const int32_t row = editor.mouseCell[1];
        if (!editor.focus.object) {
            if (input.leftPressed)
                place(editor, input.tools.placingType);
            if (input.rightPressed)
                editor.pickObjectAt(col, row);
        } else if (input.widgetHit) {
            // The widget took the press; a press that took the object itself drags it.
            if (input.widgetGrab)
                startDrag(editor);
            else if (input.rightPressed)
                editor.pickObjectAt(col, row);
        } else if (input.leftPressed) {
            // A press beside the focused object neither places nor unfocuses.
            if (input.widgetGrab || editor.focus.object->occupies(col, row))
                startDrag(editor);
        } else if (input.rightPressed) {
            editor.pickObjectAt(col, row);
        }
        if (editor.focus.object)
            focusedKeys(editor, input);
    }

    // The focused object follows the pointer, keeping the cell it was taken by under it, and stays
    // inside the map.
    void drag(MapEditor& editor, const EditorFrame& input) override
    {
        if (!input.leftHeld || !editor.focus.object) {
            editor.dragging = 0;
            return;
        }
        const TileMap& map = editor.tiles();
        const auto inside = [](int64_t v, int32_t size) { return int32_t(std::clamp<int64_t>(v, 0, size - 1)); };
        const int32_t col = inside(int64_t(editor.mouseCell[0]) - editor.dragOffset[0], map.width());
        const int32_t row = inside(int64_t(editor.mouseCell[1]) - editor.dragOffset[1], map.height());
        Objects::GameObject& object = *editor.focus.object;
        object.setCell(col, row);
        object.prevCol = col;
        object.prevRow = row;
    }

private:
    // A new object of the kind from the palette at the pointer's cell; a cancelled dialog or a
    // refused object adds nothing and records no step.
    static void place(MapEditor& editor, int32_t kind)
    {
        const int32_t col = editor.mouseCell[0];
        const int32_t row = editor.mouseCell[1];
        std::shared_ptr<Objects::GameObject> made;
        const int32_t result
            = ObjectTypeRegistry::instance().createInEditor(editor, col, row, kind, made, editor.toolWindow());
        // A properties dialog took the pointer: the button's release went to it, not to the game
        // window, which would otherwise take the button as held and miss the next press.
        if (gMouse)
            gMouse->releaseAll();
        if (result == ObjectTypeRegistry::kEditorDone) {
            editor.pushUndoState();
            made->buildVisuals();
            editor.objects().insert(kind, std::move(made));
        }
        editor.lastPaint = {col, row, 0};
    }

    static void startDrag(MapEditor& editor)
    {
        editor.pushUndoState();
        editor.dragging = 1;
        editor.dragOffset
            = {editor.mouseCell[0] - editor.focus.object->col, editor.mouseCell[1] - editor.focus.object->row};
    }

    static void focusedKeys(MapEditor& editor, const EditorFrame& input)
    {
        if (pressed(WXK_DELETE))
            editor.deleteFocused();
        else if (pressed('E'))
            editor.configureObject();
        else if (pressed('Q'))
            editor.cloneObject(editor.mouseCell[0], editor.mouseCell[1]);
        else if (pressed(','))
            moveInList(editor, false, input.shift);
        else if (pressed('.'))
            moveInList(editor, true, input.shift);
    }

    // Swaps the focused object with its neighbour before or after it, or with the first or last
    // object; nothing when it is already at that end.
    static void moveInList(MapEditor& editor, bool later, bool toEnd)
    {
        WorldObjects& objects = editor.objects();
        const auto& list = objects.list();
        const auto at = std::find_if(
            list.begin(), list.end(), [&](const ObjectEntry& entry) { return entry.object == editor.focus.object; });
        if (at == list.end())
            return;
        const auto place = size_t(at - list.begin());
        const size_t last = list.size() - 1;
        if (later ? place == last : place == 0)
            return;
        const size_t other = later ? (toEnd ? last : place + 1) : (toEnd ? 0 : place - 1);
        objects.swapEntries(place, other);
    }
};

const EditorToolRegistration registrationObjectsTool(
    EditorToolChoices::kObjectsPage, [] { return std::make_unique<ObjectsTool>(); });

} // namespace
