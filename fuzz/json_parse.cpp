// Definition texts from arbitrary bytes: read both with the index and with the plain separator
// search, which must agree member for member, then walked with every read accessor, and a copy
// edited and compared.
#include "core/json/JsonNode.h"
#include "core/json/JsonNodeData.h"
#include "core/json/JsonReader.h"

#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Goes depth first in member order and stops at the first difference, so the same members in
// another order count as different.
bool sameTree(const JsonNode& a, const JsonNode& b)
{
    // Equal sizes are settled here, so the loop below can index both nodes with one i.
    if (a.name() != b.name() || a.type() != b.type() || a.asString() != b.asString() || a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameTree(a[i], b[i]))
            return false;
    return true;
}

// Every read accessor, recursively (reading bounds the depth).
void walk(JsonNode& node, uint64_t& sink)
{
    sink += node.name().size() + node.asString().size() + static_cast<uint64_t>(node.asInt()) + node.asBool()
        + node.size() + node.empty() + static_cast<uint64_t>(node.type());
    // NaN is the one value unequal to itself, so it adds 0 and every other number adds 1.
    const double number = node.asNumber();
    sink += number == number ? 1 : 0;
    int32_t x = 0, y = 0, r = 0, g = 0, b = 0, align = 0;
    readJsonPoint(node, x, y);
    readJsonColor(node, r, g, b);
    readJsonAlignment(node, align);
    sink += static_cast<uint64_t>(x + y + r + g + b + align);
    if (!node.empty()) {
        // Where several members share a name, the lookup has to return the earliest of them, by
        // address and not just by value.
        const std::string first(node.at(0).name());
        if (node.find(first) != &node.at(0) || node.findNoCase(first) == nullptr)
            std::abort();
        sink += node.asArray().size() + node.asObject().size();
    }
    for (JsonNode& member : node)
        walk(member, sink);
}

// Works on copies, starting from a duplicate that must still equal the root once preparse has run
// on it.
void edit(const JsonNode& root)
{
    JsonNode copy = root.duplicate();
    copy.preparse();
    if (!(copy == root))
        std::abort();
    JsonNode other = copy;
    if (!copy.empty()) {
        // Taking the first member off and putting it back in front keeps the order; the node is
        // then appended to itself, so source and target are the same object.
        JsonNode popped = copy.pop(std::size_t(0));
        copy.pushFront(popped);
        copy.pushBack(copy);
        const std::string text = popped.asString();
        // The escaped text is wrapped as a one-element array, so the string read back is element
        // 0.
        const JsonNode back = parseJson("[\"" + escapeJsonString(text, true) + "\"]");
        if (popped.type() == JsonString && back[0].asString() != text)
            std::abort();
    }
    // Each cast starts from a new copy of the same node, so no conversion builds on the one
    // before.
    for (JsonType type : {JsonNumber, JsonString, JsonBool, JsonObject, JsonArray, JsonNull}) {
        JsonNode cast = other;
        cast.cast(type);
        if (cast.type() != type)
            std::abort();
    }
    other.merge(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonNode indexed;
    try {
        // If this throws, the scanning read must throw too; a text that only the index refuses
        // reaches the abort.
        indexed = parseJson(text);
    } catch (const std::invalid_argument&) {
        try {
            parseJson(text, JsonSplit::Scanning);
        } catch (const std::invalid_argument&) {
            return 0;
        }
        std::abort();
    }
    // Outside any try: a text refused only by the scanning read ends the run with an uncaught
    // exception.
    const JsonNode scanned = parseJson(text, JsonSplit::Scanning);
    if (!sameTree(indexed, scanned))
        std::abort();
    uint64_t sink = 0;
    // walk needs a mutable node, so it gets a copy and edit still receives the tree as parsed.
    JsonNode walked = indexed;
    walk(walked, sink);
    edit(indexed);
    // The result depends on sink, which keeps the reads made in walk from being optimised away.
    return sink == 42 ? 1 : 0;
}
