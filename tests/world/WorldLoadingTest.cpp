// Loading a stage into a world: where the level's bytes come from and what happens when they are
// missing or damaged, the objects, the arrival point, the replay branch against the recording,
// the stage mode and HUD, music and banner, the camera, and the order of the steps as the priming
// tick sees it.
#include "characters/Miner.h"
#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/NameHash.h"
#include "core/PigStore.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "feedback/FeedbackUploader.h"
#include "input/InputManager.h"
#include "objects/BaseDoor.h"
#include "render/TextTable.h"
#include "script/ScriptedSequence.h"
#include "support/AllocationWatch.h"
#include "support/LogCapture.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "world/LevelFile.h"
#include "world/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using ::testing::ElementsAre;

namespace {

// A door or portal for tests: its target is the recording object's text.
class RecordingDoor : public RecordingObject, public Objects::BaseDoor
{
public:
    using RecordingObject::RecordingObject;
    // The record's fields have been read by now, so `text` holds the stored target. The base runs
    // first and writes the log line that tests compare.
    void afterLoad() override
    {
        RecordingObject::afterLoad();
        target = text;
    }
};

// A camera collider for tests: it moves the camera target by its number of columns.
class RecordingCollider : public RecordingObject, public Objects::CameraPusher
{
public:
    using RecordingObject::RecordingObject;
    // The log line is what the tests need: it shows how often the collider was asked and where
    // that falls among its other calls.
    void pushCamera() override { note("pushCamera"); }
};

// The maker hands the kind's shared log on to each door, so doors report to the same list as plain
// recording objects do.
ScopedObjectKind::Maker doorMaker()
{
    return [](int32_t col, int32_t row, std::shared_ptr<std::vector<std::string>> log) {
        return std::make_unique<RecordingDoor>(col, row, std::move(log));
    };
}

// The stored record of a test object: `text` becomes a door's target, a negative number makes the
// object refuse to load.
ObjectRecord objectAt(ObjectType kind, int32_t col, int32_t row, const std::string& text = {}, int32_t number = 7)
{
    // The object gets a log of its own that is thrown away, so building a record leaves no trace
    // in the log of the kind under test.
    RecordingObject object(col, row, std::make_shared<std::vector<std::string>>());
    object.text = text;
    object.number = number;
    return makeObjectRecord(kind, object);
}

// The map is 20 x 6: two blocks at columns 10 and 11 of row 3, and ground in rows 4 and 5. A
// player who starts above row 3 is in the air, so the priming tick may already drop him.
const char* const kMap = R"(
    ....................
    ....................
    ....................
    ..........##........
    ####################
    ####################
)";

// The music is set to keep, so that a test which wants a theme has to name it. The cell is
// unsigned as in the header, which lets a test pass a column that reads as negative.
LevelHeader headerAt(uint32_t col, uint32_t row)
{
    LevelHeader h;
    h.startCol = col;
    h.startRow = row;
    h.music = LevelHeader::kMusicKeep;
    return h;
}

// A world whose frames a test can see: the loader's priming frame is the world's own frame, never
// a subclass's, so it shows in what the frame draws.
class ObservedWorld : public World
{
public:
    using World::frameMicros;
};

// Gives each test its own user folder and stage folder and records sound and control calls.
// Members are destroyed in reverse order, so the user folder is the last to go, but the gameplay
// input is global and outlives them all; `TearDown` therefore closes its recording.
class WorldLoading : public ::testing::Test
{
protected:
    TempUserFolder user;
    StageFolder stages;
    RecordingSoundPlayer sound;
    RecordingGameControl control;

    // The recording goes into the user folder, so it is closed before the folder goes.
    void TearDown() override { (void)gameplayInput().stopRecording(); }
};

} // namespace

TEST_F(WorldLoading, StageNamesComeFromTheArchiveElseTheLevelsFolder)
{
    stages.writeLevel("w1.dat", levelBytes(headerAt(1, 1), kMap));
    {
        World world;
        // The arguments are the entry, the stage and the stage the player comes from; with no
        // entry and no from-stage the header's start cell decides.
        world.loadLevel(nullptr, "w1", nullptr);
        EXPECT_STREQ(world.levelName(), "w1");
        EXPECT_EQ(world.player().col(), 1);
        EXPECT_EQ(world.tiles().width(), 20);
        EXPECT_EQ(world.stageHash(), NameHash("w1").value);
        EXPECT_TRUE(control.calls.empty()) << "a stage name does not change the window title";
    }
    // The archive's copy has another start cell, (4, 2) instead of (1, 1), so the checks can tell
    // which of the two was read.
    stages.writeArchive({{"w1.dat", levelBytes(headerAt(4, 2), kMap)}});
    World world;
    world.loadLevel(nullptr, "w1", nullptr);
    // The arrival cell; the priming tick may already have let the player fall from it.
    EXPECT_EQ(world.stageSettings().startCol, 4) << "the archive's entry wins over the loose file";
    EXPECT_EQ(world.stageSettings().startRow, 2);
    EXPECT_EQ(world.player().col(), 4);
}

TEST_F(WorldLoading, MissingStageLoadsTheFromStageAtTheEntryLeadingToTheMissingOne)
{
    // The door maker serves the portal kind for as long as this object lives, so it must be there
    // before the load makes the records.
    ScopedObjectKind portals(kObjectEntryPortal, doorMaker());
    // The first portal leads elsewhere, so a search that took any portal would arrive at column 3.
    // The one that leads to the missing "w9" is at (7, 3), and its cell replaces the header's (0,
    // 0) in the stage settings too.
    stages.writeLevel("hub.dat",
        levelBytes(headerAt(0, 0), kMap,
            {objectAt(kObjectEntryPortal, 3, 2, "elsewhere"), objectAt(kObjectEntryPortal, 7, 3, "w9")}));
    LogCapture log;
    World world;
    world.loadLevel(nullptr, "w9", "hub");
    EXPECT_STREQ(world.levelName(), "hub");
    EXPECT_EQ(world.stageSettings().startCol, 7);
    EXPECT_EQ(world.stageSettings().startRow, 3);
    EXPECT_EQ(world.player().col(), 7);
    EXPECT_TRUE(log.contains("\"w9\" could not be loaded; \"hub\" is loaded instead")) << log.joined();
}

TEST_F(WorldLoading, NamesFromDataWithAFolderOrExtensionAreNeverOpened)
{
    // The file really exists, so opening one of the paths below would load "w1" and not the
    // fallback "hub".
    stages.writeLevel("w1.dat", levelBytes(headerAt(5, 1), kMap));
    stages.writeLevel("hub.dat", levelBytes(headerAt(2, 1), kMap));
    for (const char* name : {"./levels/w1.dat", "w1.dat", "levels/w1", "../w1", "/tmp/w1"}) {
        LogCapture log;
        World world;
        world.loadLevel(nullptr, name, "hub");
        EXPECT_STREQ(world.levelName(), "hub") << name;
        EXPECT_TRUE(log.contains("is not a plain stage name")) << name << ": " << log.joined();
    }
}

