// The conditional deleters: their conditions as a table, the rectangle clipped to the map and
// empty for a zero size, the object deleter held aside by the loader, a deleter looking at its own
// stage's visited bit across two loads, and the stored field order.
#include "objects/kinds/CondDeleters.h"

#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "objects/DecoObject.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/GroundStageTest.h"
#include "support/ObjectStage.h"
#include "support/SaveGameFakeHost.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kCondDeleter = 23;
constexpr ObjectType kCondFlaggedDeleter = 43;
constexpr ObjectType kDecoTop = 1;
constexpr ObjectType kCameraBlock = 17;

const char* const kRock = R"(
    ######
    ######
    ######
)";

// The front layer as text, '#' a tile and '.' none, rows joined by '/'.
std::string tilesOf(const World& world)
{
    std::string out;
    for (int32_t row = 0; row < world.tiles().height(); ++row) {
        for (int32_t col = 0; col < world.tiles().width(); ++col)
            out += world.tiles().tileAt(col, row).type != 0 ? '#' : '.';
        out += '/';
    }
    return out;
}

class CondDeleters : public ::testing::Test
{
protected:
    CondDeleters()
    {
        saveGame().setHost(&host);
        saveGame().reset();
    }
    ~CondDeleters() override
    {
        saveGame().reset();
        saveGame().setHost(nullptr);
    }

    // Resets a deleter in the stage and answers the tiles it leaves.
    template <class T> std::string resetIn(ObjectStage& stage, const std::shared_ptr<T>& deleter)
    {
        stage.insert(kCondDeleter, deleter);
        deleter->reset();
        EXPECT_TRUE(deleter->isRemoved()); // always, whether it acted or not
        return tilesOf(stage.world);
    }

    SaveGameFakeHost host;
};

} // namespace

