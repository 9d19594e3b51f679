// Save images from arbitrary bytes: whatever is read must write out as a valid image that reads
// back whole and writes out again byte for byte. The same bytes also go in as a settings blob,
// whose values must end up in range.
#include "core/SaveGame.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::span<const uint8_t> bytes(data, size);

    SaveGame save;
    (void)save.readFrom(bytes);
    Bytes first;
    save.writeToBuffer(first);

    SaveGame again;
    if (!again.readFrom(first))
        std::abort(); // what we write must read back whole
    Bytes second;
    again.writeToBuffer(second);
    if (second != first)
        std::abort();

    save.readConfigBlob(bytes);
    const SaveGame::ConfigData& config = save.config();
    if (config.soundVolume > 100 || config.musicVolume > 100 || config.language < 0 || config.language > 2)
        std::abort();
    return 0;
}
