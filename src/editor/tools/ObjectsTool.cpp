// The "Objects" page: the right button picks the shown objects under the pointer, cycling through
// those stacked on one cell.
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"

namespace {

class ObjectsTool final : public EditorTool
{
public:
    void frame(MapEditor& editor, const EditorFrame& input) override
    {
        if (input.rightPressed)
            editor.pickObjectAt(editor.mouseCell[0], editor.mouseCell[1]);
    }
};

const EditorToolRegistration registration(
    EditorToolChoices::kObjectsPage, [] { return std::make_unique<ObjectsTool>(); });

} // namespace
