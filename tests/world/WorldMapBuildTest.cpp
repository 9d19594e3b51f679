// Building a world map: the reachability walk over the doors (positions, connectors, leaves), the
// progress counters and completion figures from the save, the layout of boxes and connectors into
// bounds and indexes, the connector geometry, the pin, the description binding and the level audit.
#include "world/WorldMap.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/BaseDoor.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/InstalledWorldMaps.h"
#include "support/LogCapture.h"
#include "support/ScratchStage.h"
#include "support/WorkingFolder.h"
#include "support/WorldMapDoors.h"
#include "tiles/TileMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Door = WorldMap::Door;
using Stage = WorldMap::StageInfo;

Stage& addSized(WorldMap& map, const std::string& name, int w, int h)
{
    Stage& stage = map.addStage(name);
    stage.widthTiles = w;
    stage.heightTiles = h;
    return stage;
}

// hub <-> a (both ways, "a" reached through its entry "pit"), hub -> b (b only leads back to the
// hub: a leaf), a -> c with no arrival door back in c (walked, no connector), a -> "nowhere" (not
// a stage). Widths differ so positions tell parents apart.
struct SampleMap
{
    WorldMap map {"sample"};
    Stage* hub = nullptr;
    Stage* a = nullptr;
    Stage* b = nullptr;
    Stage* c = nullptr;

    SampleMap()
    {
        hub = &addSized(map, "hub", 20, 12);
        a = &addSized(map, "a", 30, 12);
        b = &addSized(map, "b", 10, 12);
        c = &addSized(map, "c", 25, 12);
        addMapDoor(*hub, "a?pit", 4, 5, true, true);
        addMapDoor(*a, "hub?pit", 2, 3, true, true);
        addMapDoor(*hub, "b", 6, 5, true, false);
        addMapDoor(*b, "hub", 1, 1, true, true);
        addMapDoor(*a, "c", 7, 3, true, false);
        addMapDoor(*a, "nowhere", 8, 3, true, false);
        addMapDoor(*c, "elsewhere", 1, 1, false, true);
    }
};

class WorldMapBuild : public ::testing::Test
{
protected:
    void SetUp() override { saveGame().reset(); }
    void TearDown() override { saveGame().reset(); }
    static void visit(const std::string& stage) { saveGame().levelRecord(NameHash(stage).value).flags |= 1; }
};

TEST_F(WorldMapBuild, TheWalkPlacesStagesAndJoinsMatchingDoors)
{
    SampleMap s;
    s.map.walkFrom("hub");
    // The start at (120, 30); "a" right of the hub; "b", a leaf, left of the hub; "c", a leaf of
    // "a", left of "a".
    EXPECT_EQ(s.hub->mapX, 120);
    EXPECT_EQ(s.a->mapX, 120 + 3 * 20 + 90);
    EXPECT_EQ(s.b->mapX, 120 - (3 * 10 + 45));
    EXPECT_EQ(s.c->mapX, s.a->mapX - (3 * 25 + 45));
    for (const Stage* stage : {s.hub, s.a, s.b, s.c})
        EXPECT_EQ(stage->mapY, 30) << stage->name;
    // hub -> a and a -> hub join the same two doors (one key); hub -> b joins b's arrival "hub";
    // b -> hub finds no arrival "b" in the hub, and c holds no door named "a": two connectors.
    EXPECT_EQ(s.map.connectors().size(), 2u);
    const Door& hubToA = s.hub->doors.at(NameHash("a?pit").value);
    const Door& aToHub = s.a->doors.at(NameHash("hub?pit").value);
    const auto joined = s.map.connectors().find(WorldMap::connectorKey(hubToA, aToHub));
    ASSERT_NE(joined, s.map.connectors().end());
    EXPECT_EQ(joined->second.ratio, 500);
    EXPECT_EQ(joined->second.orientation, 0);
    // The hub was reached again from "a" and from "b".
    EXPECT_EQ(s.hub->visitCount, 3);
    EXPECT_EQ(s.c->visitCount, 1);
    // An unknown start walks nothing and leaves no entry behind.
    WorldMap other("other");
    addSized(other, "x", 20, 12);
    other.walkFrom("nobody");
    EXPECT_EQ(other.stages().size(), 1u);
    EXPECT_EQ(other.findStage("x")->visitCount, 0);
}

