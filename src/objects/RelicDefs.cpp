/*
 * Reads relic definitions from JSON into two maps keyed by the hash of the relic's name, one for
 * the values and one for the readable names. loadRelicDefsFrom empties both and has each
 * definition file passed to addRelicDefsFromText, which checks each relic and lets readRelic fill
 * its entry. A bad relic or field is logged and skipped while the rest of the file still loads.
 */
#include "objects/RelicDefs.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"

namespace {

// A definition file larger than this is refused before it is read.
constexpr size_t kMaxRelicFileBytes = size_t(1) << 20;

// The map is built on first use, so it exists whichever caller comes first.
std::map<uint32_t, RelicDef>& defs()
{
    static std::map<uint32_t, RelicDef> map;
    return map;
}

std::map<uint32_t, std::string>& names()
{
    static std::map<uint32_t, std::string> map;
    return map;
}

bool isNumberOrBool(const JsonNode& node)
{
    const JsonType type = node.type();
    return type == JsonNumber || type == JsonBool;
}

// Only the members present in the JSON are written. When a relic is defined again, fields the
// later definition omits keep their earlier values. Unknown member names are passed over silently.
void readRelic(const JsonNode& relic, RelicDef& def, SpriteSheet& sheet, const std::string& what)
{
    for (const JsonNode& member : relic) {
        const std::string_view name = member.name();
        if (name == "image") {
            if (member.type() == JsonString)
                def.frame = sheet.getFrame(NameHash(member.asString()).value);
            else
                logWarning(what + ": relic \"" + std::string(relic.name()) + "\": \"image\" is not a text");
        } else if (name == "toggleable" || name == "show hint" || name == "y off") {
            if (!isNumberOrBool(member)) {
                logWarning(what + ": relic \"" + std::string(relic.name()) + "\": \"" + std::string(name)
                    + "\" is not a number");
                continue;
            }
            if (name == "toggleable")
                def.toggleable = member.asBool() ? 1 : 0;
            else if (name == "show hint")
                def.showHint = member.asBool() ? 1 : 0;
            else
                def.yOff = member.asInt();
        }
    }
}

} // namespace

bool isPlainRelicName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxRelicNameLength)
        return false;
    // Explicit ranges keep the test to ASCII whatever the locale; a space or a slash refuses the
    // whole name.
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

std::string relicFlagName(std::string_view name) { return "relic_" + std::string(name); }

void loadRelicDefs() { loadRelicDefsFrom("./objdefs/relics/"); }

void loadRelicDefsFrom(const std::string& folder)
{
    // Both maps are emptied together so that no name outlives its definition. References obtained
    // earlier from relicDef end here.
    defs().clear();
    names().clear();
    forEachDefinitionFile(folder, kMaxRelicFileBytes, "relics", addRelicDefsFromText);
}

void addRelicDefsFromText(std::string_view text, const std::string& what)
{
    JsonNode root;
    if (!tryParseJson(text, what, root))
        return;
    if (root.type() != JsonObject) {
        logWarning(what + ": not a JSON object; its relics are skipped");
        return;
    }
    SpriteSheet& sheet = getSpriteRegistry().getSheet("relics");
    const JsonNode& members = root;
    for (const JsonNode& relic : members) {
        const std::string name(relic.name());
        // Checked before anything is stored, so a refused relic leaves no entry in either map.
        if (!isPlainRelicName(name)) {
            logWarning(what + ": relic \"" + name + "\" is not a plain name; it is skipped");
            continue;
        }
        if (relic.type() != JsonObject) {
            logWarning(what + ": relic \"" + name + "\" is not a JSON object; it is skipped");
            continue;
        }
        const uint32_t hash = NameHash(name).value;
        names()[hash] = name;
        readRelic(relic, relicDef(hash), sheet, what);
    }
}

// An unknown hash adds a default definition, so merely asking can grow relicDefs() without a
// matching entry in relicNames(). Adding further relics leaves the returned reference valid.
RelicDef& relicDef(uint32_t nameHash) { return defs()[nameHash]; }

const std::map<uint32_t, std::string>& relicNames() { return names(); }

const std::map<uint32_t, RelicDef>& relicDefs() { return defs(); }
