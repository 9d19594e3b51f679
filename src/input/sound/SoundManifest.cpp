/*
 * Loads the sound project and repairs what it can, so that the event system gets numbers within
 * known ranges. loadSoundManifest reads the file, parses it and passes the result to
 * checkSoundManifest, which drops unusable categories and events and pulls numbers into range,
 * warning as it goes. A failure to read or parse yields an empty manifest with a warning, so
 * callers need no failure path.
 */
#include "input/sound/SoundManifest.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace {

// A sample path: plain names separated by '/', never absolute, never "..".
bool isSafeSamplePath(std::string_view path)
{
    if (path.empty())
        return false;
    // Tests one part at a time, so "sfx/../dig.wav" fails at its second part although it begins
    // like a plain path.
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (!isSafeDataName(part) || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// Needs a group and a name around the last '/': "kestrune/sfx/scrape" passes, while "scrape",
// "/scrape", "sfx/" and "a//b" do not. SoundEventSystem finds events by joining group, '/' and
// name, so both must be present.
bool isUsableEventPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash != std::string_view::npos && slash > 0 && slash + 1 < path.size() && path.front() != '/'
        && path.find("//") == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

// Clamps `value` into [low, high]; a value that is not a number becomes `fallback`. Warns when
// anything changed.
void holdTo(float& value, float low, float high, float fallback, const std::string& where, const char* member)
{
    const float original = value;
    // Infinities take the fallback too, not the nearer bound; std::clamp alone would let NaN
    // through.
    if (!std::isfinite(value))
        value = fallback;
    value = std::clamp(value, low, high);
    // An original that is not a number compares unequal to everything, so its replacement is
    // reported as well.
    if (!(value == original))
        logWarning(where + ": \"" + member + "\" " + std::to_string(original) + " is out of range, using "
            + std::to_string(value));
}

} // namespace

void checkSoundManifest(SoundManifest& manifest, const std::string& fileName)
{
    // Categories are settled before events, because events are checked against the names collected
    // here. Of two categories with one name, the first wins.
    std::set<std::string> categoryNames;
    std::vector<SoundCategoryDef> categories;
    for (auto& category : manifest.categories) {
        const std::string where = fileName + ": category \"" + category.name + "\"";
        if (category.name.empty() || !categoryNames.insert(category.name).second) {
            logWarning(where + " is unnamed or named twice; ignored");
            continue;
        }
        holdTo(category.volume, 0.0f, kSoundMaxVolume, 1.0f, where, "volume");
        categories.push_back(std::move(category));
    }
    manifest.categories = std::move(categories);

    std::set<std::string> paths;
    std::vector<SoundEventDef> events;
    for (auto& event : manifest.events) {
        const std::string where = fileName + ": event \"" + event.path + "\"";
        if (!isUsableEventPath(event.path)) {
            logWarning(where + " needs a path of the form group/name; ignored");
            continue;
        }
        // The path counts as taken from here on, even if this entry is dropped below, so a later
        // entry with the same path is still ignored.
        if (!paths.insert(event.path).second) {
            logWarning(where + " is listed twice; the later entry is ignored");
            continue;
        }
        if (!categoryNames.count(event.category)) {
            logWarning(where + " names the unknown category \"" + event.category + "\"; ignored");
            continue;
        }
        std::vector<std::string> files;
        for (auto& file : event.files) {
            // The name is moved only when accepted, so the warning still has its text.
            if (isSafeSamplePath(file))
                files.push_back(std::move(file));
            else
                logWarning(where + ": sample \"" + file + "\" is not a plain path inside the sound folder; ignored");
        }
        event.files = std::move(files);
        if (event.files.empty()) {
            logWarning(where + " has no sample file; ignored");
            continue;
        }
        holdTo(event.volume, 0.0f, kSoundMaxVolume, 1.0f, where, "volume");
        holdTo(event.pitch, kSoundMinPitch, kSoundMaxPitch, 1.0f, where, "pitch");
        holdTo(event.fadeInSeconds, 0.0f, kSoundMaxFadeSeconds, 0.0f, where, "fadeIn");
        holdTo(event.fadeOutSeconds, 0.0f, kSoundMaxFadeSeconds, 0.0f, where, "fadeOut");
        if (event.maxInstances < 0 || event.maxInstances > kSoundMaxInstances) {
            logWarning(where + ": \"maxInstances\" " + std::to_string(event.maxInstances) + " is out of range");
            // A negative limit becomes 0, which getEvent treats as unlimited.
            event.maxInstances = std::clamp(event.maxInstances, 0, kSoundMaxInstances);
        }
        if (event.occlusion) {
            SoundOcclusionDef& occlusion = *event.occlusion;
            // Zero means no low-pass filter, since mixOf filters only above zero, so it skips the
            // range check.
            if (occlusion.lowPassHz != 0.0f)
                holdTo(occlusion.lowPassHz, kSoundMinCutoffHz, kSoundMaxCutoffHz, 0.0f, where, "lowPassHz");
            holdTo(occlusion.duck, 0.0f, 1.0f, 1.0f, where, "duck");
        }
        events.push_back(std::move(event));
    }
    manifest.events = std::move(events);
}

SoundManifest loadSoundManifest(const std::string& path)
{
    const auto bytes = readWholeFile(path, kSoundMaxManifestBytes);
    if (!bytes) {
        logWarning(path + ": cannot read the sound project; the game runs without sound events");
        return {};
    }
    auto manifest = parseSoundManifest(std::string(bytes->begin(), bytes->end()), path);
    if (!manifest) {
        logWarning(path + ": not a sound project; the game runs without sound events");
        return {};
    }
    checkSoundManifest(*manifest, path);
    return std::move(*manifest);
}
