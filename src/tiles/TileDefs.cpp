#include "tiles/TileDefs.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/json/JsonReader.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileMap.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// A definition file larger than this is refused unread.
constexpr std::size_t kMaxDefinitionFileBytes = std::size_t(16) << 20;
const char* const kDefaultBehaviour = "default";

using NameTable = std::map<std::string, int, std::less<>>;

struct NameTables
{
    NameTable phases;
    NameTable triggers;
    NameTable materials;
    NameTable smoothness;
};

NameTable numbered(std::initializer_list<const char*> names)
{
    NameTable table;
    int number = 0;
    for (const char* name : names)
        table.emplace(name, number++);
    return table;
}

const NameTables& nameTables()
{
    static const NameTables tables {
        numbered({"init", "postInit", "onLoad", "think"}),
        numbered({"impact", "break_tile", "smash", "fall", "damage", "activate", "explode", "push", "stomp", "charge",
            "occupied", "piston", "drill"}),
        numbered({"dirt", "sand", "vegetation", "wood", "stone", "metal"}),
        numbered({"soft", "medium", "sharp", "lumpy", "drifty", "cloudy"}),
    };
    return tables;
}

int lookUp(const NameTable& table, std::string_view name)
{
    const auto it = table.find(name);
    return it != table.end() ? it->second : -1;
}

// The key of a behaviour-loop warning: budget (true) or nesting, type, reaction (true) or phase,
// slot.
using LoopWarningKey = std::tuple<bool, uint16_t, bool, int>;

struct DefinitionTable
{
    std::vector<TileDef> defs;
    std::unordered_map<uint32_t, uint16_t> types;
    // The behaviour loops already logged. They belong to the definitions that made them: a reload
    // may bind the same type and slot into a loop again, and that is logged again.
    std::set<LoopWarningKey> warnedLoops;
};

DefinitionTable& table()
{
    static DefinitionTable instance;
    return instance;
}

[[maybe_unused]] const bool kTablesBuilt = (initTileDefNameTables(), true);

// Every slot still empty gets the plain behaviour.
void fillEmptySlots(TileDef& def, const BlockRegistry& registry)
{
    for (auto& action : def.actions) {
        if (!action)
            action = registry.createAction(kDefaultBehaviour);
    }
    for (auto& reaction : def.reactions) {
        if (!reaction)
            reaction = registry.createReaction(kDefaultBehaviour);
    }
}

// Gaps stay without behaviour objects, so a file that names a type near the top of the range costs
// one small record per gap, not seventeen allocations.
void growTo(std::vector<TileDef>& defs, std::size_t count)
{
    defs.resize(std::max(defs.size(), std::min(count, kMaxTileDefs)));
}

void readImageIds(const JsonNode& value, TileDef& def, const std::string& where)
{
    if (value.type() != JsonArray && value.type() != JsonObject) {
        def.imageCount = 0;
        return;
    }
    if (value.size() > std::size_t(kTileImageSlots))
        logWarning(where + ": \"ImageIDs\" lists " + std::to_string(value.size()) + " images; the first "
            + std::to_string(kTileImageSlots) + " are kept");
    int index = 0;
    for (const JsonNode& element : value) {
        if (index == kTileImageSlots)
            break;
        uint16_t id = uint16_t(element.asInt());
        if (id >= kTileSheetImages && id != kNoTileImage) {
            logWarning(where + ": image id " + std::to_string(id) + " lies past the tiles sheet's "
                + std::to_string(kTileSheetImages) + " images; the slot stays empty");
            id = kNoTileImage;
        }
        def.ImageIDs[index++] = id;
    }
    def.imageCount = uint16_t(index);
}

template <class Slot, class Create>
void readBehaviours(const JsonNode& value, const NameTable& slotNames, Slot* slots, Create create)
{
    for (const JsonNode& member : value) {
        const int slot = lookUp(slotNames, member.name());
        if (slot >= 0)
            slots[slot] = create(member.asString().c_str());
    }
}

// One member of a definition file as a definition (slots it does not name stay empty); `type`
// stays empty when the member gives none.
TileDef readDefinition(
    const JsonNode& member, std::optional<uint16_t>& type, const std::string& file, const BlockRegistry& registry)
{
    const NameTables& names = nameTables();
    TileDef def;
    def.name = std::string(member.name());
    const std::string where = file + ": \"" + def.name + "\"";
    for (const JsonNode& key : member) {
        const std::string_view k = key.name();
        if (k == "BlockGUID") {
            type = uint16_t(key.asInt());
        } else if (k == "Height") {
            def.Height = key.asInt();
        } else if (k == "ImageIDs") {
            readImageIds(key, def, where);
        } else if (k == "Material") {
            const int material = lookUp(names.materials, key.asString());
            if (material >= 0)
                def.material = material;
        } else if (k == "Smoothness") {
            const int smoothness = lookUp(names.smoothness, key.asString());
            if (smoothness >= 0)
                def.smoothness = smoothness;
        } else if (k == "Transparent") {
            def.Transparent = key.asBool();
        } else if (k == "Actions") {
            readBehaviours(key, names.phases, def.actions, [&](const char* n) { return registry.createAction(n); });
        } else if (k == "Reactions") {
            readBehaviours(
                key, names.triggers, def.reactions, [&](const char* n) { return registry.createReaction(n); });
        }
    }
    return def;
}

} // namespace

