// The world map's records and its two files: round trips of the graph and the layout through the
// files under "worldmap/", the layout applied to the stages and connectors a graph holds, and
// damaged files refused with a warning while what was read whole is kept.
#include "world/WorldMap.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "support/FifoWatch.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "support/WorldMapDoors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Door = WorldMap::Door;

// Two stages joined both ways, one with a shrine and counts, and two connectors.
void fill(WorldMap& map)
{
    // op is still written to after w1 is added below, so a reference from addStage has to stay
    // valid while further stages join the map.
    WorldMap::StageInfo& op = map.addStage("op01");
    op.mapX = 12;
    op.mapY = -40;
    op.imageOffsetX = -3;
    op.imageOffsetY = -7;
    op.widthTiles = 40;
    op.heightTiles = 22;
    op.gemCount = 3;
    op.pearlCount = 1;
    op.loreCount = 2;
    op.hasMetaPuzzle = true;
    op.relicCount = 4;
    WorldMap::StageInfo& w1 = map.addStage("w1");
    w1.fastTravelCol = 5;
    w1.fastTravelRow = 9;
    Door& toW1 = addMapDoor(op, "w1?from_op", 30, 7, true, true);
    Door& toW2 = addMapDoor(op, "w2", 2, 7, true, false);
    Door& back = addMapDoor(w1, "op01?from_w1", 3, 8, true, true);
    // Both connectors end at the same door of w1. They remain two because a connector is filed
    // under a key made from its pair of doors, not under the stages it joins.
    map.connect(toW1, back);
    map.connect(toW2, back);
}

// Compares what the graph file carries. The flags hidden and isLabel are not looked at here, as
// the layout test checks them. An ASSERT that fails ends only this helper, so the calling test
// goes on with its next line.
void expectSameStage(const WorldMap::StageInfo& a, const WorldMap::StageInfo& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.mapX, b.mapX);
    EXPECT_EQ(a.mapY, b.mapY);
    EXPECT_EQ(a.imageOffsetX, b.imageOffsetX);
    EXPECT_EQ(a.imageOffsetY, b.imageOffsetY);
    EXPECT_EQ(a.widthTiles, b.widthTiles);
    EXPECT_EQ(a.heightTiles, b.heightTiles);
    EXPECT_EQ(a.gemCount, b.gemCount);
    EXPECT_EQ(a.pearlCount, b.pearlCount);
    EXPECT_EQ(a.fastTravelCol, b.fastTravelCol);
    EXPECT_EQ(a.fastTravelRow, b.fastTravelRow);
    EXPECT_EQ(a.loreCount, b.loreCount);
    EXPECT_EQ(a.hasMetaPuzzle, b.hasMetaPuzzle);
    EXPECT_EQ(a.relicCount, b.relicCount);
    // With equal sizes, finding every key of a in b also proves that b holds no door of its own
    // beyond them.
    ASSERT_EQ(a.doors.size(), b.doors.size());
    for (const auto& [key, door] : a.doors) {
        const auto other = b.doors.find(key);
        // Stops before the lines below would read through an end iterator.
        ASSERT_NE(other, b.doors.end()) << door.name;
        EXPECT_EQ(other->second.name, door.name);
        EXPECT_EQ(other->second.col, door.col);
        EXPECT_EQ(other->second.row, door.row);
        EXPECT_EQ(other->second.targetLevel, door.targetLevel);
        EXPECT_EQ(other->second.targetEntry, door.targetEntry);
        EXPECT_EQ(other->second.isArrival, door.isArrival);
        EXPECT_EQ(other->second.isExit, door.isExit);
        // The owner is the one field compared with b itself and not with a's value: a door read
        // back has to point at the stage it now lives in, not at the stage it was written from.
        EXPECT_EQ(other->second.owner, &b) << "the door knows its stage";
    }
}

// The graph image of fill's map.
Bytes filledGraphImage()
{
    WorldMap source("demo");
    fill(source);
    Bytes image;
    source.writeGraph(image);
    return image;
}

// Reads four bytes at an offset into an image. The offset must not lie past the end of bytes,
// since subspan requires that.
uint32_t u32At(const Bytes& bytes, size_t at)
{
    ByteReader in(std::span<const uint8_t>(bytes).subspan(at));
    return in.get<uint32_t>();
}

class WorldMapFiles : public ::testing::Test
{
protected:
    // The order of these two members matters: inFolder is built from folder.path(), so folder has
    // to come first, and it is then also destroyed last. The relative paths under "worldmap/" in
    // the tests are meant to land in this folder.
    TempFolder folder;
    WorkingFolder inFolder {folder.path()};
};

