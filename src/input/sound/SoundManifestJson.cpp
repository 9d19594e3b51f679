// The sound project's JSON text into its records, through the game's JSON reader. Kept apart from
// the checks so the reading can change without touching the rules.
#include "input/sound/SoundManifest.h"

#include "core/Log.h"
#include "core/json/JsonReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// Each reader takes a member only when it has the right JSON type; otherwise it warns and the
// default stays.
void wrongType(const std::string& where, const JsonNode& member, const char* expected)
{
    logWarning(where + ": \"" + std::string(member.name()) + "\" should be " + expected + "; keeping the default");
}

// A wrong type leaves `out` as the caller had it, which is the record's default because each
// record is filled from a fresh one.
void readNumber(const JsonNode& member, float& out, const std::string& where)
{
    // Held to the float range first: a double beyond it has no float value.
    if (member.type() == JsonNumber)
        out = float(std::clamp(member.asNumber(), -double(FLT_MAX), double(FLT_MAX)));
    else
        wrongType(where, member, "a number");
}

// Reads a whole number through a double. A fraction is cut off by the conversion, so 2.9 becomes
// 2.
void readCount(const JsonNode& member, int& out, const std::string& where)
{
    if (member.type() != JsonNumber) {
        wrongType(where, member, "a number");
        return;
    }
    // Clamped before the conversion; the checks report anything outside the limits.
    const double value = member.asNumber();
    // The clamp keeps one step beyond each limit, -1 to 257, so a bad count stays recognisably
    // bad: 1000 arrives as 257 and -20 as -1. A value that is not finite also becomes -1, since
    // converting it to int would be undefined.
    out = std::isfinite(value) ? int(std::clamp(value, -1.0, double(kSoundMaxInstances) + 1.0)) : -1;
}

void readBool(const JsonNode& member, bool& out, const std::string& where)
{
    if (member.type() == JsonBool)
        out = member.asBool();
    else
        wrongType(where, member, "true or false");
}

void readString(const JsonNode& member, std::string& out, const std::string& where)
{
    if (member.type() == JsonString)
        out = member.asString();
    else
        wrongType(where, member, "a string");
}

// Members with other names are skipped without a warning. An empty object yields the defaults, a
// cut-off of 0 and a duck of 1, which change nothing in the sound.
SoundOcclusionDef readOcclusion(const JsonNode& node, const std::string& where)
{
    SoundOcclusionDef occlusion;
    for (const JsonNode& member : node) {
        if (member.name() == "lowPassHz")
            readNumber(member, occlusion.lowPassHz, where);
        else if (member.name() == "duck")
            readNumber(member, occlusion.duck, where);
    }
    return occlusion;
}

// Always returns a record, however little could be read; whether the event is usable is left to
// checkSoundManifest. `index` only serves the warnings, counted from 0.
SoundEventDef readEvent(const JsonNode& node, const std::string& fileName, size_t index)
{
    SoundEventDef event;
    const std::string where = fileName + ": event " + std::to_string(index);
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "path")
            readString(member, event.path, where);
        else if (name == "files") {
            // Checked before the loop, so a single string in place of the list is refused rather
            // than taken as one file. The event then keeps an empty list, and the checks drop an
            // event without files.
            if (member.type() != JsonArray) {
                wrongType(where, member, "a list of file names");
                continue;
            }
            for (const JsonNode& file : member) {
                // Fresh for each entry, so an entry that is not a string leaves it empty and is
                // skipped below after its warning. An empty string in the list is skipped the same
                // way, but silently.
                std::string path;
                readString(file, path, where);
                if (!path.empty())
                    event.files.push_back(std::move(path));
            }
        } else if (name == "category")
            readString(member, event.category, where);
        else if (name == "loop")
            readBool(member, event.loop, where);
        else if (name == "volume")
            readNumber(member, event.volume, where);
        else if (name == "pitch")
            readNumber(member, event.pitch, where);
        else if (name == "maxInstances")
            readCount(member, event.maxInstances, where);
        else if (name == "fadeIn")
            readNumber(member, event.fadeInSeconds, where);
        else if (name == "fadeOut")
            readNumber(member, event.fadeOutSeconds, where);
        else if (name == "occlusion") {
            // The optional is filled only for an object. With any other type it stays absent, so
            // the event has no such parameter at all, which differs from having one with default
            // values.
            if (member.type() == JsonObject)
                event.occlusion = readOcclusion(member, where);
            else
                wrongType(where, member, "an object");
        }
    }
    return event;
}

} // namespace

// Walks the top-level members once and fills both lists in file order. A section that is absent
// leaves its list empty, and the result is still a manifest; only text that fails to parse or is
// no object gives nothing.
std::optional<SoundManifest> parseSoundManifest(const std::string& text, const std::string& fileName)
{
    JsonNode root;
    if (!tryParseJson(text, fileName, root))
        return std::nullopt;
    if (root.type() != JsonObject) {
        logWarning(fileName + ": the sound project must be a JSON object");
        return std::nullopt;
    }
    SoundManifest manifest;
    for (const JsonNode& section : std::as_const(root)) {
        if (section.name() == "categories" && section.type() == JsonArray) {
            for (const JsonNode& node : section) {
                SoundCategoryDef category;
                // Taken before the category is appended, so the size is this category's own place
                // in the list: the first is "category 0".
                const std::string where = fileName + ": category " + std::to_string(manifest.categories.size());
                for (const JsonNode& member : node) {
                    if (member.name() == "name")
                        readString(member, category.name, where);
                    else if (member.name() == "volume")
                        readNumber(member, category.volume, where);
                }
                // Appended even when no name was read, which keeps the numbers in later warnings
                // in step with the list in the file.
                manifest.categories.push_back(std::move(category));
            }
        } else if (section.name() == "events" && section.type() == JsonArray) {
            // Each node adds exactly one record, so the size passed here is the event's position
            // in the file, from 0.
            for (const JsonNode& node : section)
                manifest.events.push_back(readEvent(node, fileName, manifest.events.size()));
        } else if (section.name() == "categories" || section.name() == "events") {
            // Reached only by a known section of the wrong type; top-level members with other
            // names pass without a word.
            logWarning(fileName + ": \"" + std::string(section.name()) + "\" should be a list; ignored");
        }
    }
    return manifest;
}