TEST_F(CondDeleters, StageRecordConditionsByTheTable)
{
    constexpr const char* kCleared = "######/#..###/######/";
    constexpr const char* kWhole = "######/######/######/";
    struct Case
    {
        const char* what;
        int32_t flags; // of the inspected stage's record; -1 for no record
        bool checkRelic;
        bool checkUnset;
        const char* expected;
    };
    const Case cases[] = {
        {"never visited, plain", -1, false, false, kWhole},
        {"never visited, unset", -1, false, true, kCleared},
        {"visited", SaveGame::LevelSaveData::kVisitedBit, false, false, kCleared},
        {"visited, unset", SaveGame::LevelSaveData::kVisitedBit, false, true, kWhole},
        {"visited but relic asked", SaveGame::LevelSaveData::kVisitedBit, true, false, kWhole},
        {"relic got", SaveGame::LevelSaveData::kCompletedBit, true, false, kCleared},
        {"relic got, unset", SaveGame::LevelSaveData::kCompletedBit, true, true, kWhole},
        {"relic only, visited asked", SaveGame::LevelSaveData::kCompletedBit, false, true, kCleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveGame().reset();
        if (c.flags >= 0)
            saveGame().levelRecord(NameHash("w9").value).flags = c.flags;
        ObjectStage stage(kRock);
        auto deleter = std::make_shared<CondDeleter>(1, 1);
        deleter->stageName = "w9";
        deleter->checkRelic = c.checkRelic;
        deleter->checkUnset = c.checkUnset;
        deleter->areaWidth = 2;
        deleter->areaHeight = 1;
        EXPECT_EQ(resetIn(stage, deleter), c.expected);
        // Looking made the record, empty when there was none.
        ASSERT_EQ(saveGame().levelRecords().count(NameHash("w9").value), 1U);
    }
}

TEST_F(CondDeleters, FlagConditionsAndTheRectangleByTheTable)
{
    struct Case
    {
        const char* what;
        std::string flag;
        int32_t value;
        int32_t threshold;
        bool lessThan;
        IntPoint cell;
        IntPoint size;
        const char* expected;
    };
    const Case cases[] = {
        {"no flag name, default threshold", "", 0, 1, false, {1, 1}, {2, 2}, "######/######/######/"},
        {"flag at the threshold", "%d", 1, 1, false, {1, 1}, {2, 2}, "######/#..###/#..###/"},
        {"flag below it", "%d", 0, 1, false, {1, 1}, {2, 2}, "######/######/######/"},
        {"less than, below", "%d", 0, 1, true, {1, 1}, {2, 2}, "######/#..###/#..###/"},
        {"less than, at it", "%d", 1, 1, true, {1, 1}, {2, 2}, "######/######/######/"},
        {"signed: -3 is below 1", "%d", -3, 1, true, {1, 1}, {2, 2}, "######/#..###/#..###/"},
        {"a story flag", "gone", 7, 7, false, {4, 0}, {1, 3}, "####.#/####.#/####.#/"},
        // A 3 x 2 rectangle at column -1 clears only columns 0 and 1 of its rows.
        {"clipped on the left", "%d", 1, 1, false, {-1, 1}, {3, 2}, "######/..####/..####/"},
        {"clipped right and below", "%d", 1, 1, false, {5, 2}, {9, 9}, "######/######/#####./"},
        {"zero width clears nothing", "%d", 1, 1, false, {1, 1}, {0, 2}, "######/######/######/"},
        {"zero height clears nothing", "%d", 1, 1, false, {1, 1}, {2, 0}, "######/######/######/"},
        {"negative width clears nothing", "%d", 1, 1, false, {3, 1}, {-2, 1}, "######/######/######/"},
        {"wholly outside", "%d", 1, 1, false, {7, 0}, {2, 2}, "######/######/######/"},
        {"a size up to the 32-bit edge", "%d", 1, 1, false, {4, 1}, {INT32_MAX, 1}, "######/####../######/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectStage stage(kRock);
        if (c.flag == "gone")
            saveGame().setFlag("gone", c.value);
        else
            setNamedFlag(&stage.world, "%d", c.value);
        auto deleter = std::make_shared<CondFlaggedDeleter>(c.cell.x, c.cell.y);
        deleter->flagName = c.flag;
        deleter->threshold = c.threshold;
        deleter->lessThan = c.lessThan;
        deleter->areaWidth = c.size.x;
        deleter->areaHeight = c.size.y;
        EXPECT_EQ(resetIn(stage, deleter), c.expected);
    }
}

TEST_F(CondDeleters, TheObjectDeleterRemovesObjectsTouchingItsRectangleOnly)
{
    struct Case
    {
        const char* what;
        int32_t flag;
        IntPoint size;
        std::vector<bool> removed; // the decorations at columns 0 to 5 of row 0
    };
    const Case cases[] = {
        {"flag holds, 2 x 1 at column 2", 1, {2, 1}, {false, false, true, true, false, false}},
        {"flag does not hold", 0, {2, 1}, {false, false, false, false, false, false}},
        // Read as an inclusive range, a width of 0 would name columns 1 and 2.
        {"zero width", 1, {0, 1}, {false, false, false, false, false, false}},
        {"zero height", 1, {2, 0}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectStage stage(R"(
            ......
            ######
        )");
        std::vector<std::shared_ptr<Objects::GameObject>> decos;
        for (int col = 0; col < 6; ++col)
            decos.push_back(stage.make<DecoObject>(kDecoTop, col, 0));
        stage.world.objects().rebuildIndex();
        setNamedFlag(&stage.world, "%gone", c.flag);
        auto deleter = std::make_shared<CondObjDeleter>(2, 0);
        deleter->attachTo(stage.world);
        deleter->flagName = "%gone";
        deleter->areaWidth = c.size.x;
        deleter->areaHeight = c.size.y;
        deleter->reset();
        EXPECT_TRUE(deleter->isRemoved());
        for (size_t i = 0; i < decos.size(); ++i)
            EXPECT_EQ(decos[i]->isRemoved(), c.removed[i]) << "column " << i;
        EXPECT_EQ(tilesOf(stage.world), "....../######/"); // tiles stay
    }
}

TEST_F(CondDeleters, BlobsFollowTheStoredOrder)
{
    Bytes blob;
    ByteWriter w(blob);
    w.writeCString("w3");
    w.write(uint8_t(1)); // relic
    w.write(uint8_t(0)); // unset
    w.write(int32_t(4));
    w.write(int32_t(5));
    std::shared_ptr<Objects::GameObject> made;
    ObjectStage stage(kRock);
    ASSERT_TRUE(
        ObjectTypeRegistry::instance().createFromProperties(stage.world, kCondDeleter, 0, 0, blob, made, false));
    const auto byStage = std::dynamic_pointer_cast<CondDeleter>(made);
    ASSERT_NE(byStage, nullptr);
    EXPECT_EQ(byStage->stageName, "w3");
    EXPECT_TRUE(byStage->checkRelic);
    EXPECT_FALSE(byStage->checkUnset);
    EXPECT_EQ(byStage->areaWidth, 4);
    EXPECT_EQ(byStage->areaHeight, 5);

    Bytes flagged;
    ByteWriter f(flagged);
    f.writeCString("%x");
    f.write(int32_t(-9));
    f.write(uint8_t(1));
    f.write(int32_t(2));
    f.write(int32_t(3));
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(
        stage.world, kObjectConditionalDeleter, 0, 0, flagged, made, false));
    const auto byFlag = std::dynamic_pointer_cast<CondObjDeleter>(made);
    ASSERT_NE(byFlag, nullptr);
    EXPECT_EQ(byFlag->flagName, "%x");
    EXPECT_EQ(byFlag->threshold, -9);
    EXPECT_TRUE(byFlag->lessThan);
    EXPECT_EQ(byFlag->areaWidth, 2);
    EXPECT_EQ(byFlag->areaHeight, 3);
    // A new one takes nothing out until it is given a size.
    EXPECT_EQ(CondFlaggedDeleter(0, 0).areaWidth, 0);

    std::vector<std::string> labels;
    for (const PropertyDescriptor& row : byStage->editorProperties())
        labels.emplace_back(row.label);
    EXPECT_EQ(labels,
        (std::vector<std::string> {"Inspect Stage", "Check relic got flag\n(instead of visited flag)",
            "Check for flag being unset\n (instead of set)", "Width", "Height"}));
    const auto rows = byFlag->editorProperties();
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_STREQ(rows[0].label, "Inspect Flag");
    EXPECT_EQ(rows[0].max, 65);
    EXPECT_STREQ(rows[2].label, "Check less than (instead of >=)");
}

// Every load marks "w1" visited: each test starts from an empty save and leaves one.
class CondDeleterStage : public GroundStageTest
{
protected:
    void SetUp() override { saveGame().reset(); }
    void TearDown() override
    {
        GroundStageTest::TearDown();
        saveGame().reset();
    }
};

TEST_F(CondDeleterStage, DeletersActAtLoadAndTheObjectDeleterNeverJoinsTheWorld)
{
    // A deleter on this stage's own visited bit: the loader sets the bit after the objects'
    // reset, so the first visit keeps the tiles and the second clears them.
    CondDeleter ownStage(4, 4);
    ownStage.stageName = "w1";
    ownStage.areaWidth = 2;
    ownStage.areaHeight = 1;
    // An object deleter whose story flag holds, over the object at column 8; the one at column 10
    // lies outside it.
    CondObjDeleter objects(8, 3);
    objects.flagName = "deco_gone";
    objects.areaWidth = 2;
    objects.areaHeight = 1;
    Objects::GameObject inside(8, 3);
    Objects::GameObject outside(10, 3);
    const std::vector<ObjectRecord> records
        = {makeObjectRecord(kCondDeleter, ownStage), makeObjectRecord(kObjectConditionalDeleter, objects),
            makeObjectRecord(kCameraBlock, inside), makeObjectRecord(kCameraBlock, outside)};
    saveGame().setFlag("deco_gone", 1);

    const auto kinds = [](const World& world) {
        std::vector<std::pair<ObjectType, int32_t>> out;
        for (const ObjectEntry& entry : world.objects().list())
            out.emplace_back(entry.type, entry.object->col);
        return out;
    };
    {
        World world;
        loadGroundStage(world, records);
        EXPECT_NE(world.tiles().tileAt(4, 4).type, 0);
        EXPECT_NE(world.tiles().tileAt(5, 4).type, 0);
        // Only the object outside the rectangle is left; both deleters are gone.
        EXPECT_EQ(kinds(world), (std::vector<std::pair<ObjectType, int32_t>> {{kCameraBlock, 10}}));
        EXPECT_EQ(world.checkpoints().objects().size(), 1U);
    }
    (void)gameplayInput().stopRecording();
    World again;
    loadGroundStage(again, records);
    EXPECT_EQ(again.tiles().tileAt(4, 4).type, 0);
    EXPECT_EQ(again.tiles().tileAt(5, 4).type, 0);
    EXPECT_NE(again.tiles().tileAt(6, 4).type, 0);
    EXPECT_EQ(kinds(again), (std::vector<std::pair<ObjectType, int32_t>> {{kCameraBlock, 10}}));
    // The cleared tiles stay cleared after a return: the snapshot was taken after the deleter.
    again.requestCheckpointRestore();
    tickOnce(again);
    EXPECT_EQ(again.tiles().tileAt(4, 4).type, 0);
}
