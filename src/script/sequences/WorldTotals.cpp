/*
 * Picks a world map for the stage, loads it into a local object and hands back three of its
 * counters by value.
 */
#include "script/sequences/WorldTotals.h"

#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

WorldTotals worldTotalsFor(uint32_t stageHash)
{
    const WorldMapMeta* meta = worldMapMeta();
    if (!meta || meta->maps().empty())
        return {};
    const WorldMapInfo* info = meta->infoByKey(meta->mapKeyOfLevel(stageHash));
    // Valid because an empty map list has already returned zero totals.
    if (!info)
        info = &meta->maps().begin()->second;
    WorldMap map(info->fileName);
    (void)map.load(); // a damaged map keeps what could be read, warned
    const WorldMapCounters& counters = map.counters();
    return {counters.gemTotal, counters.stageCount, counters.pearlTotal};
}
