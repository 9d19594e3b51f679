// The sound project's JSON from arbitrary text: read, then held to the rules.
#include "input/sound/SoundManifest.h"

#include <wx/log.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    auto manifest = parseSoundManifest(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (manifest)
        checkSoundManifest(*manifest, "fuzz.json");
    return 0;
}
