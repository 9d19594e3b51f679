// The world map's graph and layout files from arbitrary bytes. The first byte chooses the reader:
// even, the graph; odd, the layout applied to a small map with two stages and a connector. A graph
// read from anything writes an image that reads back to the same image, with every door knowing
// its stage; a layout never adds a stage or a connector.
#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "world/WorldMap.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size == 0)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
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
