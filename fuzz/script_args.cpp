// Script lines from arbitrary bytes. The text is read against every argument kind, required and
// optional, in a stage with markers; then the first word names a command of the process registry,
// which parses the rest, and a command rebuilt from the parsed command's blob writes the same blob.
// The tokenizer always moves forward and cuts tokens out of the text it was given.
#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "world/World.h"

#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

World& markerStage()
{
    static World* const world = [] {
        auto* w = new World();
        w->tiles().resize(16, 16);
        w->objects().reset();
        const char* names[] = {"a", "door", "\"q\"", ""};
        int32_t cell = 0;
        for (const char* name : names) {
            auto marker = std::make_shared<ScriptedSequenceMarker>(cell, cell);
            marker->name = name;
            marker->areaWidth = cell == 2 ? 0x7FFFFFFF : 2;
            marker->areaHeight = 3;
            w->objects().insert(kObjectScriptMarker, marker);
            ++cell;
        }
        return w;
    }();
    return *world;
}

void readAllKinds(const std::string& text, bool optional)
{
    int32_t number = 0, direction = 0;
    uint32_t name = 0, colour = 0;
    float real = 0;
    ScriptLocation location;
    ScriptRect rect;
    std::string string;
    std::vector<std::string> list;
    bool flag = false;
    ScriptArgs args(text.c_str(), &markerStage());
    args.addInt(number, optional);
    args.addLocation(location, optional);
    args.addRect(rect, optional);
    args.addDirection(direction, optional);
    args.addName(name, optional);
    args.addString(string, optional);
    args.addStringList(list, optional);
    args.addBool(flag, optional);
    args.addColour(colour, optional);
    args.addFloat(real, optional);
    (void)parseScriptArgs(args);
    if (real != real || string.size() > text.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line(text.c_str()); // what a script line holds: up to the first NUL

    std::string_view rest = line;
    std::string_view token;
    while (nextScriptToken(rest, token)) {
        if (token.empty() || token.data() < line.data() || token.data() + token.size() > line.data() + line.size()
            || rest.data() != token.data() + token.size())
            std::abort();
    }

    readAllKinds(line, false);
    readAllKinds(line, true);

    std::string_view words = line;
    std::string_view command;
    if (!nextScriptToken(words, command))
        return 0;
    const std::string name(command);
    const std::string arguments(words);
    const CutComRegistry& registry = CutComRegistry::instance();
    const auto parsed = registry.createParsed(NameHash(name), arguments.c_str(), nullptr);
    if (!parsed)
        return 0;
    Bytes blob;
    serializeFields(blob, *parsed);
    const auto rebuilt = registry.createFromBytes(NameHash(name), blob, nullptr);
    Bytes again;
    serializeFields(again, *rebuilt);
    if (again != blob)
        std::abort();
    (void)rebuilt->update();
    return 0;
}