TileDef::TileDef() { std::fill(std::begin(ImageIDs), std::end(ImageIDs), kNoTileImage); }

uint16_t TileDef::imageId(int index) const
{
    if (index < 0 || index >= kTileImageSlots || ImageIDs[index] >= kTileSheetImages)
        return kNoTileImage;
    return ImageIDs[index];
}

Block::Action& TileDef::action(TilePhase phase) const
{
    static Block::Action plain;
    Block::Action* slot = actions[int(phase)].get();
    return slot ? *slot : plain;
}

Block::Reaction& TileDef::reaction(TileTrigger trigger) const
{
    static Block::Reaction plain;
    Block::Reaction* slot = reactions[int(trigger)].get();
    return slot ? *slot : plain;
}

int tilePhaseByName(std::string_view name) { return lookUp(nameTables().phases, name); }
int tileTriggerByName(std::string_view name) { return lookUp(nameTables().triggers, name); }
int tileMaterialByName(std::string_view name) { return lookUp(nameTables().materials, name); }
int tileSmoothnessByName(std::string_view name) { return lookUp(nameTables().smoothness, name); }

void initTileDefNameTables()
{
    nameTables();
    table();
}

void loadTileDefs() { loadTileDefsFrom("./tiledefs/", BlockRegistry::instance()); }

void loadTileDefsFrom(const std::string& folder, const BlockRegistry& registry)
{
    DefinitionTable& t = table();
    t.defs.clear();
    t.warnedLoops.clear();
    t.defs.reserve(100);
    forEachDefinitionFile(folder, kMaxDefinitionFileBytes, "tile definitions",
        [&](std::string_view text, const std::string& path) { addTileDefsFromText(text, path, registry); });
}

void addTileDefsFromText(std::string_view text, const std::string& what, const BlockRegistry& registry)
{
    JsonNode root;
    if (!tryParseJson(text, what, root))
        return;
    DefinitionTable& into = table();
    const JsonNode& members = root;
    if (into.defs.size() < members.size())
        growTo(into.defs, members.size());
    for (const JsonNode& member : members) {
        std::optional<uint16_t> type;
        TileDef def = readDefinition(member, type, what, registry);
        if (!type || *type == kNoTileType)
            continue;
        const uint16_t t = *type;
        if (t >= into.defs.size())
            growTo(into.defs, std::size_t(t) + 1);
        else if (!into.defs[t].name.empty())
            continue; // the first definition of a type wins
        fillEmptySlots(def, registry);
        const uint32_t hash = NameHash(def.name).value;
        into.defs[t] = std::move(def);
        into.types[hash] = t;
    }
}

const TileDef& tileDef(uint16_t type)
{
    const auto& defs = table().defs;
    if (type < defs.size())
        return defs[type];
    static const TileDef fallback;
    return fallback;
}

std::size_t tileDefCount() { return table().defs.size(); }

uint16_t tileTypeByName(std::string_view name)
{
    const auto& types = table().types;
    const auto it = types.find(NameHash(name).value);
    return it != types.end() ? it->second : 0;
}

