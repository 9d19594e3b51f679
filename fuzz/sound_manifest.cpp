// The sound project's JSON from arbitrary text: read, then held to the rules. What the rules keep
// already obeys them: checking it again changes nothing, and every value is inside its limits.
#include "input/sound/SoundManifest.h"

#include <wx/log.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    auto manifest = parseSoundManifest(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!manifest)
        return 0;
    checkSoundManifest(*manifest, "fuzz.json");
    SoundManifest again = *manifest;
    checkSoundManifest(again, "fuzz.json");
    if (!(again == *manifest))
        std::abort();
    for (const auto& category : manifest->categories) {
        if (!(category.volume >= 0.0f && category.volume <= kSoundMaxVolume))
            std::abort();
    }
    for (const auto& event : manifest->events) {
        const bool inLimits = event.volume >= 0.0f && event.volume <= kSoundMaxVolume && event.pitch >= kSoundMinPitch
            && event.pitch <= kSoundMaxPitch && event.maxInstances >= 0 && event.maxInstances <= kSoundMaxInstances
            && event.fadeInSeconds >= 0.0f && event.fadeInSeconds <= kSoundMaxFadeSeconds
            && event.fadeOutSeconds >= 0.0f && event.fadeOutSeconds <= kSoundMaxFadeSeconds;
        if (!inLimits || event.files.empty() || event.path.empty())
            std::abort();
    }
    return 0;
}
