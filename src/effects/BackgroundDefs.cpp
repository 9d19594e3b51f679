/*
 * Turns JSON text into lists of background layers and hands out copies of them by name. The lists
 * live in one map shared by the functions here. A reload empties the map and then feeds it file by
 * file through addBackgroundDefsFromText, which only appends.
 */
#include "effects/BackgroundDefs.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"

#include <map>

namespace {

// A definition file larger than this is refused before it is read.
constexpr std::size_t kMaxBackgroundFileBytes = std::size_t(4) << 20;

using BackgroundSets = std::map<uint32_t, std::vector<BackgroundLayer>>;

BackgroundSets& backgroundSets()
{
    // Built on the first call, so it is ready whichever function here runs first.
    static BackgroundSets sets;
    return sets;
}

// 0xFF000000 + r x 65536 + g x 256 + b, in unsigned arithmetic: a channel outside 0..255 spills
// into its neighbour as the stored format always has, without undefined behaviour.
uint32_t readColour(const JsonNode& node)
{
    // A channel that readJsonColor leaves alone counts as 0. As an example of the spill, r 1, g
    // 256, b 0 gives 0xFF020000, the same as r 2, g 0, b 0.
    int32_t r = 0, g = 0, b = 0;
    readJsonColor(node, r, g, b);
    return 0xFF000000u + uint32_t(r) * 65536u + uint32_t(g) * 256u + uint32_t(b);
}

// The index of a name is its BackgroundScroll value, so the order must match the enum: "loopXY"
// gives 2. Unknown text keeps the current mode.
int32_t scrollModeOf(const std::string& text, int32_t current)
{
    static const char* const kNames[] = {"loopX", "loopY", "loopXY", "centered", "fit"};
    for (int32_t i = 0; i < 5; ++i)
        if (text == kNames[i])
            return i;
    return current;
}

// Members that are absent keep the layer's defaults, unknown names are passed over, and a repeated
// member overwrites the earlier one.
void readLayer(const JsonNode& element, BackgroundLayer& layer)
{
    for (const JsonNode& member : element) {
        const std::string_view name = member.name();
        if (name == "image")
            layer.imageHash = NameHash(member.asString()).value;
        else if (name == "scroll")
            layer.scrollMode = scrollModeOf(member.asString(), layer.scrollMode);
        else if (name == "offset")
            readJsonPoint(member, layer.offsetX, layer.offsetY);
        else if (name == "gap")
            readJsonPoint(member, layer.gapX, layer.gapY);
        else if (name == "scale")
            readJsonPoint(member, layer.scaleX, layer.scaleY);
        else if (name == "scroll speed")
            readJsonPoint(member, layer.scrollSpeedX, layer.scrollSpeedY);
        else if (name == "bgcolor")
            layer.bgColor = readColour(member);
        else if (name == "uppercolor") {
            layer.upperColor = readColour(member);
            // The flag is needed because the default colour is opaque white, which a file may also
            // ask for.
            layer.flags |= BackgroundLayer::kUpperColourGiven;
        } else if (name == "lowercolor") {
            layer.lowerColor = readColour(member);
            layer.flags |= BackgroundLayer::kLowerColourGiven;
        }
    }
}

} // namespace

void initBackgroundRegistry() { backgroundSets(); }

void loadBackgroundDefs() { loadBackgroundDefsFrom("./objdefs/bgs/"); }

void loadBackgroundDefsFrom(const std::string& folder)
{
    // Without this a reload would append every layer a second time.
    backgroundSets().clear();
    forEachDefinitionFile(folder, kMaxBackgroundFileBytes, "background sets", addBackgroundDefsFromText);
}

void addBackgroundDefsFromText(std::string_view text, const std::string& what)
{
    JsonNode root;
    if (!tryParseJson(text, what, root))
        return;
    if (root.type() != JsonObject) {
        logWarning(what + ": not a JSON object; its background sets are skipped");
        return;
    }
    BackgroundSets& sets = backgroundSets();
    const JsonNode& members = root;
    for (const JsonNode& set : members) {
        // The entry is created even if the set has no "layers" member. An existing entry is
        // extended, not replaced.
        std::vector<BackgroundLayer>& layers = sets[NameHash(set.name()).value];
        for (const JsonNode& part : set) {
            if (part.name() != "layers")
                continue;
            for (const JsonNode& element : part) {
                // The layer is added before it is read, so an empty element still yields one layer
                // with default values.
                layers.emplace_back();
                readLayer(element, layers.back());
            }
        }
    }
}

// The result is a copy, so it outlives a later reload that clears the map.
std::vector<BackgroundLayer> backgroundLayersByName(const char* name) { return backgroundSets()[NameHash(name).value]; }
