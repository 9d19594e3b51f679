#pragma once
// The sound project: the JSON file "./sound/kestrune.json" that names every sound event (by its
// group/event path) with its sample files, volume category, loop flag, volume, pitch, instance
// limit, fade times and what its "occlusion" parameter does. data/sound/README.md describes the
// format. Read once by the sound player at start-up on the GUI thread.

#include <optional>
#include <string>
#include <vector>

struct SoundCategoryDef
{
    std::string name;
    float volume = 1.0f; // the category's own volume before the player's setting scales it

    bool operator==(const SoundCategoryDef&) const = default;
};

// What the "occlusion" parameter does at its full value of 100; 0 leaves the sound untouched and
// values between move along the way (the cut-off geometrically, the volume linearly).
struct SoundOcclusionDef
{
    float lowPassHz = 0.0f; // cut-off of the low-pass at 100; 0: no filtering
    float duck = 1.0f; // volume factor at 100

    bool operator==(const SoundOcclusionDef&) const = default;
};

struct SoundEventDef
{
    std::string path; // "kestrune/sfx/scrape": the group path, '/', the event name
    std::vector<std::string> files; // relative to the project's folder; one is picked per start
    std::string category;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    int maxInstances = 0; // how many may sound at once; 0: no limit but the voices
    float fadeInSeconds = 0.0f;
    float fadeOutSeconds = 0.0f; // used when the event is stopped without "immediately"
    std::optional<SoundOcclusionDef> occlusion; // absent: the event has no "occlusion" parameter

    bool operator==(const SoundEventDef&) const = default;
};

struct SoundManifest
{
    std::vector<SoundCategoryDef> categories;
    std::vector<SoundEventDef> events;

    bool operator==(const SoundManifest&) const = default;
};

// Limits every value from the file is held to.
constexpr float kSoundMaxVolume = 4.0f;
constexpr float kSoundMinPitch = 1.0f / 16.0f;
constexpr float kSoundMaxPitch = 16.0f;
constexpr float kSoundMaxFadeSeconds = 60.0f;
constexpr int kSoundMaxInstances = 256;
constexpr float kSoundMinCutoffHz = 20.0f;
constexpr float kSoundMaxCutoffHz = 22050.0f;
constexpr size_t kSoundMaxManifestBytes = size_t(4) << 20;

// The JSON text of a manifest into its records, as written (no checks beyond the JSON types).
// Nothing when the text is not a JSON object; `fileName` prefixes the warnings.
std::optional<SoundManifest> parseSoundManifest(const std::string& text, const std::string& fileName);

// Holds a parsed manifest to the rules: values clamped into their limits, events without a usable
// path, sample file or known category dropped, sample paths that would leave the project's folder
// dropped, later duplicates of a path dropped. Each change is a warning naming `fileName`.
void checkSoundManifest(SoundManifest& manifest, const std::string& fileName);

// Reads, parses and checks the file; an empty project (after a warning) when it is missing or
// unreadable.
SoundManifest loadSoundManifest(const std::string& path);