TEST_F(WorldLoading, StageThatCannotBeOpenedLeavesAnEmptyWorldThatRuns)
{
    LogCapture log;
    ObservedWorld world;
    world.loadLevel(nullptr, "nowhere", nullptr);
    EXPECT_EQ(world.levelName(), nullptr);
    EXPECT_EQ(world.tiles().width(), 0);
    EXPECT_EQ(world.miners().size(), 1u);
    EXPECT_EQ(world.player().active, 1);
    EXPECT_TRUE(log.contains("no level could be loaded from the stage \"nowhere\"")) << log.joined();
    EXPECT_FALSE(gameplayInput().isRecording());
    // Both calls have to cope with a map of no cells and an empty object list.
    world.objects().rebuildIndex();
    world.objects().update(0, 0);

    // With a from-stage that is missing too, the world stays without a name, and the warning
    // mentions both.
    World fromToo;
    fromToo.loadLevel(nullptr, "nowhere", "neither");
    EXPECT_EQ(fromToo.levelName(), nullptr);
    EXPECT_TRUE(log.contains("nor the stage \"neither\""));
}

TEST_F(WorldLoading, LevelFilesByPathWithGzipAndTheFallbackPuzzle)
{
    const Bytes level = levelBytes(headerAt(3, 2), kMap);
    const std::string plain = stages.writeLevel("cave.dat", level);
    // The same bytes are packed, so the plain and the gzip file must lead to the same start
    // column.
    const std::optional<Bytes> packed = deflateLevel(level);
    ASSERT_TRUE(packed);
    const std::string gzip = stages.writeLevel("deep.gzip", *packed);
    const std::string temp = stages.writeLevel("tempMap.dat", level);

    struct Case
    {
        std::string path;
        const char* stage; // null: the world stays empty
        std::vector<std::string> titles;
    };
    // The stage name is the file name without folder and extension, while the title keeps the
    // extension. The temporary map loads without touching the title. These cases run before the
    // puzzle file exists, since the last one expects no fallback and would otherwise get it.
    const std::vector<Case> beforePuzzle = {
        {plain, "cave", {"title cave.dat"}},
        {gzip, "deep", {"title deep.gzip"}},
        {temp, "tempMap", {}},
        {"./levels/missing.dat", nullptr, {}},
    };
    for (const Case& c : beforePuzzle) {
        // The recorder is shared by the cases, so titles from the case before have to go first.
        control.calls.clear();
        World world;
        world.loadLevelFile(nullptr, c.path.c_str(), nullptr);
        EXPECT_STREQ(world.levelName(), c.stage) << c.path;
        EXPECT_EQ(control.calls, c.titles) << c.path;
        if (c.stage) {
            EXPECT_EQ(world.player().col(), 3) << c.path;
        }
    }

    // From here on a missing file has something to fall back to, and the title names the stage
    // that was loaded, not the path that was asked for.
    stages.writeLevel("this_is_a_puzzle.dat", levelBytes(headerAt(6, 1), kMap));
    control.calls.clear();
    LogCapture log;
    World world;
    world.loadLevelFile(nullptr, "./levels/missing.dat", nullptr);
    EXPECT_STREQ(world.levelName(), "this_is_a_puzzle");
    EXPECT_EQ(world.player().col(), 6);
    EXPECT_EQ(control.calls, std::vector<std::string> {"title this_is_a_puzzle.dat"});
    EXPECT_TRUE(log.contains("\"./levels/missing.dat\" could not be read")) << log.joined();
}

TEST_F(WorldLoading, DamagedLevelsWarnAndFallBackOrKeepWhatIsWhole)
{
    ScopedObjectKind kind;
    const std::vector<ObjectRecord> objects
        = {objectAt(kind.kind, 1, 1), objectAt(kind.kind, 2, 1), objectAt(kind.kind, 3, 1)};
    const Bytes good = levelBytes(headerAt(5, 2), kMap, objects);
    // The length is the same for each record made with the default text and number, so one sample
    // gives the size of all three.
    const size_t blob = objectAt(kind.kind, 0, 0).blob.size();
    // Counts back from the end of the file: the objects chunk is 8 bytes of tag and count, then
    // three records of a 16-byte head and a blob each. What is left in front is where the tile map
    // ends.
    const size_t tileEnd = good.size() - 8 - 3 * (16 + blob);
    stages.writeLevel("hub.dat", levelBytes(headerAt(9, 1), kMap));

    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* loaded; // the stage that ends up loaded
        size_t objects;
        const char* warning;
    };
    // Writes a 32-bit value with its lowest byte first, as the file stores it, so a case can
    // damage one field and leave the others whole.
    const auto word = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // The offsets name single fields: 128 is the tile map's tag and 128 + 12 its width, `tileEnd`
    // the objects' tag, + 4 their count and + 8 the first record's kind; a record's length is 12
    // bytes into its head. Damage to the header or the tile map rejects the stage and loads "hub".
    // Damage further on keeps "w1" and the records that can still be read, so a bad length in the
    // second record leaves 1.
    const Case cases[] = {
        {"file shorter than its header", [](Bytes& b) { b.resize(100); }, "hub", 0, "the level header needs 128"},
        {"empty file", [](Bytes& b) { b.clear(); }, "hub", 0, "the level header needs"},
        {"tile map cut short", [](Bytes& b) { b.resize(400); }, "hub", 0, "the tile map cannot be read"},
        {"tile map with a wrong tag", [&](Bytes& b) { word(b, 128, 0x12345678); }, "hub", 0, "tile map cannot"},
        {"tile map as large as it may not be", [&](Bytes& b) { word(b, 128 + 12, 0x7FFFFFFF); }, "hub", 0,
            "tile map cannot"},
        {"objects chunk with a wrong tag", [&](Bytes& b) { word(b, tileEnd, 0x626a626a); }, "w1", 0,
            "instead of \"obj1\""},
        {"object count past the records", [&](Bytes& b) { word(b, tileEnd + 4, 1000); }, "w1", 3, "object record 3"},
        {"second record's length past the end", [&](Bytes& b) { word(b, tileEnd + 8 + 16 + blob + 12, 99999); }, "w1",
            1, "object record 1"},
        {"kind outside the table", [&](Bytes& b) { word(b, tileEnd + 8, 500); }, "w1", 2,
            "the kind 500 is outside 0..115; 1 object record is left out"},
        {"kind with no factory", [&](Bytes& b) { word(b, tileEnd + 8, 97); }, "w1", 2, "has no factory"},
        {"bytes after the objects that are no replay",
            [](Bytes& b) {
                b.insert(b.end(), {1, 2, 3, 4, 5});
            },
            "w1", 3, "are not a replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a new copy, so the damages do not add up.
        Bytes bytes = good;
        c.damage(bytes);
        stages.writeLevel("w1.dat", bytes);
        LogCapture log;
        // The renderer catches what the load draws, which is how the priming frame is seen from
        // outside.
        RecordingRenderer renderer;
        World world;
        world.loadLevel(nullptr, "w1", "hub");
        EXPECT_STREQ(world.levelName(), c.loaded);
        // A record of a bad kind is skipped and the ones after it still load, which leaves 2 of 3.
        // A bad length ends the reading instead, since the next record can no longer be found.
        EXPECT_EQ(world.objects().list().size(), c.objects);
        EXPECT_FALSE(world.isPlayingBack());
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_FALSE(renderer.sprites.sprites().empty()) << "a loaded stage runs its priming frame, which draws it";
        EXPECT_TRUE(gameplayInput().isRecording()) << "a stage that loads is recorded";
        EXPECT_EQ(world.player().active, 1);
    }
}

