// Archive indexing from arbitrary bytes: every indexed entry is opened and read, and must give
// exactly the length its stream reports; a few level and script names are asked for.
#include "core/PigStore.h"

#include <wx/log.h>
#include <wx/stream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static PigStore store("/nonexistent-kestrune-fuzz"); // no archives or loose files: only the bytes count
    store.indexArchiveBytes(store.levels(), Bytes(data, data + size));
    store.indexArchiveBytes(store.scripts(), Bytes(data, data + size));
    // A sparse entry may expand to many times the input; reading its first stretch is enough.
    constexpr size_t kReadCap = size_t(1) << 20;
    static char buffer[65536];
    for (const std::string& name : store.entryNames(store.levels())) {
        std::shared_ptr<wxInputStream> in;
        if (!store.openEntry(store.levels(), name, in))
            __builtin_trap(); // every listed entry must open
        const size_t length = size_t(in->GetLength());
        size_t total = 0;
        while (total < kReadCap) {
            const size_t n = in->Read(buffer, sizeof buffer).LastRead();
            if (n == 0)
                break;
            total += n;
        }
        if (total < kReadCap && total != length)
            __builtin_trap(); // a stream ends exactly at its length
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
