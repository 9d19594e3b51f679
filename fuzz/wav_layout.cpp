// A WAV file's chunk walk from arbitrary bytes: whatever it accepts lies inside the file and holds
// whole frames of a format the stream converts.
#include "platform/WavStream.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const WavReadAt readAt = [&](uint64_t offset, void* out, size_t count) {
        if (offset > size || count > size - offset)
            return false;
        std::memcpy(out, data + offset, count);
        return true;
    };
    std::string why;
    const auto wav = parseWavLayout(readAt, size, why);
    if (!wav)
        return 0;
    const bool inside = wav->dataOffset <= size && wav->dataBytes <= size - wav->dataOffset;
    const bool whole = wav->frameBytes > 0 && wav->dataBytes > 0 && wav->dataBytes % uint64_t(wav->frameBytes) == 0;
    const bool sane = wav->channels >= 1 && wav->channels <= 8 && wav->rate >= 1;
    if (!inside || !whole || !sane)
        std::abort();
    return 0;
}