TEST_F(WorldLoading, ObjectsAreMadeKeptAsideOrRefusedByKind)
{
    ScopedObjectKind plain;
    ScopedObjectKind gems(kObjectGemHolder);
    ScopedObjectKind deleters(kObjectConditionalDeleter);
    // Colliders need a maker of their own, because the world asks them to push the camera through
    // a second base class that plain recording objects lack.
    ScopedObjectKind colliders(kObjectCameraCollide, [](int32_t col, int32_t row, auto log) {
        return std::make_unique<RecordingCollider>(col, row, std::move(log));
    });
    // Six records for three listed objects: the second gem holder and the last plain object carry
    // negative numbers and are refused, and the deleter is kept out of the list. The order of the
    // other three is the order in the file.
    stages.writeLevel("w1.dat",
        levelBytes(headerAt(2, 2), kMap,
            {objectAt(plain.kind, 1, 1), objectAt(kObjectGemHolder, 2, 1), objectAt(kObjectGemHolder, 3, 1, "", -1),
                objectAt(kObjectConditionalDeleter, 4, 1), objectAt(kObjectCameraCollide, 5, 1),
                objectAt(plain.kind, 6, 1, "", -5)}));
    World world;
    world.loadLevel(nullptr, "w1", nullptr);

    EXPECT_EQ(world.hud().gemHolderCount(), 2) << "every gem holder record counts, made or not";
    ASSERT_EQ(world.objects().list().size(), 3u);
    EXPECT_EQ(world.objects().list()[0].type, plain.kind);
    EXPECT_EQ(world.objects().list()[1].type, kObjectGemHolder);
    EXPECT_EQ(world.objects().list()[2].type, kObjectCameraCollide);
    ASSERT_EQ(world.objects().cameraColliders().size(), 1u);
    // The collider list shares the object with the main list; it does not hold a second copy.
    EXPECT_EQ(world.objects().cameraColliders()[0], world.objects().list()[2].object);
    EXPECT_THAT(
        *deleters.log, ElementsAre("construct@4,1", "afterLoad(number=7)@4,1", "isValidOnLoad@4,1", "reset@4,1"))
        << "a conditional deleter is reset once and never joins the list";
    EXPECT_THAT(*colliders.log,
        ElementsAre("construct@5,1", "afterLoad(number=7)@5,1", "isValidOnLoad@5,1", "buildVisuals@5,1", "reset@5,1",
            "pushCamera@5,1", "update@5,1", "pushCamera@5,1"))
        << "pushed once at the load, then updated and pushed again by the priming tick";
    // The records are all constructed and checked before the first object gets its visuals and its
    // reset, so `construct@6,1` stands ahead of `buildVisuals@1,1`.
    EXPECT_THAT(*plain.log,
        ElementsAre("construct@1,1", "afterLoad(number=7)@1,1", "isValidOnLoad@1,1", "construct@6,1",
            "afterLoad(number=-5)@6,1", "isValidOnLoad@6,1", "buildVisuals@1,1", "reset@1,1", "update@1,1"))
        << "a refused object is dropped, the rest of the file loads and runs the priming tick";
    EXPECT_EQ(world.objects().atCell(1, 1).size(), 1u) << "the index is built";
}

// Levels that lie about their size are refused before they cost anything: nothing of them stays
// in the world (the settings of the stage before stay), nothing is recorded, and no more memory is
// taken than the size limits allow. Each attack is built here, small, from the level writer.
TEST_F(WorldLoading, LevelsThatLieAreRefusedBeforeTheyCost)
{
    ScopedObjectKind kind;
    // The hub is loaded first in each case, and its start column 9 and water row 3 are the marks
    // that must still be there once the other level has been refused.
    LevelHeader hubHeader = headerAt(9, 1);
    hubHeader.waterRow = 3;
    const Bytes hub = levelBytes(hubHeader, kMap);
    // The lying levels' own settings, which must never reach the world.
    LevelHeader liar = headerAt(2, 2);
    // The values differ from the hub's, 2 against 9 and 5 against 3, so a header applied too early
    // would show.
    liar.waterRow = 5;
    const Bytes honest = levelBytes(liar, kMap);
    const size_t tileOffset = LevelHeader::kLongSize;
    // Stores the value lowest byte first, as the level format does.
    const auto word = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };

    // The widest map a side allows, 64 rows high: its header alone is refused.
    Bytes wideMap = honest;
    // The words 12 and 16 bytes into the tile map are its width and height. The file holds no
    // cells to match them, so the size has to be judged from the numbers alone.
    word(wideMap, tileOffset + 12, TileMap::kMaxBlobSide);
    word(wideMap, tileOffset + 16, 64);
    Bytes noCells = honest;
    // Only the width is cleared; the height still says 6, and their product is what leaves no
    // cell.
    word(noCells, tileOffset + 12, 0);
    // One object record more than a stage may hold, every record really there.
    const Bytes manyObjects
        = levelBytes(liar, kMap, std::vector<ObjectRecord>(kMaxLevelObjects + 1, objectAt(kind.kind, 1, 1)));
    // A gzip stream of under a megabyte that inflates past the level size limit.
    Bytes bomb = honest;
    // Padding with zeros to one byte over the limit keeps the honest level at the front, so size
    // alone is the reason for refusal. Such a run of equal bytes packs down to under a megabyte.
    bomb.resize(kMaxLevelBytes + 1, 0);
    const Bytes packedBomb = deflateLevel(bomb, 1).value();
    ASSERT_LT(packedBomb.size(), size_t(1) << 20);

    struct Case
    {
        const char* what;
        // A reference, so that large files are not copied into the table; the byte arrays above
        // outlive it.
        const Bytes& file;
        const char* warning;
    };
    const Case cases[] = {
        {"a map of 65536 x 64 cells", wideMap, "larger than any stage may be"},
        {"65537 object records", manyObjects, "announces 65537 records"},
        {"a map of no cells", noCells, "has no cell"},
        {"a gzip stream that inflates past the limit", packedBomb, "inflates past the size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // This load starts a recording of its own. It is stopped right after, or the later check
        // that a refused level is not recorded would see the hub's.
        world.loadLevelFromMemory(hub, "hub", nullptr, nullptr);
        (void)gameplayInput().stopRecording();
        // The extension tells the loader whether to inflate. The packed case is recognised by its
        // data pointer, which the reference in the table leaves unchanged.
        const std::string path = stages.writeLevel(
            std::string("liar.") + (c.file.data() == packedBomb.data() ? kGzipExtension : "dat"), c.file);
        LogCapture log;
        // The watch starts after the file is built and written, so the peak covers the load and
        // not the test's own large arrays.
        AllocationWatch watch;
        world.loadLevelFile(nullptr, path.c_str(), nullptr);
        const size_t peak = watch.peakBytes();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_EQ(world.levelName(), nullptr) << "the level is refused (and no fallback stage exists)";
        EXPECT_FALSE(gameplayInput().isRecording()) << "a refused level is never recorded";
        EXPECT_EQ(world.stageSettings().startCol, 9) << "the refused header's start cell never reaches the world";
        EXPECT_EQ(world.stageSettings().waterRow, 3) << "nor its water row";
        // The peak means something only where allocations can be counted; elsewhere the other
        // checks still run.
        if (AllocationWatch::available()) {
            EXPECT_LT(peak, 2 * kMaxLevelBytes);
        }
    }
}

