// One relic definition file from arbitrary text, read into emptied maps; then every relic it named
// is looked up, checked as a name and laid in a stage object whose blob goes round and back. The
// maps must stay consistent: every name kept is a plain name whose hash keys both maps.
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "objects/RelicDefs.h"
#include "objects/kinds/Relic.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"

#include <wx/log.h>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static const bool sheet = [] {
        SpriteSheet& relics = getSpriteRegistry().getOrCreateSheet("relics");
        relics.setSize(64, 64);
        relics.addEntry(NameHash("a.png").value, {0, 0, 32, 32});
        return true;
    }();
    (void)sheet;
    loadRelicDefsFrom("/nonexistent-relics"); // empties the maps
    addRelicDefsFromText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const auto& [hash, name] : relicNames()) {
        if (!isPlainRelicName(name) || NameHash(name).value != hash || !relicDefs().contains(hash))
            std::abort();
        const RelicDef& def = relicDef(hash);
        if (def.toggleable > 1 || def.showHint > 1)
            std::abort();
        Relic relic(0, 0);
        relic.relicId = name;
        if (!relic.isValidOnLoad())
            std::abort();
        relic.buildVisuals();
        Bytes blob;
        serializeFields(blob, relic);
        Relic copy(0, 0);
        deserializeFields(copy, blob);
        if (copy.relicId != name)
            std::abort();
    }
    (void)Relic::relicChoices();
    return 0;
}