TEST_F(WorldMapFiles, TheGraphFileKeepsEveryStageAndDoor)
{
    WorldMap written("demo");
    fill(written);
    ASSERT_TRUE(written.saveGraph());
    const auto bytes = readWholeFile("worldmap/demo.grf");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 8u);
    // The image opens with four magic characters, then the stage count as a 32-bit number at
    // offset 4, then the first stage's key at offset 8.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "dsgw");
    EXPECT_EQ(u32At(*bytes, 4), 2u);
    // Which of the two names has the smaller hash can't be seen from the names, so the test works
    // out the smaller one and expects it first.
    EXPECT_EQ(
        u32At(*bytes, 8), NameHash("w1").value < NameHash("op01").value ? NameHash("w1").value : NameHash("op01").value)
        << "stages in ascending key order";

    // The map being loaded gets a connector beforehand, so that the empty check after the load
    // shows it was cleared. Otherwise the check would pass on a map that never had any.
    WorldMap read("demo");
    read.connect(written.stages().begin()->second->doors.begin()->second,
        written.stages().begin()->second->doors.begin()->second); // dropped by the load
    ASSERT_TRUE(read.loadGraph());
    EXPECT_TRUE(read.connectors().empty()) << "connectors are not in the graph";
    ASSERT_EQ(read.stages().size(), 2u);
    for (const auto& [key, stage] : written.stages()) {
        const WorldMap::StageInfo* other = read.findStage(key);
        ASSERT_NE(other, nullptr) << stage->name;
        expectSameStage(*stage, *other);
    }
    // Writing the loaded map again catches what the field comparison can't: a change in the order
    // of records or in a value that expectSameStage does not look at.
    Bytes again;
    read.writeGraph(again);
    EXPECT_EQ(again, *bytes) << "written again byte for byte";
}

TEST_F(WorldMapFiles, TheLayoutMovesStagesAndBendsConnectors)
{
    WorldMap designed("demo");
    fill(designed);
    WorldMap::StageInfo& w1 = *designed.findStage("w1");
    // Only w1 is moved. These numbers differ from what fill leaves, so finding them later proves
    // they came from the layout file.
    w1.mapX = 300;
    w1.mapY = 120;
    w1.hidden = true;
    designed.findStage("op01")->isLabel = true;
    for (auto& [key, connector] : designed.connectors()) {
        connector.ratio = 250;
        connector.orientation = 1;
    }
    ASSERT_TRUE(designed.saveLayout());

    // Runs the same layout through a plain map and an editor map. The only expectation that
    // differs is the label: true from the file on the plain map, still false on the editor's.
    for (const bool editorMap : {false, true}) {
        WorldMap shown("demo", editorMap);
        // The layout is applied to stages and connectors that already exist, so the map has to be
        // filled before loadLayout is called.
        fill(shown);
        ASSERT_TRUE(shown.loadLayout());
        const WorldMap::StageInfo& stage = *shown.findStage("w1");
        EXPECT_EQ(stage.mapX, 300);
        EXPECT_EQ(stage.mapY, 120);
        EXPECT_TRUE(stage.hidden);
        EXPECT_FALSE(stage.shown);
        EXPECT_EQ(shown.findStage("op01")->isLabel, !editorMap) << "the editor's map keeps its own labels";
        ASSERT_EQ(shown.connectors().size(), 2u);
        for (const auto& [key, connector] : shown.connectors()) {
            EXPECT_EQ(connector.ratio, 250);
            EXPECT_EQ(connector.orientation, 1);
        }
    }

    // Only demo.map was written to the test's folder, so this name has no layout file. That counts
    // as success, and op01 stays at the 12 given by fill.
    WorldMap missing("nothing");
    fill(missing);
    EXPECT_TRUE(missing.loadLayout()) << "a map without a layout keeps its walk positions";
    EXPECT_EQ(missing.findStage("op01")->mapX, 12);
}