TEST_F(WorldMapBuild, AStageReachedFromTwoParentsIsPlacedByTheFirst)
{
    WorldMap map("two");
    Stage& start = addSized(map, "start", 20, 12);
    Stage& left = addSized(map, "left", 30, 12);
    Stage& right = addSized(map, "right", 40, 12);
    Stage& shared = addSized(map, "shared", 10, 12);
    // Doors in key order decide which parent walks first.
    addMapDoor(start, "left", 0, 0, true, false);
    addMapDoor(start, "right", 0, 0, true, false);
    addMapDoor(left, "shared", 0, 0, true, false);
    addMapDoor(right, "shared", 0, 0, true, false);
    addMapDoor(shared, "start", 0, 0, true, false);
    map.walkFrom("start");
    const bool leftFirst = NameHash("left").value < NameHash("right").value;
    const Stage& first = leftFirst ? left : right;
    // "shared" leads only back to the start: a leaf, left of the parent that reached it first.
    EXPECT_EQ(shared.mapX, first.mapX - (3 * shared.widthTiles + 45));
    EXPECT_EQ(shared.visitCount, 2);
}

TEST_F(WorldMapBuild, ProgressCountsTheSaveAndFlagsWhatIsMissing)
{
    SampleMap s;
    s.hub->gemCount = 3;
    s.hub->pearlCount = 2;
    s.a->loreCount = 2;
    s.a->relicCount = 1;
    s.a->hasMetaPuzzle = true;
    s.b->hasMetaPuzzle = true;
    s.c->hidden = true;
    s.map.walkFrom("hub");
    visit("hub");
    visit("a");
    visit("c");
    SaveGame::LevelSaveData& hub = saveGame().levelRecord(NameHash("hub").value);
    hub.collectedBits = 0b101 | (0b11 << 16); // two gems, both pearls
    saveGame().levelRecord(NameHash("a").value).foundBits = 0b1 | (0b1 << 16); // one lore, the relic
    setNamedFlag(nullptr, "$meta_b", 1); // b's puzzle solved, though b was never visited
    s.map.updateProgress();

    const WorldMapCounters& c = s.map.counters();
    EXPECT_EQ(c.stageCount, 4);
    EXPECT_EQ(c.visitedCount, 2); // c is hidden: shown nowhere, not counted
    EXPECT_EQ(c.gemTotal, 3);
    EXPECT_EQ(c.gemsFound, 2);
    EXPECT_EQ(c.pearlTotal, 2);
    EXPECT_EQ(c.pearlsFound, 2);
    EXPECT_EQ(c.loreTotal, 2);
    EXPECT_EQ(c.loreFound, 1);
    EXPECT_EQ(c.relicTotal, 1);
    EXPECT_EQ(c.relicsFound, 1);
    EXPECT_EQ(c.metaPuzzleCount, 2);
    EXPECT_EQ(c.metaPuzzlesSolved, 1);
    EXPECT_EQ(c.gemCompletion(), 6666);
    EXPECT_EQ(c.loreCompletion(), 5000);
    EXPECT_EQ(c.mysteryCompletion(), (2 + 1 + 1) * 10000 / (2 + 1 + 2));
    EXPECT_EQ(c.stageCompletion(), 5000);
    EXPECT_EQ(c.overallCompletion(), (2 + 2 + 2 + 1 + 1 + 1) * 10000 / (4 + 3 + 2 + 2 + 1 + 2));

    EXPECT_TRUE(s.hub->shown);
    EXPECT_TRUE(s.hub->gemsMissing);
    EXPECT_FALSE(s.hub->mysteryMissing);
    EXPECT_TRUE(s.a->loreMissing);
    EXPECT_TRUE(s.a->mysteryMissing); // its puzzle is unsolved
    EXPECT_FALSE(s.b->shown);
    EXPECT_FALSE(s.c->shown);
    // hub <-> b is invisible and flags both ends; a -> c stays unflagged for c is hidden (and has
    // no connector anyway).
    EXPECT_TRUE(s.hub->exitsUndiscovered);
    EXPECT_FALSE(s.a->exitsUndiscovered);
    for (const auto& [key, connector] : s.map.connectors())
        EXPECT_EQ(connector.visible, connector.doorA->owner->shown && connector.doorB->owner->shown);

    // Bounds take in the shown boxes (with margin and foot), and the indexes hold every stage.
    const IntRect bounds = s.map.bounds();
    EXPECT_EQ(bounds.x0, s.hub->mapX - 5);
    EXPECT_EQ(bounds.y0, 30 - 5);
    EXPECT_EQ(bounds.x1, s.a->mapX + 3 * 30 + 5);
    EXPECT_EQ(bounds.y1, 30 + 3 * 12 + 35);
}

