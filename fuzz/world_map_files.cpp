// The world map's graph and layout files and its descriptions from arbitrary bytes. The first byte
// modulo 3 chooses the reader: 0, the graph; 1, the layout applied to a small map with two stages
// and a connector; 2, a description. A graph read from anything writes an image that reads back to
// the same image, with every door knowing its stage, and is walked from its first stage and laid
// out; a layout never adds a stage or a connector; a description maps its levels to itself.
#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size == 0)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 3 == 2) {
        WorldMapMeta meta;
        const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        meta.addDescription(text, "fuzz", "fuzz.json");
        for (const auto& [level, mapKey] : meta.levelToMap())
            if (!meta.infoByKey(mapKey))
                std::abort();
        return 0;
    }
    if (data[0] % 3 == 0) {
        WorldMap map("fuzz");
        (void)map.readGraph(bytes, "fuzz.grf");
        for (const auto& [key, stage] : map.stages())
            for (const auto& [doorKey, door] : stage->doors)
                if (door.owner != stage.get())
                    std::abort();
        Bytes image;
        map.writeGraph(image);
        WorldMap again("fuzz");
        if (!again.readGraph(image, "again.grf") || again.stages().size() != map.stages().size())
            std::abort();
        Bytes second;
        again.writeGraph(second);
        if (second != image)
            std::abort();
        if (!map.stages().empty()) {
            map.walkFrom(map.stages().begin()->second->name);
            map.updateProgress();
            map.draw(IntRect(-100000, -100000, 100000, 100000));
        }
        return 0;
    }
    WorldMap map("fuzz");
    WorldMap::StageInfo& a = map.addStage("a");
    WorldMap::StageInfo& b = map.addStage("b");
    WorldMap::Door& exit = a.doors[NameHash("b").value];
    exit.name = "b";
    exit.owner = &a;
    WorldMap::Door& arrival = b.doors[NameHash("a").value];
    arrival.name = "a";
    arrival.owner = &b;
    map.connect(exit, arrival);
    (void)map.readLayout(bytes, "fuzz.map");
    if (map.stages().size() > 2 || map.connectors().size() != 1)
        std::abort();
    return 0;
}