TEST(WorldMapKeys, ConnectorKeysJoinTheDoorLabelsGreaterFirst)
{
    WorldMap map("demo");
    fill(map);
    WorldMap::StageInfo& op = *map.findStage("op01");
    WorldMap::StageInfo& w1 = *map.findStage("w1");
    // Doors are filed under the hash of their whole name, including the part after the question
    // mark. The hash of "w1" alone would not find this one.
    const Door& toW1 = op.doors.at(NameHash("w1?from_op").value);
    const Door& toW2 = op.doors.at(NameHash("w2").value);
    const Door& back = w1.doors.at(NameHash("op01?from_w1").value);
    // A door's label is its stage's name followed by its own name: "w1" + "op01?from_w1" and
    // "op01" + "w1?from_op". The first is greater as text because 'w' comes after 'o', so it leads
    // in the joined string that is hashed.
    EXPECT_EQ(WorldMap::connectorKey(toW1, back), NameHash("w1op01?from_w1op01w1?from_op").value);
    // Putting the greater label first makes the key independent of the argument order, so a pair
    // of doors has one key from either side.
    EXPECT_EQ(WorldMap::connectorKey(back, toW1), WorldMap::connectorKey(toW1, back));
    EXPECT_NE(WorldMap::connectorKey(toW2, back), WorldMap::connectorKey(toW1, back))
        << "two doors between the same stages give two connectors";
    EXPECT_EQ(map.findStage("nowhere"), nullptr);
    EXPECT_EQ(map.stages().size(), 2u) << "a lookup adds nothing";
}