TEST_F(WorldMapBuild, CompletionIsZeroWhenThereIsNothingToCount)
{
    const WorldMapCounters none;
    EXPECT_EQ(none.overallCompletion(), 0);
    EXPECT_EQ(none.gemCompletion(), 0);
    EXPECT_EQ(none.mysteryCompletion(), 0);
    EXPECT_EQ(completionHundredths(4505, 10000), 4505);
    EXPECT_EQ(completionHundredths(1, 3), 3333);
    // Counts far past any save still give the figure, not an overflow.
    EXPECT_EQ(completionHundredths(INT32_MAX, INT32_MAX), 10000);
}

TEST_F(WorldMapBuild, AGraphThatLiesAboutSizesOrRunsDeepStaysInItsLimits)
{
    // Sizes, places and counts at the ends of their range: read back pulled into the limits
    // (warned), so walking, counting and laying out cannot overflow.
    WorldMap written("liar");
    Stage& a = addSized(written, "a", INT32_MAX, INT32_MAX);
    a.mapX = INT32_MIN;
    a.imageOffsetX = INT32_MAX;
    a.gemCount = a.relicCount = INT32_MAX;
    addMapDoor(a, "b", INT32_MAX, INT32_MIN, true, true);
    Stage& b = addSized(written, "b", INT32_MAX, 5);
    b.gemCount = INT32_MAX;
    addMapDoor(b, "a", 1, 1, true, true);
    Bytes image;
    written.writeGraph(image);
    WorldMap read("liar");
    {
        LogCapture log;
        ASSERT_TRUE(read.readGraph(image, "liar.grf"));
        EXPECT_TRUE(log.contains("liar.grf: a stage record holds sizes or places past the map's limits; they are "
                                 "pulled in (2 times)"))
            << log.joined();
    }
    const Stage* ra = read.findStage("a");
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->widthTiles, WorldMap::kMaxMinimapTiles);
    EXPECT_EQ(ra->mapX, -WorldMap::kMaxCoordinate);
    EXPECT_EQ(ra->gemCount, WorldMap::kMaxItemCount);
    EXPECT_EQ(ra->doors.begin()->second.col, WorldMap::kMaxCoordinate);
    read.walkFrom("a");
    read.updateProgress();
    EXPECT_EQ(read.counters().gemTotal, 2 * WorldMap::kMaxItemCount);
    // "b" leads only back: a leaf of the widest size, left of "a".
    EXPECT_EQ(read.findStage("b")->mapX, WorldMap::kWalkStartX - (3 * WorldMap::kMaxMinimapTiles + 45));

    // A chain of doors deeper than the walk follows: it stops, warned, and the stack is spared.
    WorldMap chain("chain");
    const int length = WorldMap::kMaxWalkDepth + 50;
    for (int i = 0; i < length; ++i)
        addMapDoor(addSized(chain, "s" + std::to_string(i), 20, 12), "s" + std::to_string(i + 1), 0, 0, true, false);
    LogCapture log;
    chain.walkFrom("s0");
    EXPECT_TRUE(log.contains("stages deep"));
    EXPECT_EQ(chain.findStage("s" + std::to_string(WorldMap::kMaxWalkDepth - 1))->visitCount, 1);
    EXPECT_EQ(chain.findStage("s" + std::to_string(WorldMap::kMaxWalkDepth))->visitCount, 0);
}