// Damage that loads is mended with one warning per kind of damage: a start cell outside the map is
// moved inside it, records outside the map or of kinds nobody makes are left out and counted.
TEST_F(WorldLoading, DamagedStagesAreMendedWithOneWarningEach)
{
    ScopedObjectKind kind;
    // The map has columns 0..19 and rows 0..5, so of these four records one is inside. The others
    // are one cell too far right, one too high and one too low, which makes the 3 in the warning.
    std::vector<ObjectRecord> records = {
        objectAt(kind.kind, 1, 1), objectAt(kind.kind, 20, 1), objectAt(kind.kind, 3, -1), objectAt(kind.kind, 2, 6)};
    // A thousand records of one kind show that the warning is given once with a count, not once
    // for each record.
    for (int i = 0; i < 1000; ++i)
        records.push_back(objectAt(97, 4, 1)); // a kind with no factory
    // The column 0xFFFFFFF0 reads as -16 when taken as signed and moves to 0, the nearest column
    // of the map; row 40 moves to 5 in the same way.
    stages.writeLevel("w1.dat", levelBytes(headerAt(0xFFFFFFF0, 40), kMap, records));
    LogCapture log;
    World world;
    world.loadLevel(nullptr, "w1", nullptr);
    ASSERT_STREQ(world.levelName(), "w1");
    EXPECT_EQ(world.stageSettings().startCol, 0) << "a start left of the map moves to its first column";
    EXPECT_EQ(world.stageSettings().startRow, 5) << "and below it to its last row";
    EXPECT_EQ(world.player().col(), 0);
    EXPECT_TRUE(log.contains("the start cell (-16, 40) lies outside the 20 x 6 map; the player starts at (0, 5)"))
        << log.joined();
    ASSERT_EQ(world.objects().list().size(), 1u) << "only the record inside the map with a factory";
    EXPECT_EQ(world.objects().list()[0].object->col, 1);
    for (const ObjectEntry& entry : world.objects().list())
        EXPECT_FALSE(world.objects().atCell(entry.object->col, entry.object->row).empty()) << "every object is indexed";
    EXPECT_TRUE(log.contains("the cell lies outside the 20 x 6 map; 3 object records are left out")) << log.joined();
    EXPECT_TRUE(log.contains("has no factory; 1000 object records are left out")) << log.joined();
    EXPECT_LT(log.lines().size(), 10u) << "a warning per kind of damage, not per record";
    EXPECT_TRUE(gameplayInput().isRecording()) << "a mended stage loads and is recorded";
}

TEST_F(WorldLoading, EntryPointsByNameAndSuffix)
{
    World world;
    // The doors are inserted straight into an empty world, so no load takes part. Each has its own
    // column, which is how the result tells them apart.
    const auto add = [&](ObjectType kind, int col, const std::string& target) {
        auto door = std::make_shared<RecordingDoor>(col, 0, std::make_shared<std::vector<std::string>>());
        door->target = target;
        world.objects().insert(kind, door);
    };
    add(kObjectModeDoor, 1, "F?E");
    add(kObjectEntryPortal, 2, "F?E");
    add(kObjectFastTravelDoor, 3, "F");
    add(kObjectModeDoor, 4, "F");
    add(kObjectEntryPortal, 5, "G");
    add(kObjectFastTravelDoor, 6, "H");
    add(kObjectModeDoor, 7, "H");
    add(kObjectFastTravelDoor, 8, "J?K");

    struct Case
    {
        const char* name;
        const char* suffix;
        int col; // -1: nothing found
    };
    // The search tries `name?suffix` first and the name alone after that. In each round portals
    // come before doors and doors before fast-travel doors, whatever the order of insertion: "H"
    // finds the door at 7 although the fast-travel door at 6 was added earlier.
    const Case cases[] = {
        {"F", "E", 2}, // the portal named F?E wins over the door targeting it
        {"F", nullptr, 4}, // a door before a fast-travel door
        {"F", "X", 4}, // no F?X: the searches with F alone
        {"G", "E", 5},
        {"H", nullptr, 7},
        {"J", "K", 8},
        {"fast_travel", nullptr, 3}, // the first fast-travel door
        {"fast", "travel", -1},
        {"f", nullptr, -1}, // names are case-sensitive
        {nullptr, "E", -1},
        {"Z", nullptr, -1},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Objects::GameObject> found;
        const bool ok = world.findEntryPoint(c.name, found, c.suffix);
        EXPECT_EQ(ok, c.col >= 0) << (c.name ? c.name : "(null)");
        if (ok) {
            EXPECT_EQ(found->col, c.col) << c.name;
        }
    }

    // With no fast-travel door in the world, the special name finds nothing either.
    World noShrines;
    std::shared_ptr<Objects::GameObject> found;
    EXPECT_FALSE(noShrines.findEntryPoint("fast_travel", found, nullptr));
}

TEST_F(WorldLoading, ArrivalPointPlacesThePlayerAndAnEmptyFromStageFindsNothing)
{
    ScopedObjectKind portals(kObjectEntryPortal, doorMaker());
    ScopedObjectKind doors(kObjectModeDoor, doorMaker());
    // The portal at column 12 has an empty target. A from-stage of "" would match it if it were
    // searched for at all.
    stages.writeLevel("w2.dat",
        levelBytes(headerAt(1, 1), kMap,
            {objectAt(kObjectEntryPortal, 12, 2, ""), objectAt(kObjectModeDoor, 4, 3, "w1?back"),
                objectAt(kObjectEntryPortal, 9, 3, "w1")}));
    // A from-stage and an entry are joined to "w1?back" and lead to column 4, while "w1" alone
    // leads to the portal at 9. When nothing is searched or found, the player starts at the
    // header's column 1.
    const struct
    {
        const char* entry;
        const char* from;
        int col;
    } cases[] = {{"back", "w1", 4}, {nullptr, "w1", 9}, {nullptr, "", 1}, {nullptr, nullptr, 1}, {"x", "zz", 1}};
    for (const auto& c : cases) {
        World world;
        world.loadLevel(c.entry, "w2", c.from);
        EXPECT_EQ(world.player().col(), c.col) << (c.from ? c.from : "(null)");
    }
}

TEST_F(WorldLoading, StageModeAndHudFollowTheGemHolders)
{
    ScopedObjectKind gems(kObjectGemHolder);
    // The low half, 0x0003, has two bits set and gives the 2; the upper half must not count.
    saveGame().levelRecord(NameHash("w1").value).collectedBits = 0x00050003; // 2 gems here, pearls ignored
    // The made-up total of 37 differs from the 2 gems of this stage, so each row shows which of
    // the two sources the HUD took.
    saveGame().setFakeGemCountEnabled(true);
    saveGame().setFakeGemCount(37);
    struct Case
    {
        uint8_t mode;
        int holders;
        int32_t resolved;
        int32_t collected;
        uint32_t goal;
        bool timer;
    };
    // Mode 0 leaves the choice to the stage: one gem holder is enough for arcade, none means
    // story. The modes 1 to 3 are taken as they are, even against the holders. In arcade the goal
    // is the number of holders, in story it equals the total shown, and a time attack shows zeros
    // and runs the timer.
    const Case cases[] = {
        {0, 0, StageStory, 37, 37, false},
        {0, 1, StageArcade, 2, 1, false},
        {0, 2, StageArcade, 2, 2, false},
        {1, 2, StageStory, 37, 37, false},
        {2, 0, StageArcade, 2, 0, false},
        {3, 1, StageTimeAttack, 0, 0, true},
    };
    for (const Case& c : cases) {
        LevelHeader header = headerAt(1, 1);
        header.stageMode = c.mode;
        std::vector<ObjectRecord> objects;
        for (int i = 0; i < c.holders; ++i)
            objects.push_back(objectAt(kObjectGemHolder, 2 + i, 2));
        // The same file is written again for each case, so the stage name, and with it the save
        // record holding the 2 gems, stays the same.
        stages.writeLevel("w1.dat", levelBytes(header, kMap, objects));
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", holders " + std::to_string(c.holders));
        EXPECT_EQ(world.stageSettings().stageMode, c.resolved);
        EXPECT_EQ(world.hud().collectedCount(), c.collected);
        EXPECT_EQ(world.hud().goalCounter().value(), c.goal);
        EXPECT_EQ(world.hud().isTimerRunning(), c.timer);
    }
}