// A graph image cut or damaged at each place: the stages read whole before the damage stay, the
// damaged one is not made, and the log says where the file ended.
TEST(WorldMapDamagedFiles, AGraphCutShortKeepsTheWholeStagesBeforeTheCut)
{
    const Bytes image = filledGraphImage();
    // The first stage's key is at 8 and its blob length at 12, so the blob starts at 16. Eight
    // more bytes follow the blob, the last four being the door count, and then come the doors.
    const uint32_t firstKey = u32At(image, 8);
    const uint32_t firstBlob = u32At(image, 12);
    const size_t secondStage = 16 + firstBlob + 8 + [&] {
        // The first stage's doors: key, length and blob each.
        size_t at = 16 + firstBlob + 8, size = 0;
        const uint32_t doors = u32At(image, 16 + firstBlob + 4);
        // Steps over each door by its 8 bytes of key and length plus its blob. A door with a
        // 20-byte blob moves on by 28. The sum is added to the offset of the first door, which
        // gives the start of the second stage.
        for (uint32_t d = 0; d < doors; ++d) {
            const uint32_t length = u32At(image, at + 4);
            at += 8 + length;
            size += 8 + length;
        }
        return size;
    }();
    struct Case
    {
        const char* what;
        size_t keep; // bytes of the image kept
        size_t stages; // stages read
        const char* warning;
    };
    // The cuts fall between or inside fields. Six bytes hold the magic and half of the count;
    // firstBlob + 16 + 12 ends after the first door's key, before its length; secondStage + 10
    // leaves two bytes of the second blob's length. The last warning names no door number, because
    // hash order decides whether the second stage is the one with two doors or the one with one.
    const Case cases[] = {
        {"no count", 6, 0, "too short"},
        {"cut in the first stage's blob", 20, 0, "stage record 0"},
        {"cut before the door count", 16 + firstBlob + 4, 0, "stage record 0"},
        {"cut in a door", 16 + firstBlob + 12, 0, "door record 0 of stage record 0"},
        {"cut in the second stage", secondStage + 10, 1, "stage record 1"},
        {"cut in the second stage's door", image.size() - 3, 1, "of stage record 1"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a warning from an earlier cut from satisfying a
        // later one.
        LogCapture log;
        WorldMap read("demo");
        EXPECT_FALSE(read.readGraph(std::span<const uint8_t>(image).first(c.keep), "demo.grf")) << c.what;
        EXPECT_EQ(read.stages().size(), c.stages) << c.what;
        EXPECT_TRUE(log.contains(c.warning)) << c.what << ": " << log.joined();
        if (c.stages == 1) {
            EXPECT_NE(read.findStage(firstKey), nullptr) << c.what;
        }
    }

    // A count far beyond the bytes stops at the end; a blob length beyond them too.
    Bytes lying = image;
    // Low byte first, these four bytes make the count 0x7FFFFFFF, or 2147483647 stages. The two
    // real stages are still read, and the call then reports failure.
    lying[4] = 0xFF;
    lying[5] = 0xFF;
    lying[6] = 0xFF;
    lying[7] = 0x7F;
    WorldMap read("demo");
    LogCapture log;
    EXPECT_FALSE(read.readGraph(lying, "demo.grf"));
    EXPECT_EQ(read.stages().size(), 2u);
    lying = image;
    // Sets the lowest and highest bytes of the first blob's length, which makes it at least
    // 0xFF0000FF and far longer than the image.
    lying[12] = 0xFF;
    lying[15] = 0xFF;
    // The same map is read into again. It held two stages from the call before, so finding none
    // now also shows that a failed read does not leave the earlier stages behind.
    EXPECT_FALSE(read.readGraph(lying, "demo.grf"));
    EXPECT_TRUE(read.stages().empty());
}

TEST(WorldMapDamagedFiles, ALayoutStopsAtAWrongMagicAndSkipsRecordsItCannotUse)
{
    WorldMap designed("demo");
    fill(designed);
    designed.findStage("w1")->mapX = 300;
    for (auto& [key, connector] : designed.connectors())
        connector.ratio = 250;
    designed.addStage("elsewhere"); // a name the shown map does not hold
    Bytes image;
    designed.writeLayout(image);
    // Finds where the connector part starts. The stage part has a magic and a count, 8 bytes in
    // all, then records that each carry their length in front, so each step is 4 plus that length.
    const size_t connectorBlock = [&] {
        size_t at = 8;
        for (uint32_t i = 0; i < u32At(image, 4); ++i)
            at += 4 + u32At(image, at);
        return at;
    }();

    // Fills a new map each time and applies the given bytes to it, so no case sees the changes of
    // another. The result of readLayout comes out through ok.
    const auto applied = [&](const Bytes& bytes, bool& ok) {
        auto map = std::make_unique<WorldMap>("demo");
        fill(*map);
        ok = map->readLayout(bytes, "demo.map");
        return map;
    };
    bool ok = false;
    auto whole = applied(image, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(whole->stages().size(), 2u) << "a name the graph does not hold is skipped";
    EXPECT_EQ(whole->findStage("w1")->mapX, 300);

    Bytes badFirst = image;
    // Flipping one bit of the first magic is enough to refuse everything after it. w1 then keeps
    // 90, the position addStage gives it, because fill sets none.
    badFirst[0] ^= 1;
    auto untouched = applied(badFirst, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(untouched->findStage("w1")->mapX, 90);

    Bytes badSecond = image;
    // The connector part has a magic of its own. Damaging it leaves the stage part before it
    // usable, so w1 still moves to 300 while both connectors stay as connect made them.
    badSecond[connectorBlock] ^= 1;
    LogCapture log;
    auto straight = applied(badSecond, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(straight->findStage("w1")->mapX, 300) << "the stages before the bad magic are placed";
    for (const auto& [key, connector] : straight->connectors()) {
        EXPECT_EQ(connector.ratio, WorldMap::kStraightRatio);
        EXPECT_EQ(connector.orientation, 0);
    }
    EXPECT_TRUE(log.contains("connector"));

    // A short connector record says nothing whole: it is skipped, even when its key names a
    // connector (which would otherwise go back to a straight bend).
    Bytes shortRecord = image;
    const uint32_t connectors = u32At(image, connectorBlock + 4);
    const uint32_t more = connectors + 1;
    // Raises the connector count by one, written low byte first, so that the record appended below
    // is read as part of the block.
    for (size_t i = 0; i < 4; ++i)
        shortRecord[connectorBlock + 4 + i] = uint8_t(more >> (8 * i));
    ByteWriter out(shortRecord);
    // The added record is four bytes long and holds just the key of a connector that exists. It
    // can go at the end of the image because the connector part comes last.
    out.write(uint32_t(4));
    out.write(designed.connectors().begin()->first);
    auto skipped = applied(shortRecord, ok);
    // A record that is too short does not make the read fail, unlike a wrong magic, and the 250
    // set by the full record before it survives.
    EXPECT_TRUE(ok);
    for (const auto& [key, connector] : skipped->connectors())
        EXPECT_EQ(connector.ratio, 250);
}

// Every stage and door is filed under its name's hash: a record under another key would stand in
// for another stage (or door) and no lookup by name would find it.
TEST(WorldMapDamagedFiles, ARecordNotFiledUnderItsNamesHashIsDropped)
{
    WorldMap source("demo");
    fill(source);
    // fill gives the same content each time, so this image matches source, and source can serve
    // below as the undamaged map to compare with.
    const Bytes image = filledGraphImage();
    const uint32_t firstKey = u32At(image, 8);
    const uint32_t firstBlob = u32At(image, 12);
    const size_t firstDoorKey = 16 + firstBlob + 8;
    // Returns a copy of the image with one 32-bit number replaced, low byte first, so each case
    // starts from the whole image.
    const auto patched = [&](size_t at, uint32_t value) {
        Bytes bytes = image;
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
        return bytes;
    };

    LogCapture log;
    WorldMap stageMoved("demo");
    // Only the key is changed, while the blob still carries the real name. The call returns false,
    // but the second stage is still read: a misfiled record costs itself and nothing after it.
    EXPECT_FALSE(stageMoved.readGraph(patched(8, NameHash("elsewhere").value), "demo.grf"));
    EXPECT_EQ(stageMoved.stages().size(), 1U);
    EXPECT_EQ(stageMoved.findStage(firstKey), nullptr);
    EXPECT_EQ(stageMoved.findStage(NameHash("elsewhere").value), nullptr) << "nor filed under the false key";
    EXPECT_TRUE(log.contains("a stage record is not filed under its name's hash")) << log.joined();

    WorldMap doorMoved("demo");
    EXPECT_FALSE(doorMoved.readGraph(patched(firstDoorKey, 0x12345678), "demo.grf"));
    ASSERT_EQ(doorMoved.stages().size(), 2U) << "the stage stays";
    // The first stage by hash may be op01 with two doors or w1 with one, so the expected count is
    // taken from source and not written as a number.
    const size_t doorsBefore = source.findStage(firstKey)->doors.size();
    EXPECT_EQ(doorMoved.findStage(firstKey)->doors.size(), doorsBefore - 1);
    EXPECT_FALSE(doorMoved.findStage(firstKey)->doors.contains(0x12345678));
    EXPECT_TRUE(log.contains("a door record is not filed under its name's hash")) << log.joined();
}

// A real map is a few dozen stages with a handful of doors each: counts far beyond that are
// damage, and reading them is bounded however the file lies.
TEST(WorldMapDamagedFiles, AGraphPastTheCapsIsReadOnlyUpToThem)
{
    WorldMap many("many");
    // The loop runs up to and including the cap, which adds kMaxStages + 1 stages, one too many.
    for (uint32_t i = 0; i <= WorldMap::kMaxStages; ++i)
        many.addStage("s" + std::to_string(i));
    Bytes image;
    many.writeGraph(image);
    LogCapture log;
    WorldMap read("many");
    EXPECT_FALSE(read.readGraph(image, "many.grf"));
    EXPECT_EQ(read.stages().size(), WorldMap::kMaxStages);
    EXPECT_TRUE(log.contains("claims " + std::to_string(WorldMap::kMaxStages + 1) + " stages")) << log.joined();

    WorldMap busy("busy");
    WorldMap::StageInfo& hub = busy.addStage("hub");
    for (uint32_t i = 0; i <= WorldMap::kMaxDoorsPerStage; ++i)
        addMapDoor(hub, "d" + std::to_string(i), int(i), 0, true, true);
    busy.addStage("after");
    image.clear();
    busy.writeGraph(image);
    WorldMap doors("busy");
    EXPECT_FALSE(doors.readGraph(image, "busy.grf"));
    // Too many doors cost the whole stage, whereas too many stages still leave the first
    // kMaxStages in the map.
    EXPECT_EQ(doors.findStage("hub"), nullptr);
    EXPECT_TRUE(log.contains("claims " + std::to_string(WorldMap::kMaxDoorsPerStage + 1) + " doors")) << log.joined();
}

TEST_F(WorldMapFiles, AGraphOrLayoutThatIsAFifoIsNotWaitedOn)
{
    // Nothing has been saved in this test, so the folder for the two FIFOs has to be made by hand.
    std::filesystem::create_directories(WorldMap::kFolder);
    ASSERT_TRUE(makeFifo("worldmap/demo.grf"));
    ASSERT_TRUE(makeFifo("worldmap/demo.map"));
    LogCapture log;
    WorldMap map("demo");
    // Both start as true, so the false expected below can only come from the calls. Opening a FIFO
    // for reading normally blocks until something opens it for writing, so the loads have to turn
    // it down without waiting.
    bool graph = true;
    bool layout = true;
    EXPECT_TRUE(returnsWithoutWaitingOn("worldmap/demo.grf", [&] { graph = map.loadGraph(); }));
    EXPECT_TRUE(returnsWithoutWaitingOn("worldmap/demo.map", [&] { layout = map.loadLayout(); }));
    EXPECT_FALSE(graph);
    EXPECT_FALSE(layout);
    EXPECT_TRUE(log.contains("not a regular file")) << log.joined();
}

TEST_F(WorldMapFiles, ANameThatIsNoPlainNameIsNeitherWrittenNorRead)
{
    LogCapture log;
    WorldMap map("../outside");
    fill(map);
    EXPECT_FALSE(map.saveGraph());
    EXPECT_FALSE(map.saveLayout());
    // From "worldmap/", the name "../outside" would lead to outside.grf in the test's own folder,
    // which is where a stray write would show up.
    EXPECT_FALSE(pathExists("outside.grf"));
    EXPECT_FALSE(map.loadGraph());
    // fill had put two stages in the map, so a refused load empties it and does not keep the old
    // graph.
    EXPECT_TRUE(map.stages().empty());
    EXPECT_TRUE(log.contains("not a plain name"));
}

} // namespace