TEST_F(WorldMapBuild, ConnectorGeometryFollowsRatioAndOrientation)
{
    WorldMap map("geo");
    Stage& a = addSized(map, "a", 10, 10);
    Stage& b = addSized(map, "b", 10, 10);
    a.mapX = 100, a.mapY = 50;
    b.mapX = 300, b.mapY = 150;
    Door& exit = addMapDoor(a, "b", 2, 4, true, false);
    Door& arrival = addMapDoor(b, "a", 1, 2, false, true);
    map.connect(exit, arrival);
    const uint32_t k = WorldMap::connectorKey(exit, arrival);
    const IntPoint pa(106, 62), pb(303, 156);
    EXPECT_EQ(WorldMap::doorPoint(exit), pa);
    EXPECT_EQ(WorldMap::doorPoint(arrival), pb);
    struct Case
    {
        int orientation, ratio;
        IntPoint bend;
    };
    const Case cases[] = {
        {0, 0, {106, 62 + 47}},
        {0, 1000, {303, 62 + 47}},
        {0, 500, {106 + 98, 62 + 47}},
        {1, 0, {106 + 98, 62}},
        {1, 1000, {106 + 98, 156}},
        {1, 250, {106 + 98, 62 + 23}},
    };
    for (const Case& c : cases) {
        map.connectors()[k].orientation = c.orientation;
        map.connectors()[k].ratio = c.ratio;
        int32_t x = -1, y = -1;
        ASSERT_TRUE(map.connectorBendPoint(k, x, y));
        EXPECT_EQ(IntPoint(x, y), c.bend) << c.orientation << " " << c.ratio;
        // Setting the bend through that point gives the ratio back (within truncation).
        map.setConnectorBend(k, x, y);
        EXPECT_NEAR(map.connectors()[k].ratio, c.ratio, 10);
    }
    // An orientation of neither kind leaves the outputs alone; a run of no length keeps its ratio.
    map.connectors()[k].orientation = 2;
    int32_t x = 7, y = 8;
    EXPECT_FALSE(map.connectorBendPoint(k, x, y));
    EXPECT_EQ(IntPoint(x, y), IntPoint(7, 8));
    map.connectors()[k].orientation = 0;
    map.connectors()[k].ratio = 321;
    b.mapX = a.mapX + 3; // the arrival's point in the exit's column
    map.setConnectorBend(k, 999, 999);
    EXPECT_EQ(map.connectors()[k].ratio, 321);
    map.straightenStageConnectors(NameHash("a").value);
    // "b" holds the arrival "a" that the exit's back name asks for: the connector is straightened.
    EXPECT_EQ(map.connectors()[k].ratio, 500);
}

TEST_F(WorldMapBuild, ThePinStandsOnALevelStageOnly)
{
    WorldMap map("pin");
    Stage& s = addSized(map, "s", 20, 12);
    s.mapX = 200, s.mapY = 40, s.imageOffsetX = -3, s.imageOffsetY = -6;
    map.addPlaceholderStageDoor("s", "elsewhere", "gate");
    map.setPlayerPin("s", 10, 5);
    EXPECT_EQ(map.pinPosition(), IntPoint(200 - 3 + 30 - 8, 40 - 6 + 15 - 12));
    map.setPlayerPin("elsewhere", 10, 5);
    EXPECT_EQ(map.pinPosition(), IntPoint(0, 0));
    map.setPlayerPin("unknown", 10, 5);
    EXPECT_EQ(map.pinPosition(), IntPoint(0, 0));
    map.setViewToStageCell("s", 10, 5);
    EXPECT_EQ(map.viewOrigin(), IntPoint(200 + 30 - 8, 40 + 15 - 12));
    map.setViewToStageCell("unknown", 1, 1);
    EXPECT_EQ(map.viewOrigin(), IntPoint(0, 0));
    // The placeholder is a label holding a door back to the source, usable both ways.
    const Stage* label = map.findStage("elsewhere");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isLabel);
    EXPECT_EQ(label->widthTiles, 40);
    const Door& back = label->doors.at(NameHash("s?gate").value);
    EXPECT_EQ(back.targetLevel, "s");
    EXPECT_EQ(back.targetEntry, "gate");
    EXPECT_TRUE(back.isArrival && back.isExit);
    EXPECT_EQ(back.owner, label);
}

