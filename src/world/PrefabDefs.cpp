/*
 * Reads prefab definitions from JSON and keeps them in one registry of piece lists, keyed by the
 * hash of the prefab's name. loadPrefabDefsFrom empties the tables and walks the folders; each
 * file's text goes through addPrefabDefsFromText, which passes every prefab to readStrip, then
 * readList, then appendPiece. Frames are copied out of the "prefab" sheet at that moment, so the
 * sheet has to be filled before the definitions are read, and a later change to it shows only
 * after a reload. The lookups at the end return copies of the pieces.
 */
#include "world/PrefabDefs.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"

namespace {
// A definition file larger than this is refused before it is read.
constexpr std::size_t kMaxPrefabFileBytes = std::size_t(4) << 20;

// Pieces and names sit in separate maps because a lookup of an unknown key adds an empty entry to
// the pieces; the names list only prefabs that a definition gave. Two names with the same hash
// would share one entry.
struct PrefabRegistry
{
    std::map<uint32_t, PrefabStrip> columns;
    std::map<uint32_t, std::string> columnNames;
    std::map<uint32_t, PrefabStrip> rows;
    std::map<uint32_t, std::string> rowNames;
    std::map<uint32_t, NineSlicePrefab> nines;
    std::map<uint32_t, std::string> nineNames;
};

PrefabRegistry& registry()
{
    // Built on the first call, so code that runs during static initialisation can use the registry
    // as well.
    static PrefabRegistry tables;
    return tables;
}

struct Anchor
{
    float x, y;
};
// Anchors of the top, middle, bottom and solo pieces of each kind.
struct StripAnchors
{
    Anchor top, middle, bottom, solo;
};
// The values follow the member order of StripAnchors: top, middle, bottom, solo. In a column only
// the top list has a different y, -1 instead of 0.
constexpr StripAnchors kColumnAnchors {{-0.5f, -1.0f}, {-0.5f, 0.0f}, {-0.5f, 0.0f}, {-0.5f, 0.0f}};
constexpr StripAnchors kRowAnchors {{0.0f, -0.5f}, {0.0f, -0.5f}, {0.0f, -0.5f}, {0.0f, -0.5f}};
constexpr StripAnchors kNineAnchors {{0.0f, -1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

// One definition file being read: its name for the warnings, and the tally that gives each kind of
// warning once however many prefabs of the file hit it.
struct FileReading
{
    // A reference, so the reading must not outlive the string it was made with.
    const std::string& what;
    WarningTally warnings;
};

void appendPiece(std::vector<SpriteFrame>& list, const SpriteSheet& sheet, const std::string& sprite, Anchor anchor,
    FileReading& file, bool& warned)
{
    // The size includes pieces from earlier definitions of the same prefab, since lists are
    // appended to. With 1000 pieces present, a second definition can add 24 more.
    if (list.size() >= kMaxPrefabPieces) {
        if (!warned)
            file.warnings.add(file.what + ": a prefab list holds more than " + std::to_string(kMaxPrefabPieces)
                + " pieces; the rest are dropped");
        warned = true;
        return;
    }
    SpriteFrame frame = sheet.getFrame(NameHash(sprite).value);
    // Only the copy gets the anchor; the sheet's own frame stays as it was, so one sprite can
    // serve in several lists with different anchors.
    frame.originX = anchor.x;
    frame.originY = anchor.y;
    list.push_back(frame);
}

// One list: an array of sprite names, or one name.
void readList(
    const JsonNode& value, std::vector<SpriteFrame>& list, const SpriteSheet& sheet, Anchor anchor, FileReading& file)
{
    // Shared by all names of this list, so a list far over the limit builds its warning text once
    // and not for every dropped piece.
    bool warned = false;
    if (value.type() == JsonArray) {
        for (const JsonNode& name : value)
            appendPiece(list, sheet, name.asString(), anchor, file, warned);
    } else {
        appendPiece(list, sheet, value.asString(), anchor, file, warned);
    }
}

// Sends each known member to its list with that list's anchor. Other member names are ignored, a
// missing one adds nothing to its list, and a value that is not an object leaves the whole strip
// unchanged.
void readStrip(const JsonNode& object, PrefabStrip& strip, const SpriteSheet& sheet, const StripAnchors& anchors,
    FileReading& file)
{
    if (object.type() != JsonObject)
        return;
    for (const JsonNode& member : object) {
        const std::string_view name = member.name();
        if (name == "top")
            readList(member, strip.top, sheet, anchors.top, file);
        else if (name == "middle")
            readList(member, strip.middle, sheet, anchors.middle, file);
        else if (name == "bottom")
            readList(member, strip.bottom, sheet, anchors.bottom, file);
        else if (name == "solo")
            readList(member, strip.solo, sheet, anchors.solo, file);
    }
}

// Only adds to the tables, so the caller has to clear them first.
void loadFolder(PrefabKind kind, const std::string& folder)
{
    forEachDefinitionFile(folder, kMaxPrefabFileBytes, "prefab definitions",
        [kind](std::string_view text, const std::string& path) { addPrefabDefsFromText(kind, text, path); });
}
} // namespace

void initPrefabRegistry() { registry(); }

void loadPrefabDefs() { loadPrefabDefsFrom("./objdefs/"); }

void loadPrefabDefsFrom(const std::string& folder)
{
    PrefabRegistry& tables = registry();
    // An empty folder stays empty, giving the relative path "columns/"; adding a slash would point
    // at the root. "data" becomes "data/".
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Definitions append, so without the clear a reload would double every list. The column names
    // stay, so a prefab whose definition is gone is still listed but has no pieces.
    tables.columns.clear();
    loadFolder(PrefabKind::Column, base + "columns/");
    tables.rows.clear();
    loadFolder(PrefabKind::Row, base + "rows/");
    tables.nines.clear();
    tables.nineNames.clear();
    loadFolder(PrefabKind::NineSlice, base + "nines/");
}

void addPrefabDefsFromText(PrefabKind kind, std::string_view text, const std::string& what)
{
    JsonNode root;
    // Both early returns come before the registry is touched, so a bad text leaves the prefabs
    // loaded so far intact.
    if (!tryParseJson(text, what, root))
        return;
    if (root.type() != JsonObject) {
        logWarning(what + ": not a JSON object; its prefabs are skipped");
        return;
    }
    const SpriteSheet& sheet = getSpriteRegistry().getSheet("prefab");
    PrefabRegistry& tables = registry();
    FileReading file {what, {}};
    const JsonNode& members = root;
    for (const JsonNode& prefab : members) {
        const std::string name(prefab.name());
        const uint32_t key = NameHash(name).value;
        switch (kind) {
        case PrefabKind::Column:
            tables.columnNames[key] = name;
            // The index operator creates the strip on first sight and finds it again later, which
            // is how a second definition of a name adds to the first.
            readStrip(prefab, tables.columns[key], sheet, kColumnAnchors, file);
            break;
        case PrefabKind::Row:
            tables.rowNames[key] = name;
            readStrip(prefab, tables.rows[key], sheet, kRowAnchors, file);
            break;
        case PrefabKind::NineSlice: {
            tables.nineNames[key] = name;
            NineSlicePrefab& nine = tables.nines[key];
            // This break leaves the switch, not the loop over the prefabs. The name is already
            // registered by then, so the prefab exists with no new pieces.
            if (prefab.type() != JsonObject)
                break;
            for (const JsonNode& part : prefab) {
                const std::string_view side = part.name();
                if (side == "left")
                    readStrip(part, nine.left, sheet, kNineAnchors, file);
                else if (side == "middle")
                    readStrip(part, nine.middle, sheet, kNineAnchors, file);
                else if (side == "right")
                    readStrip(part, nine.right, sheet, kNineAnchors, file);
            }
            break;
        }
        }
    }
}

// The index operator stores an empty strip for an unknown key, so even a lookup modifies the
// registry. The result is a copy and survives a later reload.
PrefabStrip columnPrefab(uint32_t key) { return registry().columns[key]; }
PrefabStrip columnPrefabByName(const std::string& name) { return columnPrefab(NameHash(name).value); }
PrefabStrip rowPrefab(uint32_t key) { return registry().rows[key]; }
PrefabStrip rowPrefabByName(const std::string& name) { return rowPrefab(NameHash(name).value); }
NineSlicePrefab nineSlicePrefab(uint32_t key) { return registry().nines[key]; }
NineSlicePrefab nineSlicePrefabByName(const std::string& name) { return nineSlicePrefab(NameHash(name).value); }
// Returns the live map, not a copy. A load can add names to it while a caller is iterating.
const std::map<uint32_t, std::string>& columnPrefabNames() { return registry().columnNames; }
const std::map<uint32_t, std::string>& rowPrefabNames() { return registry().rowNames; }
// Unlike the other two name maps, this one is emptied at each load, so iterators and references to
// its names do not survive a reload.
const std::map<uint32_t, std::string>& nineSlicePrefabNames() { return registry().nineNames; }