TEST_F(WorldLoading, StageMusicAndTheRunningMusicItMayKeep)
{
    struct Case
    {
        const char* what;
        uint8_t music;
        bool previous;
        bool running; // some music plays before the load
        int32_t ignoreKeep;
        std::vector<std::string> calls;
        int32_t stageMusic;
    };
    // Each load begins with the same three calls, the last two carrying the header's volume 80 and
    // occlusion 10. What follows depends on the music number: a theme is started, 253 and 254
    // change the fade target instead, and 255 adds nothing. Keeping the previous music needs
    // something to be playing and the story flag to be zero; the stage's number then reads 255,
    // not 2.
    const Case cases[] = {
        {"theme", 2, false, false, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "playMusic main_theme"}, 2},
        {"quiet", 253, false, false, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "setMusicParameter 100",
                "setMusicFadeTarget 66"},
            253},
        {"silence", 254, false, false, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "setMusicFadeTarget 0"}, 254},
        {"keep", 255, false, false, 0, {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10"}, 255},
        {"number without a theme", 99, false, false, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "playMusic"}, 99},
        {"previous music kept while it plays", 2, true, true, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10"}, 255},
        {"previous music with nothing playing", 2, true, false, 0,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "playMusic main_theme"}, 2},
        {"previous music overruled by the story flag", 2, true, true, 1,
            {"stopAllLoops", "setMusicFadeTarget 80", "setMusicParameter 10", "playMusic main_theme"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelHeader header = headerAt(1, 1);
        header.music = c.music;
        header.musicVolume = 80;
        header.musicOcclusion = 10;
        header.setUsePreviousMusic(c.previous);
        stages.writeLevel("w1.dat", levelBytes(header, kMap));
        saveGame().setFlag("mus_ignore_keep", c.ignoreKeep);
        // Music left over from the case before would count as running, so it is stopped and its
        // fade target put back.
        sound.stopMusic();
        sound.setMusicFadeTarget(100);
        if (c.running)
            sound.playMusic("hype_theme");
        // Clears the calls made while preparing the case, so that the list holds those of the load
        // alone.
        sound.clear();
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        // Turns each call into one line of operation, name and whole-number values, so that a case
        // can state them as plain strings and the order is compared too.
        std::vector<std::string> calls;
        for (const auto& call : sound.calls()) {
            std::string line = call.operation + (call.name.empty() ? "" : " " + call.name);
            for (float v : call.values)
                line += " " + std::to_string(int(v));
            calls.push_back(line);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(world.stageSettings().music, c.stageMusic);
    }
}

TEST_F(WorldLoading, StageBannerNamesTheStageAndItsMusicWhenMusicPlays)
{
    // Texts of this folder's own: the stage "w1" has a name, "w2" has none; one theme is named.
    std::filesystem::create_directories("text/en");
    {
        // The sources are UTF-16 with a byte-order mark.
        const std::u16string text = u"\uFEFFStage names.\n#w1 name\tThe First Cave\n#main_theme_name\tKestrune\n";
        std::ofstream out("text/en/stages.txt", std::ios::binary);
        // Each unit goes out low byte first, so the leading U+FEFF becomes the bytes FF FE and
        // marks the file as little-endian.
        for (char16_t unit : text)
            out.put(char(unit & 0xFF)).put(char(unit >> 8));
    }
    // The sources must be compiled before the language is loaded, and both before a stage is,
    // since the banner looks its captions up in this table.
    ASSERT_TRUE(textTable().compileSources());
    ASSERT_TRUE(textTable().load(kLanguageEnglish));
    // The key is the hash of the tag as it stands in the text file, without the leading `#`.
    const uint32_t stageKey = NameHash("w1 name").value;
    ASSERT_TRUE(textTable().hasKey(stageKey)) << textTable().size();
    struct Case
    {
        const char* what;
        const char* stage;
        uint8_t music;
        bool suppress; // a load sequence asks for no banner
        bool banner;
        uint32_t secondCaption;
    };
    // A banner needs three things: a text for the stage, music to play and no sequence that
    // suppresses it. A theme without a text of its own still gets the banner, with 0 as the second
    // caption.
    const Case cases[] = {
        {"named stage with a named theme", "w1", 2, false, true, NameHash("main_theme_name").value},
        {"named stage with an unnamed theme", "w1", 1, false, true, 0},
        {"named stage in silence", "w1", 254, false, false, 0},
        {"named stage, banner suppressed by its opening", "w1", 2, true, false, 0},
        {"stage without a name", "w2", 2, false, false, 0},
    };
    struct Suppress : ScriptedSequence
    {
        World& world;
        explicit Suppress(World& world)
            : world(world)
        {
        }
        // Suppresses the banner from inside the load, as a stage's opening would; the sequence is
        // finished as soon as the HUD reports it, so the load goes on after one update.
        void update() override { world.hud().suppressBanner(); }
        bool isFinished() override { return world.hud().isBannerSuppressed(); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelHeader header = headerAt(1, 1);
        header.music = c.music;
        stages.writeLevel(std::string(c.stage) + ".dat", levelBytes(header, kMap));
        sound.stopMusic();
        sound.setMusicFadeTarget(100);
        screenFades().clear();
        // Puts an old banner on the layer, so that each case also shows what a load does to one
        // already there.
        screenFades().pushTimedLetterBox(7, 8); // a banner still showing from before
        World world;
        if (c.suppress)
            world.addLoadSequence(std::make_shared<Suppress>(world));
        world.loadLevel(nullptr, c.stage, nullptr);
        // The old banner stays in the list while it fades, so a new one makes two entries, old
        // first.
        const auto& layer = screenFades().fades(ScreenFadeManger::kLetterBoxLayer);
        if (c.banner) {
            ASSERT_EQ(layer.size(), 2u);
            EXPECT_EQ(layer[0]->state, ScreenFadeManger::FadingOut);
            const auto* box = dynamic_cast<const ScreenFadeManger::LetterBoxFade*>(layer[1].get());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->leftCaption, stageKey);
            EXPECT_EQ(box->rightCaption, c.secondCaption);
            // The hold is kept in microseconds, hence the product of frames and frame length.
            EXPECT_EQ(box->hold, ScreenFadeManger::kTimedLetterBoxHoldFrames * ScreenFadeManger::kFrameMicros);
        } else {
            ASSERT_EQ(layer.size(), 1u);
            // Without a stage text the old banner leaves; with one but no music it stays.
            EXPECT_EQ(layer[0]->state == ScreenFadeManger::FadingOut, std::string(c.stage) == "w2");
        }
    }

    // A load releases the stage-change fade of layer 3.
    screenFades().pushFade(3, 0xFF000000u, 0, 30);
    // The fade just pushed to layer 3 must be on its way out after the load, or the new stage
    // would stay covered.
    World next;
    next.loadLevel(nullptr, "w1", nullptr);
    EXPECT_EQ(screenFades().fades(3).back()->state, ScreenFadeManger::FadingOut);
}

TEST_F(WorldLoading, CameraStartsClampedAtThePlayer)
{
    struct Case
    {
        uint32_t col, row;
        int32_t yOffset;
        IntPoint cell;
    };
    // The map is 20 x 6: the column is held at 10 (width - 10), the row at 6 after the limit 0.
    const Case cases[] = {{1, 1, 2, {10, 6}}, {19, 3, 0, {10, 6}}};
    // Both starts end on the same cell because the small map leaves no room: column 19 is pulled
    // back to 10, and column 1 is pushed up to it.
    for (const Case& c : cases) {
        LevelHeader header = headerAt(c.col, c.row);
        header.cameraYOffset = c.yOffset;
        stages.writeLevel("w1.dat", levelBytes(header, kMap));
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        EXPECT_EQ(world.camera().targetCell(), c.cell);
        EXPECT_EQ(world.camera().previousCell(), c.cell);
        // The limit is the map's height less 6, here 6 - 6 = 0; on the tall map below it is 40 - 6
        // = 34.
        EXPECT_EQ(world.camera().maxRow(), 0);
        // The camera starts at its target instead of gliding there, so the pixels are exactly the
        // cell times 32.
        EXPECT_EQ(world.camera().pixelX(), float(c.cell.x * 32));
        EXPECT_EQ(world.camera().pixelY(), float(c.cell.y * 32));
    }
    // A wide, tall map keeps the player's target: facing right with no step sideways it looks two
    // columns ahead, and the row is its own plus the offset (the priming tick let it fall a row).
    std::string wide;
    // Sixty columns and forty rows, with ground from row 30 down, so the start at (30, 20) is in
    // the air and far from each edge.
    for (int row = 0; row < 40; ++row)
        wide += std::string(60, row < 30 ? '.' : '#') + "\n";
    LevelHeader header = headerAt(30, 20);
    header.cameraYOffset = 2;
    stages.writeLevel("w1.dat", levelBytes(header, wide));
    World world;
    world.loadLevel(nullptr, "w1", nullptr);
    EXPECT_EQ(world.player().row(), 21);
    // The column is 30 + 2 and the row 21 + 2, the fallen player's row with the offset added.
    EXPECT_EQ(world.camera().targetCell(), (IntPoint {32, 23}));
    EXPECT_EQ(world.camera().maxRow(), 34);
    // The priming tick moved the tile window around the target and the player at (30, 20).
    int32_t x0, x1, y0, y1;
    // The columns fit a margin of 24 on either side of the player and the target: 30 - 24 = 6 and
    // 32 + 24 = 56.
    world.tiles().activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(x0, 6);
    EXPECT_EQ(x1, 56);
    EXPECT_EQ(y0, 4);
    EXPECT_EQ(y1, 38);
}

TEST_F(WorldLoading, NightStagesWithoutABackgroundLightThePlayerGrey)
{
    // The light is raised from 128 to 180 only when both conditions meet, so each of the other two
    // cases changes one of them.
    for (const auto& [background, night, grey] : {std::tuple {0, 1, true}, {1, 1, false}, {0, 0, false}}) {
        LevelHeader header = headerAt(1, 1);
        header.background = uint8_t(background);
        stages.writeLevel("w1.dat", levelBytes(header, kMap));
        // The flag is set before the load, which works out the player's light from it.
        saveGame().setFlag("timeofday", night);
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        EXPECT_EQ(world.stageSettings().playerLight[0], grey ? 180 : 128) << background << night;
    }
}

TEST_F(WorldLoading, StepsRunInOrderUpToThePrimingTickAndTheFirstCheckpoint)
{
    // A load sequence that takes three updates and starts a second one on its first.
    struct Counted : ScriptedSequence
    {
        std::vector<std::string>& events;
        std::string name;
        int left;
        std::function<void()> onFirst;
        // `left` is the number of updates until the sequence counts as finished, so 3 makes it
        // appear three times in the event list.
        Counted(std::vector<std::string>& events, std::string name, int left)
            : events(events)
            , name(std::move(name))
            , left(left)
        {
        }
        // The callback is cleared after its first run, so the second sequence is added once and
        // not on each update.
        void update() override
        {
            events.push_back(name);
            if (onFirst) {
                onFirst();
                onFirst = nullptr;
            }
            --left;
        }
        bool isFinished() override { return left <= 0; }
    };
    std::vector<std::string> events;
    ObservedWorld world;
    // Declared ahead of the lambda that reads it and filled in once the kind exists; the lambda
    // does not run before the load.
    std::shared_ptr<std::vector<std::string>> kindLog;
    // The priming tick shows in the update of an object beside the start cell; the checks below
    // run at that moment.
    const auto atPrimingTick = [&] {
        ObservedWorld& w = world;
        events.push_back("tick");
        EXPECT_TRUE(w.isTickDue());
        // The priming frame is given a length of one microsecond, so it can run a whole tick while
        // hardly any time passes for what moves by frame time.
        EXPECT_EQ(w.frameMicros(), 1u);
        EXPECT_EQ(w.player().scriptLock, 1) << "the player's controls are held";
        EXPECT_EQ(w.player().active, 1);
        EXPECT_EQ(w.checkpoints().savedCount(), 0) << "the checkpoint comes after the tick";
        EXPECT_TRUE(saveGame().levelRecord(NameHash("w1").value).isVisited());
        EXPECT_EQ(saveGame().getFlag("visited_w1"), 1);
        EXPECT_EQ(sound.namesOf("playMusic"), std::vector<std::string> {"main_theme"});
        // The object beside the start cell had its reset before the tick that updates it.
        EXPECT_THAT(*kindLog, ::testing::Contains("reset@5,2"));
        EXPECT_TRUE(w.loadingSequences().empty());
        EXPECT_TRUE(gameplayInput().isRecording());
    };
    ScopedObjectKind kind(ScopedObjectKind::kKind, [&](int32_t col, int32_t row, auto log) {
        auto object = std::make_unique<RecordingObject>(col, row, std::move(log));
        // The maker hooks the checks into the object's update, which is the one place where a test
        // can look at the world halfway through a load.
        object->onUpdate = [&](RecordingObject&) { atPrimingTick(); };
        return object;
    });
    kindLog = kind.log;
    LevelHeader header = headerAt(3, 2);
    header.music = 2;
    // The object is two columns from the start cell, near enough to be updated in the priming
    // tick.
    stages.writeLevel("w1.dat", levelBytes(header, kMap, {objectAt(kind.kind, 5, 2)}));
    auto first = std::make_shared<Counted>(events, "first", 3);
    // The second sequence is added while the loader is busy with the first, so the loader must
    // accept a list that grows under it.
    first->onFirst = [&] { world.addLoadSequence(std::make_shared<Counted>(events, "second", 1)); };
    world.addLoadSequence(first);
    world.loadLevel(nullptr, "w1", nullptr);
    // The second sequence waits until the first has finished, although it was added during the
    // first one's first update. The tick comes after both.
    EXPECT_THAT(events, ElementsAre("first", "first", "first", "second", "tick"));
    // The hold on the controls seen during the tick is released before the load returns.
    EXPECT_EQ(world.player().scriptLock, 0);
    EXPECT_EQ(world.checkpoints().savedCount(), 1);
    ASSERT_FALSE(sound.calls().empty());
    EXPECT_EQ(sound.calls().front().operation, "stopAllLoops");
}

TEST_F(WorldLoading, PlayedStageIsRecordedAndItsReplayLoadsLikeALevel)
{
    ScopedObjectKind portals(kObjectEntryPortal, doorMaker());
    // The portal's target joins the stage and the entry of the resume point set below. The live
    // load passes neither and starts at the header's column 1, so arriving at 8 can come only from
    // the replay.
    const Bytes level = levelBytes(headerAt(1, 1), kMap, {objectAt(kObjectEntryPortal, 8, 3, "w0?gate")});
    stages.writeLevel("w1.dat", level);
    saveGame().setResumePoint("w1", "w0", "gate");
    std::string recording;
    {
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        ASSERT_TRUE(gameplayInput().isRecording());
        // The path is copied while the world is alive, because the world's end closes the
        // recording.
        recording = gameplayInput().recordingPath();
        EXPECT_FALSE(world.isPlayingBack());
        EXPECT_FALSE(world.hud().showsReplayLabel());
    }
    EXPECT_FALSE(gameplayInput().isRecording()) << "the world's end closes its recording";
    const Bytes replay = readWholeFile(recording).value();
    ASSERT_GT(replay.size(), level.size());
    // A recording is the level's own bytes with the replay behind them, which is why it can be
    // opened like any level file.
    EXPECT_TRUE(std::equal(level.begin(), level.end(), replay.begin())) << "the replay starts with the level";

    // Emptying the save game leaves the copy stored in the replay as the only source of the
    // arrival.
    saveGame().reset();
    World playback;
    playback.loadLevelFile(nullptr, recording.c_str(), nullptr);
    EXPECT_TRUE(playback.isPlayingBack());
    EXPECT_TRUE(playback.hud().showsReplayLabel());
    EXPECT_FALSE(gameplayInput().isRecording()) << "a replay is not recorded again";
    EXPECT_EQ(gameplayInput().activeSlot(), InputManager::kReplaySlot);
    EXPECT_STREQ(playback.levelName(), "w1") << "the stage the replay was recorded on";
    EXPECT_EQ(playback.player().col(), 8) << "the arrival recorded in the replay's save game";
    (void)gameplayInput().endReplay();
}

// Objects draw from the game's stream as they are made, before anything else of the stage runs:
// a replay makes them with the numbers of the recording, whatever the stream held before.
TEST_F(WorldLoading, ObjectsMadeAtTheLoadDrawTheRecordingsNumbersInItsReplay)
{
    ScopedObjectKind drawing(ScopedObjectKind::kKind, [](int32_t col, int32_t row, auto log) {
        // Kept where the stored fields read afterwards do not reach.
        auto object = std::make_unique<RecordingObject>(col, row, std::move(log));
        // One number comes from each of the two generators, so the test fails if the replay
        // restores just one.
        object->areaWidth = gameRand();
        object->areaHeight = int32_t(MTRand_int32().nextBelow(30000));
        return object;
    });
    stages.writeLevel("w1.dat", levelBytes(headerAt(1, 1), kMap, {objectAt(drawing.kind, 4, 1)}));
    saveGame().setResumePoint("w1", "", "");
    // Reads the pair back from the first object of the list, which is the only record in the
    // stage.
    const auto drawn = [](const World& world) {
        const auto& object = static_cast<const RecordingObject&>(*world.objects().list().at(0).object);
        return std::pair {object.areaWidth, object.areaHeight};
    };
    std::string recording;
    std::pair<int32_t, int32_t> recorded;
    {
        // Gives the recording a known start, which one of the playbacks below shares.
        gameSrand(1);
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
        recorded = drawn(world);
        recording = gameplayInput().recordingPath();
    }
    // Seed 1 matches the recording's and the other two do not, so equal numbers in all three
    // rounds must come from the replay.
    for (const uint32_t before : {1u, 2u, 77u}) {
        SCOPED_TRACE(before);
        gameSrand(before);
        MTRand_int32::seed(before);
        World playback;
        playback.loadLevelFile(nullptr, recording.c_str(), nullptr);
        ASSERT_TRUE(playback.isPlayingBack());
        EXPECT_EQ(drawn(playback), recorded);
        (void)gameplayInput().endReplay();
    }
}

// A replay plays under the stage it was recorded on, whatever its save's resume point says (a
// stage entered by a script's stage change is none); only a recording whose stage is no plain name
// falls back to the resume stage, and then to the default.
TEST_F(WorldLoading, ReplayPlaysUnderTheStageItWasRecordedOn)
{
    stages.writeLevel("w1.dat", levelBytes(headerAt(1, 1), kMap));
    // The dot inside "w1.v2" keeps it from being a plain stage name, so its recording cannot play
    // under the name it was made on.
    const std::string oddFile = stages.writeLevel("w1.v2.dat", levelBytes(headerAt(1, 1), kMap));
    const struct
    {
        const char* what;
        bool byFile; // opened as a level file, or by stage name
        const char* resume;
        const char* playsAs;
    } cases[] = {
        {"resumed elsewhere", false, "w2", "w1"},
        {"no resume stage", false, "", "w1"},
        {"a file of no stage name, resumed elsewhere", true, "w2", "w2"},
        {"a file of no stage name, no resume stage", true, "", World::kDefaultReplayStage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveGame().reset();
        // The resume stage is set before the load, so that it goes into the save game the
        // recording keeps.
        saveGame().setResumePoint(c.resume, "", "");
        std::string recording;
        {
            World world;
            if (c.byFile)
                world.loadLevelFile(nullptr, oddFile.c_str(), nullptr);
            else
                world.loadLevel(nullptr, "w1", nullptr);
            recording = gameplayInput().recordingPath();
        }
        // Clears the live save again, so that the stage name is taken from the replay and not from
        // what the test set above.
        saveGame().reset();
        World playback;
        playback.loadLevelFile(nullptr, recording.c_str(), nullptr);
        ASSERT_TRUE(playback.isPlayingBack());
        // The recorded stage comes first, then the resume stage, then the default. In the first
        // case "w1" therefore wins over "w2", and in the third "w2" is used because "w1.v2" is no
        // plain name.
        EXPECT_STREQ(playback.levelName(), c.playsAs);
        EXPECT_EQ(playback.player().col(), 1) << "no arrival recorded: the header's start cell";
        (void)gameplayInput().endReplay();
    }
}

TEST_F(WorldLoading, DemoNoticeIsArmedOncePerUploader)
{
    // Both overrides do nothing, so no transfer is started and the status comes from the test
    // alone.
    struct Uploader : FTPUploader
    {
        void wake(const char*) override { }
        void finish() override { }
    };
    auto made = std::make_unique<Uploader>();
    // The reference is taken before ownership moves to the upload list, which keeps the object
    // alive for the checks below.
    Uploader& uploader = *made;
    feedbackUploads().adopt(std::move(made));
    RavazodureStatus status;
    status.newDemo = true;
    status.notice = "A new demo is out";
    // The status must be stored before the first load, since it is the load that arms the notice.
    uploader.storeStatus(status, {});
    stages.writeLevel("w1.dat", levelBytes(headerAt(1, 1), kMap));
    {
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
    }
    EXPECT_EQ(uploader.noticeFramesLeft(), FTPUploader::kNoticeFrames - 1)
        << "armed before the priming tick, whose HUD pass ran one frame of it";
    EXPECT_EQ(uploader.noticeMessage(), "A new demo is out");
    // Drawing the panel once uses up one frame of the notice, the second of the three counted at
    // the end.
    uploader.drawFundingPanel();
    {
        World world;
        world.loadLevel(nullptr, "w1", nullptr);
    }
    EXPECT_EQ(uploader.noticeFramesLeft(), FTPUploader::kNoticeFrames - 3)
        << "armed only once: the frame above and the second priming tick ran on";
}

TEST_F(WorldLoading, GeneratedVariantsLoadWithTheirVersionsRules)
{
    // The environment variable has to be set: a `std::string` cannot be built from a null pointer.
    const std::string folder = std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/testlevels/";
    struct Row
    {
        const char* file;
        int32_t cameraYOffset;
        uint8_t volume;
        uint8_t occlusion;
        uint8_t previous;
        uint16_t lightHeight;
        uint16_t ambient;
        uint16_t multiplier;
        uint16_t radius;
        int32_t waterRow;
        int32_t waterOffset;
        int32_t waterKind;
        int32_t waveStyle;
        int32_t offsetX;
    };
    // A file of an older version lacks the later fields, and those read as defaults. The light
    // height is 40 up to version 2 and the stored 55 from version 5 on; the water row is -1 until
    // version 9 stores a 7. The packed file must give the same values as the plain version 9.
    const Row rows[] = {
        {"v1.dat", 2, 66, 100, 1, 40, 128, 0x8000, 900, -1, 13, 2, 0, 0},
        {"v2.dat", 5, 66, 100, 1, 40, 128, 0x8000, 900, -1, 13, 2, 0, 0},
        {"v5.dat", 5, 40, 20, 0, 55, 60, 0x4000, 700, -1, 13, 2, 0, 0},
        {"v9.dat", 5, 40, 20, 0, 55, 60, 0x4000, 700, 7, 9, 1, 2, 48},
        {"v9_gzip.gzip", 5, 40, 20, 0, 55, 60, 0x4000, 700, 7, 9, 1, 2, 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        World world;
        world.loadLevelFile(nullptr, (folder + row.file).c_str(), nullptr);
        // Asserted before the cells are read: a header length taken from the wrong version would
        // shift the tile map and make the checks after it meaningless.
        ASSERT_EQ(world.tiles().width(), 24) << "the tile map starts after the header of its version";
        EXPECT_EQ(world.tiles().tileAt(1, 7).type, 1);
        EXPECT_EQ(world.stageSettings().background, 1) << "set 12 reads as 1";
        EXPECT_EQ(world.stageSettings().startCol, 5);
        EXPECT_EQ(world.stageSettings().startRow, 6);
        EXPECT_EQ(world.player().col(), 5);
        EXPECT_EQ(world.stageSettings().cameraYOffset, row.cameraYOffset);
        EXPECT_EQ(world.stageSettings().musicVolume, row.volume);
        EXPECT_EQ(world.stageSettings().musicOcclusion, row.occlusion);
        EXPECT_EQ(world.stageSettings().usePreviousMusic, row.previous);
        EXPECT_EQ(world.stageSettings().playerLightHeight, row.lightHeight);
        EXPECT_EQ(world.stageSettings().ambient[2], row.ambient);
        EXPECT_EQ(world.stageSettings().lightMultiplier, row.multiplier);
        EXPECT_EQ(world.stageSettings().playerLightRadius, row.radius);
        EXPECT_EQ(world.stageSettings().waterRow, row.waterRow);
        EXPECT_EQ(world.stageSettings().waterOffset, row.waterOffset);
        EXPECT_EQ(world.stageSettings().waterKind, row.waterKind);
        EXPECT_EQ(world.stageSettings().waveStyle, row.waveStyle);
        EXPECT_EQ(world.stageSettings().backgroundOffsetX, row.offsetX);
        // A level file with a header gets this tint whatever its version; the file without one,
        // below, keeps that of a new map.
        EXPECT_EQ(world.tiles().backTint(), TileMap::kLevelBackTint);
        EXPECT_FALSE(world.isPlayingBack());
    }

    {
        World legacy;
        // This file has no header at all, so the settings below come from reading its first bytes
        // as one or from defaults.
        legacy.loadLevelFile(nullptr, (folder + "legacy.dat").c_str(), nullptr);
        EXPECT_STREQ(legacy.levelName(), "legacy");
        EXPECT_EQ(legacy.tiles().width(), 24) << "the blob starts the file";
        EXPECT_EQ(legacy.stageSettings().background, 1);
        EXPECT_EQ(legacy.stageSettings().cameraYOffset, 2) << "the blob's own version 1";
        EXPECT_EQ(legacy.stageSettings().startCol, 5) << "the first cell's type lies where the start column would";
        EXPECT_EQ(legacy.stageSettings().startRow, 6) << "and its health where the start row would";
        EXPECT_EQ(legacy.player().col(), 5);
        EXPECT_GE(legacy.player().row(), 6) << "arrives on the start cell; the priming tick may let it fall";
        // The priming tick may move the player down, so the row is held to a range and not to one
        // value.
        EXPECT_LT(legacy.player().row(), legacy.tiles().height());
        EXPECT_EQ(legacy.tiles().tileAt(5, 6).type, 0) << "the generated legacy stage starts on a free cell";
        EXPECT_EQ(legacy.tiles().backTint(), TileMap::kNewMapBackTint)
            << "the level tint belongs to files with a header";
        EXPECT_EQ(legacy.stageHash(), NameHash("legacy").value) << "a file without objects still keys its record";
        EXPECT_TRUE(gameplayInput().isRecording());
    }

    World replay;
    // The replay's extension differs, but it goes through the same call as a level; the recording
    // behind the level bytes is what turns it into a playback.
    replay.loadLevelFile(nullptr, (folder + "v9_replay.rpy").c_str(), nullptr);
    EXPECT_TRUE(replay.isPlayingBack());
    EXPECT_STREQ(replay.levelName(), "v9_replay")
        << "the stage its header was recorded on, not the save's resume point";
    EXPECT_EQ(replay.player().col(), 5);
    EXPECT_EQ(gameplayInput().activeSlot(), InputManager::kReplaySlot);
    (void)gameplayInput().endReplay();
}

TEST_F(WorldLoading, DemoStagesLoadFromTheGeneratedArchive)
{
    const std::string data = std::getenv("KESTRUNE_DATA_DIR");
    // The working folder changes for the length of the test, and the archive is opened after that
    // from the same data folder.
    WorkingFolder inData(data);
    setPigStore(std::make_shared<PigStore>(data));
    // Without the archive the stages could still load from loose files and the test would prove
    // nothing, so it stops here.
    ASSERT_TRUE(gPigStore->levels().loaded);
    struct Row
    {
        const char* stage;
        int32_t width;
        int32_t waterRow;
    };
    // The two numbers are enough to tell the stages apart: "w2" is as wide as "w1" but is the one
    // with water, at row 14.
    for (const Row& row :
        {Row {"op01", 40, -1}, Row {"w1", 32, -1}, Row {"w2", 32, 14}, Row {"this_is_a_puzzle", 22, -1}}) {
        World world;
        world.loadLevel(nullptr, row.stage, nullptr);
        EXPECT_STREQ(world.levelName(), row.stage);
        EXPECT_EQ(world.tiles().width(), row.width) << row.stage;
        EXPECT_EQ(world.stageSettings().waterRow, row.waterRow) << row.stage;
        // The cell at the start is empty and the one below it is not, so the player neither sticks
        // in a wall nor falls when the stage begins.
        EXPECT_EQ(world.tiles().tileAt(world.stageSettings().startCol, world.stageSettings().startRow).type, 0)
            << row.stage << ": the start is free";
        EXPECT_NE(world.tiles().tileAt(world.stageSettings().startCol, world.stageSettings().startRow + 1).type, 0)
            << row.stage << ": on ground";
        // A missing loose file reads as no bytes, which cannot equal the level just loaded, so it
        // fails the comparison below.
        const Bytes loose = readWholeFile(data + "/levels/" + row.stage + ".dat").value_or(Bytes {});
        EXPECT_EQ(readNamedLevel(row.stage), loose) << "the archive and the loose file agree";
    }
}
