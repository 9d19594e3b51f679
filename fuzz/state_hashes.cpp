// A replay's state-hash file from arbitrary bytes: what the reader accepts must be exactly what
// its writer makes of the hashes it read, and the report of where two runs part must hold for any
// two runs it reads.
#include "world/StateHashFile.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<StateHashes> hashes = decodeStateHashes(bytes, "fuzz");
    if (!hashes)
        return 0;
    if (size != kStateHashHeaderSize + hashes->size() * kStateHashTickSize)
        std::abort();
    const Bytes written = encodeStateHashes(*hashes);
    if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()))
        std::abort(); // a file has one form only
    const StateHashes half(hashes->begin(), hashes->begin() + std::ptrdiff_t(hashes->size() / 2));
    const auto mismatch = firstStateHashMismatch(*hashes, half);
    if (mismatch.has_value() != (half.size() != hashes->size()))
        std::abort();
    if (mismatch && (mismatch->tick != half.size() + 1 || describeStateHashMismatch(*mismatch, hashes->size()).empty()))
        std::abort();
    return 0;
}