namespace {

// Behaviours run each other through these two calls, and a definition file can bind them into a
// loop (an impact reaction that fires the impact trigger of its own cell). Nesting past this
// depth refuses the innermost call (it does nothing and answers 0) instead of running out of
// stack; the deepest nesting the behaviours need is a falling column pulling the tiles above it,
// one call a tile.
constexpr int kMaxBehaviourNesting = 256;

// Depth alone does not bound a loop that fans out ("explode_roots" under "damage" fires its own
// cell's damage four times a call, so 256 levels make 4^256 calls), so one outermost call and
// everything it sets off may make at most this many calls; past it every further call of that
// dispatch is refused as above. The longest work a dispatch needs is a line across the map: a
// beam asks each free cell on its way, 65539 calls on the widest map a level may hold (65536
// cells); a push that walks a whole row costs a few calls a cell, under 2^19; a nesting chain is
// at most 256 calls deep with a few calls each. The budget is 16 times the beam, and stops a
// runaway loop after a fraction of a second of work instead of never.
constexpr uint64_t kMaxCallsPerDispatch = uint64_t(1) << 20;

int behaviourNesting = 0;
// Calls made since the outermost call began, refused ones included.
uint64_t dispatchCalls = 0;

struct NestedBehaviour
{
    NestedBehaviour() { ++behaviourNesting; }
    ~NestedBehaviour() { --behaviourNesting; }
    NestedBehaviour(const NestedBehaviour&) = delete;
    NestedBehaviour& operator=(const NestedBehaviour&) = delete;
};

const std::string& slotName(bool reaction, int slot)
{
    const NameTable& names = reaction ? nameTables().triggers : nameTables().phases;
    for (const auto& [name, number] : names) {
        if (number == slot)
            return name;
    }
    static const std::string unknown = "?";
    return unknown;
}

// Logs once for each cause, type and slot of the loaded definitions, so a loop that runs every
// tick does not flood the log. The message is built only when it is logged: a loop refuses
// millions of calls, and building a text for each of them costs far more than the calls.
template <class Message> void warnOnce(bool budget, uint16_t type, bool reaction, int slot, Message&& message)
{
    if (table().warnedLoops.insert({budget, type, reaction, slot}).second)
        logWarning(message());
}

std::string cellText(int col, int row) { return "(" + std::to_string(col) + ", " + std::to_string(row) + ")"; }

bool callAllowed(const TileMap& map, int col, int row, bool reaction, int slot)
{
    if (behaviourNesting == 0)
        dispatchCalls = 0;
    if (++dispatchCalls > kMaxCallsPerDispatch) {
        // Only the first refusal of a dispatch builds the warning: the rest are many and cheap.
        if (dispatchCalls > kMaxCallsPerDispatch + 1)
            return false;
        const uint16_t type = map.tileAt(col, row).type;
        warnOnce(true, type, reaction, slot, [&] {
            return "tile behaviours made more than " + std::to_string(kMaxCallsPerDispatch)
                + " calls in one dispatch: the " + (reaction ? "reaction \"" : "phase \"") + slotName(reaction, slot)
                + "\" of tile \"" + tileName(type) + "\" (type " + std::to_string(type) + ") at " + cellText(col, row)
                + " and every further call of this dispatch are refused; the definition's behaviours set each "
                  "other off without end";
        });
        return false;
    }
    if (behaviourNesting < kMaxBehaviourNesting)
        return true;
    const uint16_t type = map.tileAt(col, row).type;
    warnOnce(false, type, reaction, slot, [&] {
        return "tile behaviours nested deeper than " + std::to_string(kMaxBehaviourNesting) + " calls at "
            + cellText(col, row) + ", " + (reaction ? "trigger " : "phase ") + std::to_string(slot) + " of type "
            + std::to_string(type)
            + ": a definition's behaviours call each other in a loop; the innermost calls are "
              "refused";
    });
    return false;
}

} // namespace

int tileAct(TileMap& map, int col, int row, TilePhase phase)
{
    if (!callAllowed(map, col, row, false, int(phase)))
        return 0;
    NestedBehaviour nested;
    return tileDef(map.tileAt(col, row).type).action(phase).act(map, col, row);
}

void tileThinkRegion(TileMap& map, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    // Every cell's think is its own outermost dispatch when the pass runs from the tick; from
    // inside a behaviour each goes through the nesting and budget checks as any call does.
    if (behaviourNesting != 0) {
        for (int32_t col = x0; col <= x1; ++col) {
            for (int32_t row = y0; row <= y1; ++row)
                tileAct(map, col, row, TilePhase::Think);
        }
        return;
    }
    // The table cannot change during the pass (definitions load between stages), so its start and
    // size are read once; each cell's type is still read when the pass reaches it, since a think
    // may move or replace the tiles after it.
    const std::vector<TileDef>& defs = table().defs;
    const TileDef* const byType = defs.data();
    const std::size_t count = defs.size();
    const TileDef& fallback = tileDef(kNoTileType);
    for (int32_t col = x0; col <= x1; ++col) {
        for (int32_t row = y0; row <= y1; ++row) {
            const uint16_t type = map.tileAt(col, row).type;
            const TileDef& def = type < count ? byType[type] : fallback;
            Block::Action* think = def.actions[int(TilePhase::Think)].get();
            if (think == nullptr)
                continue; // the plain behaviour does nothing
            dispatchCalls = 1;
            NestedBehaviour nested;
            think->act(map, col, row);
        }
    }
}

int tileReact(TileMap& map, int col, int row, TileTrigger trigger, BlockReactionArgs& args)
{
    if (!callAllowed(map, col, row, true, int(trigger)))
        return 0;
    NestedBehaviour nested;
    return tileDef(map.tileAt(col, row).type).reaction(trigger).react(map, col, row, args);
}
