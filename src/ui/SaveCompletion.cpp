#include "ui/SaveCompletion.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"

#include <bit>
#include <string>

namespace {

constexpr std::string_view kGraphSuffix = ".grf";
// The story flag that says a stage's meta puzzle is solved: this prefix and the stage's name.
constexpr std::string_view kMetaPuzzleFlag = "meta_";

int32_t bitsIn(uint32_t halfWord) { return std::popcount(halfWord & 0xFFFFu); }

int64_t mapCompletion(const WorldMap& map, const SaveGame& save)
{
    int64_t found = 0;
    int64_t total = 0;
    for (const auto& [key, stage] : map.stages()) {
        if (stage->isLabel)
            continue;
        const auto record = save.levelRecords().find(key);
        const SaveGame::LevelSaveData data
            = record == save.levelRecords().end() ? SaveGame::LevelSaveData {} : record->second;
        found += bitsIn(uint32_t(data.collectedBits)) + bitsIn(uint32_t(data.collectedBits) >> 16)
            + bitsIn(uint32_t(data.foundBits)) + bitsIn(uint32_t(data.foundBits) >> 16);
        total += 1 + int64_t(stage->gemCount) + stage->pearlCount + stage->loreCount + stage->relicCount;
        if (stage->hasMetaPuzzle) {
            ++total;
            const auto flag = save.flags().find(NameHash(std::string(kMetaPuzzleFlag) + stage->name).value);
            if (flag != save.flags().end() && flag->second != 0)
                ++found;
        }
        if (data.isVisited() && !stage->hidden)
            ++found;
    }
    return total > 0 ? found * 10000 / total : 0;
}

} // namespace

SaveCompletion::SaveCompletion()
{
    for (const std::string& file : listFolderSorted(WorldMap::kFolder, kGraphSuffix)) {
        auto map = std::make_unique<WorldMap>(file.substr(0, file.size() - kGraphSuffix.size()));
        // A damaged graph keeps the stages read whole before the damage (warned by the reader).
        (void)map->loadGraph();
        (void)map->loadLayout();
        maps.push_back(std::move(map));
    }
}

SaveCompletion::SaveCompletion(std::vector<std::unique_ptr<WorldMap>> given)
    : maps(std::move(given))
{
}

int32_t SaveCompletion::completion(const SaveGame& save) const
{
    if (maps.empty())
        return 0;
    int64_t sum = 0;
    for (const auto& map : maps)
        sum += mapCompletion(*map, save);
    return int32_t(sum / int64_t(maps.size()));
}

uint32_t SaveCompletion::mapOfStage(uint32_t stageHash) const
{
    uint32_t found = 0;
    for (const auto& map : maps)
        if (const WorldMap::StageInfo* stage = map->findStage(stageHash); stage && !stage->isLabel)
            found = NameHash(map->name()).value;
    return found;
}