// A map marks the minimap page of the record installed now, and of no other: a test's record takes
// the writes while it lives and the one below is current again, untouched, when it ends.
TEST_F(WorldMapBuild, AClearedMapMarksTheInstalledRecordsPageOnly)
{
    InstalledWorldMaps below;
    {
        InstalledWorldMaps mine;
        ASSERT_EQ(worldMapMeta(), &mine.meta);
        WorldMap map("north");
        map.clear();
        EXPECT_TRUE(mine.meta.minimapPackDirty());
        EXPECT_FALSE(below.meta.minimapPackDirty());
    }
    EXPECT_EQ(worldMapMeta(), &below.meta);
    WorldMap map("north");
    map.clear();
    EXPECT_TRUE(below.meta.minimapPackDirty());
}

TEST_F(WorldMapBuild, MapsAreSelectedInKeyOrderAndWrap)
{
    InstalledWorldMaps maps;
    for (const char* name : {"north", "south", "east"})
        maps.meta.addDescription(R"({"name": "t", "levels": ["l"]})", name, name);
    std::vector<std::string> order;
    for (const auto& [key, info] : maps.meta.maps())
        order.push_back(info.fileName);
    WorldMap map(order[2]);
    EXPECT_EQ(map.metaKey(), NameHash(order[2]).value);
    map.selectNextMap();
    EXPECT_EQ(map.name(), order[0]);
    map.selectPreviousMap();
    EXPECT_EQ(map.name(), order[2]);
    map.selectPreviousMap();
    EXPECT_EQ(map.name(), order[1]);
    // A map no description names is bound to nothing and does not move.
    WorldMap lost("lost");
    EXPECT_EQ(lost.metaKey(), 0u);
    lost.selectNextMap();
    EXPECT_EQ(lost.name(), "lost");
    EXPECT_EQ(lost.currentInfo(), nullptr);
}

TEST_F(WorldMapBuild, TheAuditReadsDoorsCountsAndTheMinimap)
{
    WorldMapMeta meta;
    RgbaImage atlas;
    atlas.width = atlas.height = 1024;
    atlas.pixels.assign(size_t(1024) * 1024 * 4, 255);
    meta.buildTileSwatchesFrom(atlas, "white atlas");
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    std::vector<ObjectRecord> records;
    // Counted kinds are counted by their records alone; a door is read from its blob.
    auto place = [&](const char* kind, int col, int row) {
        records.push_back({registry.typeByName(kind), col, row, {}});
    };
    place("gem_holder", 1, 1);
    place("gem_holder", 2, 1);
    place("pearl_holder_evil", 3, 1);
    place("portal_fast_travel", 9, 4);
    place("trigger_meta", 4, 4);
    std::shared_ptr<Objects::GameObject> door;
    ASSERT_TRUE(registry.create(scratchStage(), registry.typeByName("portal_door"), 5, 6, door));
    dynamic_cast<Objects::BaseDoor&>(*door).target = "w9?gate";
    records.push_back(makeObjectRecord(registry.typeByName("portal_door"), *door));
    std::vector<ObjectRecordView> views;
    views.reserve(records.size());
    for (const ObjectRecord& r : records)
        views.push_back({r.kind, r.col, r.row, r.blob});
    TileMap tiles(50, 30);
    WorldMap map("audit");
    map.auditLevel("st", tiles, views, meta);
    const Stage* st = map.findStage("st");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->gemCount, 2);
    EXPECT_EQ(st->pearlCount, 1);
    EXPECT_TRUE(st->hasMetaPuzzle);
    EXPECT_EQ(st->fastTravelCol, 9);
    EXPECT_EQ(st->fastTravelRow, 4);
    ASSERT_EQ(st->doors.size(), 1u);
    const Door& read = st->doors.begin()->second;
    EXPECT_EQ(read.col, 5);
    EXPECT_TRUE(read.isArrival && read.isExit);
    EXPECT_EQ(read.owner, st);
    EXPECT_EQ(read.name, "w9?gate");
    EXPECT_EQ(read.targetLevel, "w9");
    EXPECT_EQ(read.targetEntry, "gate");
    // An empty map still gives a 20 x 12 minimap.
    EXPECT_EQ(st->widthTiles, 20);
    EXPECT_EQ(st->heightTiles, 12);
    EXPECT_TRUE(meta.minimapPackDirty());
}

} // namespace

