/*
 * Keeps one factory and at most one live tool per page, making the tool when toolFor first needs
 * it.
 */
#include "editor/EditorTool.h"

#include "core/FatalError.h"
#include "editor/MapEditor.h"

#include <string>

void EditorTool::drag(MapEditor& editor, const EditorFrame& input)
{
    (void)input;
    editor.dragging = 0;
}

EditorToolRegistry& EditorToolRegistry::instance()
{
    // Built on the first call, so static initialisers in other files can register in any order.
    static EditorToolRegistry registry;
    return registry;
}

void EditorToolRegistry::add(int page, Factory factory)
{
    if (page < 0 || page >= kPageCount)
        fatalError("an editor tool registered for page " + std::to_string(page));
    factories[size_t(page)] = std::move(factory);
    // Destroys a tool the earlier factory made, so pointers toolFor gave out for this page end
    // here.
    made[size_t(page)].reset();
}

EditorTool* EditorToolRegistry::toolFor(int page)
{
    if (!hasTool(page))
        return nullptr;
    std::unique_ptr<EditorTool>& tool = made[size_t(page)];
    if (!tool)
        tool = factories[size_t(page)]();
    return tool.get();
}

bool EditorToolRegistry::hasTool(int page) const
{
    return page >= 0 && page < kPageCount && factories[size_t(page)] != nullptr;
}
