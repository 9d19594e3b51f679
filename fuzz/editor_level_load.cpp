// A level file from arbitrary bytes, opened in the level editor: whatever the bytes, the editor
// either refuses them and keeps its map, or takes them; what it took saves to a level that opens
// again and saves to the same bytes.
#include "editor/MapEditor.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const Bytes level(data, data + size);
    MapEditor editor;
    editor.newLevel();
    const Bytes fresh = editor.levelBytes();
    if (!editor.loadLevelBytes(level, "fuzz")) {
        if (editor.levelBytes() != fresh)
            std::abort();
        return 0;
    }
    const Bytes saved = editor.levelBytes();
    MapEditor again;
    if (!again.loadLevelBytes(saved, "fuzz saved") || again.levelBytes() != saved)
        std::abort();
    return 0;
}
