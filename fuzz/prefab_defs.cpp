// One prefab definition text from arbitrary bytes, read as each of the three kinds, then every
// prefab it named looked up. Any text must neither crash nor grow a list past its bound.
#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"
#include "world/PrefabDefs.h"

#include <wx/log.h>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static const bool sheet = [] {
        SpriteSheet& prefab = getSpriteRegistry().getOrCreateSheet("prefab");
        prefab.setSize(64, 64);
        prefab.addEntry(NameHash("a").value, {0, 0, 16, 8});
        return true;
    }();
    (void)sheet;
    loadPrefabDefsFrom("/nonexistent-prefabs");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    addPrefabDefsFromText(PrefabKind::Column, text, "fuzz.json");
    addPrefabDefsFromText(PrefabKind::Row, text, "fuzz.json");
    addPrefabDefsFromText(PrefabKind::NineSlice, text, "fuzz.json");
    for (const auto& [key, name] : columnPrefabNames())
        if (columnPrefab(key).middle.size() > kMaxPrefabPieces || rowPrefab(key).top.size() > kMaxPrefabPieces)
            std::abort();
    for (const auto& [key, name] : nineSlicePrefabNames())
        if (nineSlicePrefab(key).left.solo.size() > kMaxPrefabPieces)
            std::abort();
    return 0;
}
