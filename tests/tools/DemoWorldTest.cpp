// The demo world's stages as the generator wrote them (the build's data folder, "levels/"): every
// object kind a level can hold stands in some stage a player reaches from the opening by the doors,
// exits and shrines, so every kind is met in play, not only in the tests.

#include "core/FileUtil.h"
#include "objects/BaseDoor.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/BaseWorld.h"
#include "world/LevelFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kOpening = "op_opening";

struct StageContents
{
    std::set<ObjectType> kinds;
    std::set<std::string> leadsTo;
};

// Every stage of the folder: the kinds its records hold and the stages its ways out lead to.
std::map<std::string, StageContents> readStages(const std::string& folder)
{
    std::map<std::string, StageContents> stages;
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    const ObjectType entry = registry.typeByName("portal_entry");
    for (const std::string& file : listFolderSorted(folder, ".dat")) {
        const std::string stage = file.substr(0, file.size() - 4);
        const std::optional<Bytes> bytes = readWholeFile(folder + "/" + file);
        EXPECT_TRUE(bytes) << file;
        if (!bytes)
            continue;
        const std::optional<LevelLayout> layout = readLevelLayout(*bytes, file);
        EXPECT_TRUE(layout && layout->chunk) << file << " holds a header, tiles and objects";
        if (!layout || !layout->chunk)
            continue;
        StageContents& contents = stages[stage];
        // The objects are made as a stage load makes them, in a world of their own.
        BaseWorld placing;
        for (const ObjectRecordView& record : layout->chunk->records) {
            contents.kinds.insert(record.kind);
            std::shared_ptr<Objects::GameObject> object;
            if (record.kind == entry
                || !registry.createFromProperties(
                    placing, record.kind, record.col, record.row, record.blob, object, false))
                continue;
            // A shrine outside the hub names no stage: it leads to the hub.
            if (const auto* door = dynamic_cast<const Objects::BaseDoor*>(object.get())) {
                const std::string target = targetLevelName(door->target);
                contents.leadsTo.insert(target.empty() ? "fast_travel" : target);
            }
        }
    }
    return stages;
}

TEST(DemoWorld, EveryPlaceableKindStandsInAStageReachedFromTheOpening)
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the demo data folder";
    const std::map<std::string, StageContents> stages = readStages(std::string(data) + "/levels");
    ASSERT_TRUE(stages.count(kOpening)) << "the generator writes the opening";

    std::set<std::string> reached;
    std::deque<std::string> open {kOpening};
    while (!open.empty()) {
        const std::string stage = open.front();
        open.pop_front();
        const auto found = stages.find(stage);
        if (!reached.insert(stage).second || found == stages.end())
            continue;
        for (const std::string& next : found->second.leadsTo)
            open.push_back(next);
    }
    for (const char* stage : {"op01", "w2", "mine_puzzles", "lift_hall", "boss01", "office_vault", "fast_travel"})
        EXPECT_TRUE(reached.count(stage)) << stage << " is on the route";

    std::set<ObjectType> met;
    for (const std::string& stage : reached)
        if (const auto found = stages.find(stage); found != stages.end())
            met.insert(found->second.kinds.begin(), found->second.kinds.end());
    const ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    std::string missing;
    int32_t placeable = 0;
    for (ObjectType kind = 1; kind < kObjectTypeCount; ++kind) {
        if (!registry.hasFactory(kind))
            continue;
        ++placeable;
        if (!met.count(kind))
            missing += std::string(missing.empty() ? "" : ", ") + ObjectTypeRegistry::nameOf(kind);
    }
    EXPECT_EQ(placeable, registry.registeredCount());
    EXPECT_TRUE(missing.empty()) << "no stage on the route places " << missing;
}

} // namespace
