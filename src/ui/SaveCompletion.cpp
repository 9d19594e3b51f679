#include "ui/SaveCompletion.h"

#include "world/WorldMapMeta.h"

SaveCompletion::SaveCompletion()
{
    if (!gWorldMapMeta)
        return;
    for (const auto& [key, info] : gWorldMapMeta->maps()) {
        auto map = std::make_unique<WorldMap>(info.fileName);
        // A damaged or missing graph keeps what could be read (warned by the map).
        (void)map->load();
        maps.push_back(std::move(map));
    }
}

SaveCompletion::SaveCompletion(std::vector<std::unique_ptr<WorldMap>> given)
    : maps(std::move(given))
{
}

int32_t SaveCompletion::completion()
{
    if (maps.empty())
        return 0;
    int64_t sum = 0;
    for (const auto& map : maps) {
        map->updateProgress();
        sum += map->counters().overallCompletion();
    }
    return int32_t(sum / int64_t(maps.size()));
}

uint32_t SaveCompletion::mapOfStage(uint32_t stageHash)
{
    return gWorldMapMeta ? gWorldMapMeta->mapKeyOfLevel(stageHash) : 0;
}