namespace {

// The demo world's map, loaded as the screen loads it from the build's data folder: its graph was
// built from the demo stages' doors by the content generator.
TEST(WorldMapDemo, TheWalkFollowsTheDemoRouteThroughEveryStage)
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the demo data folder";
    WorkingFolder here {data};
    saveGame().reset();
    const std::unique_ptr<WorldMapMeta> maps = loadWorldMapMeta();
    const Current<WorldMapMeta>::Scope installed {*maps};
    WorldMap map("mine");
    ASSERT_TRUE(map.load());
    // The route from the opening to the vault, and the hall of shrines the vault's door leads to.
    const char* const route[] = {"op_opening", "op_falling_free", "op01", "w1", "w2", "mine_puzzles", "lift_hall",
        "collapse", "boss01", "op_rocket", "office_vault", "fast_travel"};
    ASSERT_EQ(map.stages().size(), std::size(route));
    for (const char* name : route) {
        const WorldMap::StageInfo* stage = map.findStage(name);
        ASSERT_NE(stage, nullptr) << name;
        EXPECT_GT(stage->visitCount, 0) << name << " is reached through doors from the opening";
        EXPECT_FALSE(stage->isLabel) << name;
    }
    EXPECT_EQ(map.findStage("op_opening")->mapX, WorldMap::kWalkStartX);
    // Door pairs: opening -> falling cave -> op01, op01 <-> w1, op01 <-> w2, w1 <-> w2, w2's pit exit
    // into op01's entry "w2?pit", w2 <-> the puzzle mine <-> the lift hall <-> the collapse <-> the
    // boss stage <-> the rocket pad, the rocket's way up into the vault, the vault <-> the hall of
    // shrines <-> the lift hall. The hall's door to the boss stage has no door back.
    EXPECT_EQ(map.connectors().size(), 14u);
    const WorldMap::StageInfo& op01 = *map.findStage("op01");
    EXPECT_EQ(op01.gemCount, 3);
    EXPECT_EQ(op01.pearlCount, 1);
    EXPECT_EQ(map.findStage("w1")->relicCount, 1);
    EXPECT_GE(map.findStage("w1")->fastTravelCol, 0);
    EXPECT_EQ(op01.widthTiles, 40);
    // Nothing visited yet: nothing shown, every figure 0; visiting op01 shows it alone.
    EXPECT_EQ(map.counters().visitedCount, 0);
    EXPECT_EQ(map.counters().stageCount, int(std::size(route)));
    saveGame().levelRecord(NameHash("op01").value).flags |= 1;
    map.updateProgress();
    EXPECT_TRUE(op01.shown);
    EXPECT_TRUE(op01.exitsUndiscovered);
    EXPECT_FALSE(map.findStage("boss01")->shown);
    EXPECT_EQ(map.counters().stageCompletion(), 10000 / int(std::size(route)));
    saveGame().levelRecord(NameHash("boss01").value).flags |= 1;
    map.updateProgress();
    EXPECT_TRUE(map.findStage("boss01")->shown) << "the boss stage is on the map";
    saveGame().reset();
}

} // namespace
