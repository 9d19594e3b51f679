// Archive indexing from arbitrary bytes: every indexed entry is opened and read to its end, and a
// few level and script names are asked for.
#include "core/PigStore.h"

#include <wx/log.h>
#include <wx/stream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static PigStore store("/nonexistent-kestrune-fuzz"); // no archives or loose files: only the bytes count
    store.indexArchiveBytes(store.levels(), Bytes(data, data + size));
    store.indexArchiveBytes(store.scripts(), Bytes(data, data + size));
    char buffer[4096];
    for (const std::string& name : store.entryNames(store.levels())) {
        std::shared_ptr<wxInputStream> in;
        if (!store.openEntry(store.levels(), name, in))
            __builtin_trap(); // every listed entry must open
        while (in->Read(buffer, sizeof buffer).LastRead() > 0) { }
    }
    std::shared_ptr<wxInputStream> in;
    for (const char* name : {"w1", "sub/w2", "", "../x"}) {
        if (store.openLevel(name, in))
            in->Read(buffer, sizeof buffer);
        if (store.openScript(name, in))
            in->Read(buffer, sizeof buffer);
    }
    return 0;
}
