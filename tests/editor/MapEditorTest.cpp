// The map editor task without its windows: new maps, level files in every form in and out, files
// that must be refused, saves that fail, the commands with the designer's answers, undo and redo
// with their memory, and the edits of the whole map.
#include "editor/MapEditor.h"

#include "editor/EditorPaths.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/Serializable.h"
#include "input/InputManager.h"
#include "objects/NPCRivalWaypoint.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/LevelFile.h"
#include "world/World.h"

#include "support/HeapBytes.h"
#include "support/LogCapture.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/ScriptedPrompts.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

namespace {

// These three have to equal the registry's own type numbers. 74 also appears in the set expected
// for category 5, and the round-trip test counts on the editor listing such an object in
// rivalWaypoints().
constexpr ObjectType kGemHolder = 15;
constexpr ObjectType kRivalWaypoint = 74;
constexpr ObjectType kDecoStaticBack = 93;

// The tests make their editors as locals, so an editor is destroyed before the members here. That
// order matters: an editor writes its layout file as it goes, and the user folder has to exist
// until then. The helpers are static and take the editor as an argument because several tests keep
// two or more alive at once.
class MapEditorTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    StageFolder stages;
    // Keeps the calls the editor makes to the game. The tests look at the last one, the window
    // title, where a star before the file name marks a map that differs from its file.
    RecordingGameControl control;
    // Answers are queued before the command that will use them, in separate queues for file names,
    // yes/no questions and the save question. The list asked grows with the questions and also
    // with file dialogs, so opening a file from an unchanged map still leaves one entry in it.
    ScriptedPrompts prompts;
    // The game's own tiles: objects ask them whether a cell holds them up.
    ScopedTileDefs tileDefs {
        ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};

    // Makes an object of a kind over the editor and appends it; fails the test when refused.
    // A gem holder gets the number `gemId` (its last field), which it needs to be valid.
    static std::shared_ptr<Objects::GameObject> place(
        MapEditor& editor, ObjectType kind, int col, int row, int32_t gemId = 0)
    {
        // The object is made twice. The first, from the factory, supplies the default field
        // values, and its bytes then go through createFromProperties, which may refuse them. What
        // lands in the list has therefore passed the same check as an object with stored fields.
        ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
        std::shared_ptr<Objects::GameObject> made = registry.factoryOf(kind)(editor, col, row);
        if (kind == kGemHolder) {
            // The number is written through the field list's raw pointer. This holds as long as a
            // gem holder's last field is a 32-bit integer; a field added after it would be
            // overwritten here instead.
            SerialFieldList fields = made->fields();
            *static_cast<int32_t*>((fields.end() - 1)->target) = gemId;
        }
        // The bytes are taken after the gem number was set, so the second object gets that number
        // too. An id the factory gave a waypoint over this editor travels the same way.
        Bytes blob;
        serializeFields(blob, *made);
        std::shared_ptr<Objects::GameObject> object;
        // An ASSERT macro returns without a value and cannot stand in a function that returns one.
        // A refusal is therefore recorded as a failure and null is returned, which callers that
        // use the result have to expect.
        EXPECT_TRUE(registry.createFromProperties(editor, kind, col, row, blob, object, false)) << kind;
        if (object)
            editor.objects().insert(kind, object);
        return object;
    }
    // Replaces the whole cell, so health, image and the other fields fall back to the defaults of
    // TileCell. It takes no undo step: a test that wants to undo the paint calls pushUndoState()
    // before it.
    static void paint(MapEditor& editor, int col, int row, uint16_t type)
    {
        TileCell cell;
        cell.type = type;
        editor.tiles().setTileCell(col, row, cell);
    }
    // A new map with a few tiles, a back tile and three objects of different kinds.
    static void fill(MapEditor& editor)
    {
        // On an editor that already holds a map this call adds an undo step with that map; on a
        // fresh editor it adds none. Tests that compare undo counts depend on the difference.
        editor.newLevel();
        paint(editor, 0, 0, 1);
        paint(editor, 5, 9, 2);
        // The last column of a new map and the lowest front tile painted here. The crop test gets
        // its height from this row: last row 30 gives 31 rows.
        paint(editor, 19, 30, 1);
        editor.tiles().setBackTile(3, 4, 7);
        // Gem holders lie inside a tile.
        paint(editor, 4, 10, 1);
        paint(editor, 11, 12, 1);
        // Cells and order both matter to the tests. Row 12 is the first row outside a map of 12
        // rows, row 3 is lost when seven rows are cut from the top, and the waypoint has to be the
        // third record of a saved file.
        place(editor, kDecoStaticBack, 2, 3);
        place(editor, kGemHolder, 4, 10);
        place(editor, kRivalWaypoint, 7, 8);
        // The second gem holder takes number 1 where the first has 0, so the two differ in their
        // fields as well as their cells and a swap of the two would show in a comparison.
        place(editor, kGemHolder, 11, 12, 1);
    }
    // Tuples compare member by member, so one EXPECT_EQ on two of these lists covers the kinds,
    // the cells, the bytes of the fields and the order of the objects.
    static std::vector<std::tuple<ObjectType, int, int, Bytes>> objectsOf(const MapEditor& editor)
    {
        std::vector<std::tuple<ObjectType, int, int, Bytes>> out;
        for (const EditorObjectRecord& r : editor.captureObjects())
            out.emplace_back(r.kind, r.col, r.row, r.blob);
        return out;
    }
    // The blob carries the size of the map along with its cells, so equal blobs mean equal
    // dimensions too.
    static Bytes tileBlob(const MapEditor& editor) { return editor.tiles().save(); }
};

Bytes fileOf(const LevelHeader& header, const TileMap& tiles, const std::vector<ObjectRecord>& objects = {})
{
    return writeLevelFile(header, tiles, objects);
}

// The one tile sits in the last row and beside the first column, for example at (1, 13) in a map
// of 24 x 14. A tile map read from a wrong offset or with a wrong width would put it elsewhere.
TileMap smallMap(int width, int height)
{
    TileMap map(width, height);
    TileCell cell;
    cell.type = 1;
    map.setTileCell(1, height - 1, cell);
    return map;
}

} // namespace

TEST_F(MapEditorTest, ANewMapIsTwentyByFiveHundredTwelveAtTheTemporaryPathAndKeepsTheHistory)
{
    MapEditor editor;
    // Read before newLevel() has made a map, so these are the values an editor is constructed
    // with.
    EXPECT_EQ(editor.stageSettings().background, 1);
    EXPECT_EQ(editor.mouseCell, (std::array<int32_t, 2> {-1, -1}));
    EXPECT_EQ(editor.objectCategory(0).size(), 0u);
    EXPECT_EQ(editor.objectCategory(3), (std::set<ObjectType> {51, 52, 53, 54}));
    EXPECT_EQ(editor.objectCategory(5), (std::set<ObjectType> {73, 74}));
    EXPECT_EQ(editor.objectCategory(4).size(), 17u);

    fill(editor);
    editor.setViewPosition(900, 900);
    // Two sorts of settings are changed together: music and the start column, which a new map
    // resets, and the water row and the background, which it carries over. With defaults in them
    // the checks below could not tell the two sorts apart.
    StageSettings changed = editor.stageSettings();
    changed.music = 9;
    changed.waterRow = 33;
    changed.background = 3;
    changed.startCol = 8;
    editor.setStageSettings(changed);
    editor.pushUndoState();
    editor.newLevel();

    EXPECT_EQ(editor.currentMapPath(), "./levels/tempMap.dat");
    EXPECT_EQ(editor.tiles().width(), 20);
    EXPECT_EQ(editor.tiles().height(), 512);
    EXPECT_EQ(editor.tiles().tileAt(0, 0).type, 0);
    EXPECT_EQ(editor.tiles().backTileAt(3, 4), 0) << "the back layer matches the empty front";
    EXPECT_TRUE(editor.objects().list().empty());
    EXPECT_EQ(editor.viewX(), 320);
    EXPECT_EQ(editor.viewY(), 192);
    const StageSettings& s = editor.stageSettings();
    EXPECT_EQ(s.startCol, 1);
    EXPECT_EQ(s.startRow, 1);
    EXPECT_EQ(s.music, 0);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.ambient[1], 128);
    EXPECT_EQ(s.lightMultiplier, 32768);
    EXPECT_EQ(s.playerLightRadius, 900);
    EXPECT_EQ(s.playerLightHeight, 40);
    EXPECT_EQ(s.background, 3) << "the background is kept";
    EXPECT_EQ(s.waterRow, 33) << "the water is kept";
    // One step comes from pushUndoState() and one from the second newLevel(). The newLevel()
    // inside fill() ran on an editor without a map and added none.
    EXPECT_EQ(editor.history().undoCount(), 2u)
        << "the undo history survives a new map, the map before it its newest step";
}

TEST_F(MapEditorTest, ASavedMapLoadsBackAsItWasAndSavesToTheSameBytes)
{
    MapEditor editor;
    fill(editor);
    StageSettings settings = editor.stageSettings();
    settings.background = 12; // kept as stored, not clamped
    settings.waterRow = 40;
    settings.waterKind = 1;
    settings.waveStyle = 2;
    settings.backgroundOffsetX = -16;
    // No default would give this pattern, so a reserved word that is dropped on the way out or in
    // shows when the settings are compared.
    settings.reserved28 = 0xdeadbeef;
    editor.setStageSettings(settings);
    const std::string path = stages.path() + "/levels/round.dat";
    ASSERT_TRUE(editor.saveLevel(path.c_str()));
    const Bytes saved = readWholeFile(path).value();

    ByteReader header(saved);
    // The header is read by its byte offsets instead of through LevelHeader, so that a mistake
    // made alike by its writer and its reader cannot hide.
    ASSERT_TRUE(header.seek(8));
    EXPECT_EQ(header.get<uint32_t>(), 9u) << "version 9";
    ASSERT_TRUE(header.seek(36));
    EXPECT_EQ(header.get<uint32_t>(), 2u) << "byte 36 counts the gem holders";
    for (size_t at : {size_t(17), size_t(74), size_t(75), size_t(80), size_t(127)})
        EXPECT_EQ(saved[at], 0) << at;

    MapEditor again;
    ASSERT_TRUE(again.loadLevel(path.c_str()));
    // The path is taken over by loadLevel(). A saveLevel() to some path does not do that, which is
    // why tests that need a file as the map's own save it and then load it.
    EXPECT_EQ(again.currentMapPath(), path);
    EXPECT_EQ(again.stageSettings(), editor.stageSettings());
    EXPECT_EQ(tileBlob(again), tileBlob(editor));
    EXPECT_EQ(objectsOf(again), objectsOf(editor)) << "kinds, cells and fields in draw order";
    // Bytes equal to the first file mean that nothing changed on the way through load and save,
    // including parts the comparisons above do not look at.
    EXPECT_EQ(again.levelBytes(), saved);
    // A level file's object chunk lists the objects in draw order.
    const auto layout = readLevelLayout(saved, "round");
    ASSERT_TRUE(layout && layout->chunk);
    ASSERT_EQ(layout->chunk->records.size(), 4u);
    EXPECT_EQ(layout->chunk->records[2].kind, kRivalWaypoint);
    EXPECT_EQ(again.rivalWaypoints().size(), 1u);
}

TEST_F(MapEditorTest, EveryHeaderVersionLoadsWithTheEditorsRulesAndSavesAsVersionNine)
{
    const TileMap map = smallMap(24, 14);
    // The fields get values other than the editor's defaults. A row of the table can then show
    // whether a field was read from the file or fell back: ambient 60 was read, 128 is the
    // default.
    LevelHeader stored;
    stored.background = 13;
    stored.music = 253;
    stored.musicVolume = 40;
    stored.musicOcclusion = 20;
    stored.playerLightHeight = 55;
    stored.startCol = 5;
    stored.startRow = 6;
    stored.ambient[0] = 60;
    stored.lightMultiplier = 0x4000;
    stored.playerLight[0] = 70;
    stored.playerLightRadius = 700;
    stored.waterRow = 7;
    stored.waterOffset = 9;
    stored.waterKind = 1;
    stored.waveStyle = 2;
    stored.backgroundOffsetX = 48;
    struct Row
    {
        // The expected settings by header version. Volume and occlusion are taken from the file
        // from version 3 on, the ambient light from 4, the player's light radius from 5, the water
        // from 7 and the background offset from 9. Below its version a field has the default,
        // whatever the header object held.
        uint32_t version;
        uint8_t volume;
        uint8_t occlusion;
        uint8_t previous;
        uint16_t ambient;
        uint16_t lightRadius;
        int32_t waterRow;
        int32_t waterKind;
        int32_t offsetX;
    };
    const Row rows[] = {
        {2, 66, 100, 1, 128, 900, -1, 2, 0}, // the music index decides volume and occlusion
        {3, 40, 20, 0, 128, 900, -1, 2, 0},
        {4, 40, 20, 0, 60, 900, -1, 2, 0},
        {5, 40, 20, 0, 60, 700, -1, 2, 0}, // 64-byte header
        {6, 40, 20, 0, 60, 700, -1, 2, 0},
        {7, 40, 20, 0, 60, 700, 7, 1, 0}, // the editor reads the water from version 7 on
        {8, 40, 20, 0, 60, 700, 7, 1, 0},
        {9, 40, 20, 0, 60, 700, 7, 1, 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // A copy for this row, since the version and the flags are changed in it and the next row
        // starts from the same stored values.
        LevelHeader header = stored;
        header.version = row.version;
        header.flags = 1;
        const std::string path = stages.writeLevel("v.dat", fileOf(header, map));
        // A new editor for each version. Settings outlast some loads and new maps, so a shared one
        // could pass with a value left from the row before.
        MapEditor editor;
        ASSERT_TRUE(editor.loadLevel(path.c_str()));
        const StageSettings& s = editor.stageSettings();
        EXPECT_EQ(editor.tiles().width(), 24);
        EXPECT_EQ(editor.tiles().tileAt(1, 13).type, 1) << "the tile map starts after the header of its version";
        EXPECT_EQ(s.background, 13) << "taken as stored";
        EXPECT_EQ(s.musicVolume, row.volume);
        EXPECT_EQ(s.musicOcclusion, row.occlusion);
        EXPECT_EQ(s.usePreviousMusic, row.previous);
        EXPECT_EQ(s.ambient[0], row.ambient);
        EXPECT_EQ(s.playerLightRadius, row.lightRadius);
        EXPECT_EQ(s.waterRow, row.waterRow);
        // A negative water row marks the versions whose water is not read. The offset then has its
        // default 13 and the wave style 0, where the file would have given 9 and 2.
        EXPECT_EQ(s.waterOffset, row.waterRow < 0 ? 13 : 9);
        EXPECT_EQ(s.waterKind, row.waterKind);
        EXPECT_EQ(s.waveStyle, row.waterRow < 0 ? 0 : 2);
        EXPECT_EQ(s.backgroundOffsetX, row.offsetX);
        EXPECT_TRUE(editor.objects().list().empty()) << "a tile-map-only file has no objects";
        // The levels of the older versions are written out again here: the version word at byte 8
        // has to say 9, and the flag set above has to be found at byte 40.
        const Bytes resaved = editor.levelBytes();
        ByteReader in(resaved);
        ASSERT_TRUE(in.seek(8));
        EXPECT_EQ(in.get<uint32_t>(), 9u);
        ASSERT_TRUE(in.seek(40));
        EXPECT_EQ(in.get<uint32_t>() & 1, 1u) << "flags bit 0 is carried through";
    }
}

TEST_F(MapEditorTest, ALegacyFileLoadsItsTilesFromTheStartAndKeepsTheSettings)
{
    const TileMap map = smallMap(22, 12);
    Bytes legacy = map.save();
    // The legacy blob starts with its own two magic words.
    Bytes head;
    // The two words are written to a buffer of their own and then copied over the first bytes of
    // the blob. They replace what is there, so the length and the offsets of the rest stay as they
    // were.
    ByteWriter w(head);
    w.write(TileMap::kLegacyMagic0);
    w.write(TileMap::kLegacyMagic1);
    std::copy(head.begin(), head.end(), legacy.begin());
    const std::string path = stages.writeLevel("legacy.dat", legacy);

    MapEditor editor;
    fill(editor);
    // Values that differ from a new map's, because the check is that loading a file without a
    // header leaves them alone. Defaults would look the same after a reset.
    StageSettings mine = editor.stageSettings();
    mine.music = 7;
    mine.startCol = 3;
    editor.setStageSettings(mine);
    ASSERT_TRUE(editor.loadLevel(path.c_str())) << "a legacy blob of version 1 is a level";
    EXPECT_EQ(editor.tiles().width(), 22);
    EXPECT_EQ(editor.tiles().tileAt(1, 11).type, 1);
    EXPECT_EQ(editor.stageSettings(), mine) << "a file without a header leaves the settings";
    EXPECT_TRUE(editor.objects().list().empty());
    const Bytes saved = editor.levelBytes();
    // The file had no header, but the save has one: the settings kept in the editor are written
    // with the map from here on.
    EXPECT_EQ(LevelHeader::formOf(saved), LevelHeader::Form::Long);
}

TEST_F(MapEditorTest, AFileThatIsNoLevelLeavesTheMapUntouchedAndSaysWhy)
{
    const TileMap map = smallMap(20, 12);
    LevelHeader header;
    // One waypoint record with no field bytes. The rows below damage copies of this file, and it
    // is loaded unharmed at the end to show that the refusals came from the damage.
    const Bytes good = fileOf(header, map, {{kRivalWaypoint, 2, 2, {}}});
    // Where the object chunk begins, right after the header and the tile blob. The offsets of the
    // damaged words in the chunk are counted from here.
    const size_t tileEnd = LevelHeader::kLongSize + map.save().size();
    // Overwrites four bytes with a value, lowest byte first: 0x12345678 becomes 78 56 34 12. The
    // bytes come in by value, so the original file is not changed.
    auto withWord = [](Bytes bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    struct Row
    {
        const char* name;
        Bytes bytes;
        const char* why;
    };
    // The first word of the chunk identifies it, the word at tileEnd + 4 is the count, and the
    // first record starts at tileEnd + 8 with its blob length 12 bytes in. A count of 3 over a
    // single record is cut short, while 65537 is refused for the number itself.
    const Row rows[] = {
        {"empty", {}, "its header is cut short or broken"},
        {"short header", Bytes(good.begin(), good.begin() + 100), "its header is cut short or broken"},
        {"tile map cut", Bytes(good.begin(), good.begin() + 300), "its tile map is cut short or broken"},
        {"tile map lies about its width", withWord(good, LevelHeader::kLongSize + 12, 1u << 30),
            "its tile map is cut short or broken"},
        {"not an object chunk", withWord(good, tileEnd, 0x12345678), "not an object chunk"},
        {"chunk head cut", Bytes(good.begin(), good.begin() + long(tileEnd) + 5), "not an object chunk"},
        {"count past the end", withWord(good, tileEnd + 4, 3), "cut short"},
        {"count of billions", withWord(good, tileEnd + 4, 0xfffffff0),
            "its object chunk announces more than the 65536 objects a level may hold"},
        {"count one past the most", withWord(good, tileEnd + 4, kMaxLevelObjects + 1),
            "its object chunk announces more than the 65536 objects a level may hold"},
        {"blob length past the end", withWord(good, tileEnd + 8 + 12, 1u << 31), "cut short"},
    };
    // One editor goes through all the bad files, so a trace left by one refusal would also fail
    // the rows after it.
    MapEditor editor;
    fill(editor);
    const std::string before = editor.currentMapPath();
    const Bytes beforeTiles = tileBlob(editor);
    const auto beforeObjects = objectsOf(editor);
    const StageSettings beforeSettings = editor.stageSettings();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = stages.writeLevel("bad.dat", row.bytes);
        // Made anew for each row, so the reason looked for below has to come from this load and
        // not from an earlier one.
        LogCapture log;
        EXPECT_FALSE(editor.loadLevel(path.c_str()));
        EXPECT_EQ(editor.currentMapPath(), before);
        EXPECT_EQ(tileBlob(editor), beforeTiles);
        EXPECT_EQ(objectsOf(editor), beforeObjects);
        EXPECT_EQ(editor.stageSettings(), beforeSettings);
        EXPECT_EQ(editor.message(), "NOT A LEVEL!");
        EXPECT_TRUE(log.contains(row.why)) << log.joined();
    }
    // Paths that name no level file: read, they would wait for a writer or never end.
    const std::string folder = stages.path() + "/levels/a folder.dat";
    // Opening a FIFO to read waits for a writer, so a loader that opened the path before looking
    // at its kind would hang the test instead of failing it.
    const std::string fifo = stages.path() + "/levels/fifo.dat";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(editor.loadLevel(path.c_str()));
        EXPECT_EQ(editor.currentMapPath(), before);
        EXPECT_EQ(tileBlob(editor), beforeTiles);
        EXPECT_EQ(objectsOf(editor), beforeObjects);
        EXPECT_EQ(editor.message(), "NOT A LEVEL!");
        EXPECT_TRUE(log.contains(path + " was not opened: it is a folder, FIFO, device or socket")) << log.joined();
    }
    // Named on the command line, the FIFO gives a new map and the same word.
    {
        LogCapture log;
        MapEditor started;
        // The path is only noted here; enter() tries it. When the load is refused, enter() falls
        // back to a new map and the message about the refusal has to outlast that.
        started.openOnFirstEnter(fifo);
        started.enter();
        EXPECT_EQ(started.currentMapPath(), MapEditor::kNewMapPath);
        EXPECT_EQ(started.message(), "NOT A LEVEL!");
        EXPECT_TRUE(log.contains(fifo + " was not opened")) << log.joined();
    }
    // A path with no file changes nothing and says nothing.
    LogCapture log;
    // A second editor, because the first still shows the message of the refusals above and an
    // empty one could not be expected of it.
    MapEditor quiet;
    fill(quiet);
    EXPECT_FALSE(quiet.loadLevel("./levels/nothing-here.dat"));
    EXPECT_EQ(quiet.message(), "");
    EXPECT_EQ(objectsOf(quiet).size(), 4u);
    // The good file still loads after all that.
    const std::string path = stages.writeLevel("good.dat", good);
    EXPECT_TRUE(editor.loadLevel(path.c_str()));
    EXPECT_EQ(editor.objects().list().size(), 1u);
}

TEST_F(MapEditorTest, SavingNamesTheTemporaryMapAndAFailureIsNeverShownAsSaved)
{
    MapEditor editor;
    fill(editor);
    // Saving the temporary map does write the file, but the message is a warning instead of the
    // usual word, and it stays for 120 frames.
    editor.commandSave();
    EXPECT_EQ(editor.message(), "Temp Map!? OH NOO!");
    EXPECT_EQ(editor.messageFramesLeft(), 120);
    EXPECT_TRUE(isRegularFile("./levels/tempMap.dat")) << "the temporary map is saved like any other";

    prompts.files = {"./levels/w1.dat"};
    editor.commandSaveAs();
    EXPECT_EQ(editor.currentMapPath(), "./levels/w1.dat");
    editor.commandSave();
    EXPECT_EQ(editor.message(), "SAVED!");
    // The bytes as last saved, before the next edit. They show later that the failed Save As did
    // not touch the file the map came from.
    const Bytes good = readWholeFile("./levels/w1.dat").value();

    // A folder nobody may write in: /proc refuses new files even to the superuser. The map stays
    // the file it was, so F2 writes that file, and the title names it.
    paint(editor, 2, 2, 2);
    prompts.files = {"/proc/kestrune-level.dat"};
    editor.commandSaveAs();
    EXPECT_EQ(editor.message(), "SAVE FAILED!");
    EXPECT_EQ(editor.currentMapPath(), "./levels/w1.dat");
    // The star is there because the edit just made is in no file yet. It goes away with the
    // successful save further down.
    EXPECT_EQ(control.calls.back(), "title *w1.dat");
    EXPECT_EQ(readWholeFile("./levels/w1.dat").value(), good);
    editor.commandSave();
    EXPECT_EQ(editor.message(), "SAVED!");
    EXPECT_EQ(readWholeFile("./levels/w1.dat").value(), editor.levelBytes());
    EXPECT_FALSE(std::filesystem::exists("/proc/kestrune-level.dat"));
    EXPECT_EQ(control.calls.back(), "title w1.dat");
}

TEST_F(MapEditorTest, ValuesTheEditorKeepsWithoutStandingBehindThemAreToldWhenTheLevelOpens)
{
    struct Row
    {
        const char* name;
        uint32_t version;
        int32_t startCol;
        int32_t startRow;
        std::vector<std::string> said;
    };
    // A start cell is inside for columns 0 to 19 and rows 0 to 11, so row 12 and column 20 are the
    // first values outside. These levels open all the same; what is tested is that the log tells
    // about them.
    const Row rows[] = {
        {"a plain level", 9, 1, 1, {}},
        {"version 10", 10, 1, 1, {"its version 10 is newer than this editor knows; a save writes it as version 9"}},
        {"the largest version", 0xFFFFFFFFu, 1, 1, {"its version 4294967295 is newer"}},
        {"start left of the map", 9, -1, 3, {"its start cell (-1, 3) lies outside the 20 x 12 map"}},
        {"start below the map", 9, 5, 12, {"its start cell (5, 12) lies outside the 20 x 12 map"}},
        {"both", 10, 20, 0, {"its version 10 is newer", "its start cell (20, 0) lies outside"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The start cell is unsigned in the header. A column of -1 is stored as 4294967295 and has
        // to come back as -1 in the stage settings.
        LevelHeader header;
        header.version = row.version;
        header.startCol = uint32_t(row.startCol);
        header.startRow = uint32_t(row.startRow);
        const std::string path = stages.writeLevel("kept.dat", fileOf(header, smallMap(20, 12)));
        MapEditor editor;
        // Captures before the load starts, since the warnings come while the level is being
        // opened.
        LogCapture log;
        ASSERT_TRUE(editor.loadLevel(path.c_str()));
        for (const std::string& text : row.said)
            EXPECT_TRUE(log.contains(path + ": " + text) || log.contains(text)) << log.joined();
        if (row.said.empty()) {
            EXPECT_FALSE(log.contains("newer") || log.contains("outside")) << log.joined();
        }
        // Told, and kept as they are: the start cell stays where the file put it.
        EXPECT_EQ(editor.stageSettings().startCol, row.startCol);
        EXPECT_EQ(editor.stageSettings().startRow, row.startRow);
        // The save goes back to version 9 even for a file that called itself version 10 or higher,
        // as the warning announces.
        const Bytes saved = editor.levelBytes();
        EXPECT_EQ(LevelHeader::read(saved, "saved")->version, LevelHeader::kCurrentVersion);
    }
}

TEST_F(MapEditorTest, ASaveOverAReadOnlyLevelIsRefusedAndTheFileKeepsItsBytesAndMode)
{
    MapEditor editor;
    fill(editor);
    const std::string path = stages.path() + "/levels/locked.dat";
    ASSERT_TRUE(editor.saveLevel(path.c_str()));
    // Makes the file the map's own; commandSave() writes to the current path, and saveLevel()
    // alone would have left that at the temporary map.
    ASSERT_TRUE(editor.loadLevel(path.c_str()));
    const Bytes before = readWholeFile(path).value();
    // Takes the write permission from everyone, the owner included. Bytes and mode are both
    // compared after the refused save, since a file replaced by a new one could have the old bytes
    // but another mode.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    paint(editor, 3, 3, 2);
    LogCapture log;
    editor.commandSave();
    EXPECT_EQ(editor.message(), "SAVE FAILED!");
    EXPECT_TRUE(log.contains(path + " is read-only: the map was not saved over it")) << log.joined();
    EXPECT_TRUE(log.contains("could not be saved to " + path + ": the file is read-only")) << log.joined();
    EXPECT_EQ(readWholeFile(path).value(), before);
    // The word struct is needed here, because the function stat called below has the same name and
    // hides the type.
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
    // that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // Made writable again, it saves.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    editor.commandSave();
    EXPECT_EQ(editor.message(), "SAVED!");
}

TEST_F(MapEditorTest, ASaveOverAFileChangedOnDiskSinceItWasOpenedAsksFirst)
{
    const std::string path = stages.path() + "/levels/shared.dat";
    MapEditor first;
    fill(first);
    // The first editor has to both write and open the file, as the comparison with the disk is
    // against what an editor last read or wrote at its own path.
    ASSERT_TRUE(first.saveLevel(path.c_str()));
    ASSERT_TRUE(first.loadLevel(path.c_str()));
    MapEditor second;
    ASSERT_TRUE(second.loadLevel(path.c_str()));
    paint(second, 6, 6, 2);
    // From here on the file is no longer the one the first editor opened. The second editor asked
    // nothing, since between its load and this save nobody else wrote the file.
    second.commandSave();
    EXPECT_EQ(second.message(), "SAVED!");
    EXPECT_TRUE(prompts.asked.empty()) << "nothing changed under the second editor";
    const Bytes theirs = readWholeFile(path).value();

    paint(first, 7, 7, 1);
    // The answer no: the file has to keep the second editor's bytes and the first editor its
    // unsaved edit, so that the same save can be tried again.
    prompts.confirms = {false};
    first.commandSave();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].find("File changed on disk: shared.dat changed on disk since it was opened here"), 0u)
        << prompts.asked[0];
    EXPECT_EQ(first.message(), "NOT SAVED!");
    EXPECT_EQ(readWholeFile(path).value(), theirs);

    prompts.confirms = {true};
    first.commandSave();
    EXPECT_EQ(first.message(), "SAVED!");
    EXPECT_EQ(readWholeFile(path).value(), first.levelBytes());
    // Its own save is what it last wrote: the next save asks nothing.
    first.commandSave();
    // Three saves by the first editor, two questions. Had the last save compared with the file as
    // first opened, it would have asked a third time.
    EXPECT_EQ(prompts.asked.size(), 2u);
}

// The fuzz seed's level: 65,536 rival waypoints with no fields, each to take the next id, all on
// one cell of a small map, packed as the game packs a level (a few kilobytes).
TEST_F(MapEditorTest, AThousandsObjectPileOpensAtTheCostOfItsObjectsAndIsDrawnByItsTop)
{
    constexpr size_t kPile = kMaxLevelObjects;
    // Records without field bytes leave the id to the editor, so opening the file makes it look
    // for the next id once for each object.
    const std::vector<ObjectRecord> pile(kPile, ObjectRecord {kRivalWaypoint, 5, 5, {}});
    const std::optional<Bytes> packed = deflateLevel(fileOf(LevelHeader {}, smallMap(20, 12), pile));
    ASSERT_TRUE(packed.has_value());
    // The records are identical and pack down to almost nothing. A small file can thus hold the
    // largest number of objects a level may have.
    EXPECT_LT(packed->size(), size_t(64) << 10);
    const std::string path = stages.path() + "/levels/pile.gzip";
    ASSERT_TRUE(writeFileAtomically(path, *packed));

    MapEditor editor;
    // Taken after the editor is made, so that its own memory is not counted with the level's.
    const size_t before = liveHeapBytes();
    ASSERT_TRUE(editor.loadLevel(path.c_str()));
    // The smaller of the two figures is subtracted, so the unsigned difference stops at 0 instead
    // of wrapping to a huge number if less memory is in use than before.
    const size_t held = liveHeapBytes() - std::min(before, liveHeapBytes());
    ASSERT_EQ(editor.objects().list().size(), kPile);
    // What the objects themselves hold; the walk over every object for each new waypoint's id
    // that made this quadratic in time kept nothing, so it shows in the test's time (minutes).
    EXPECT_LT(held, size_t(256) << 20) << "bytes held by the opened pile";
    // Each took the next id after the largest before it, as made one by one.
    const auto& list = editor.objects().list();
    // Looks at 16 objects spread over the list, one in every 4096. Ids start at 0 on an empty map,
    // so an object's id equals its place in the list.
    for (size_t i = 0; i < kPile; i += kPile / 16)
        EXPECT_EQ(std::static_pointer_cast<Objects::NPCRivalWaypoint>(list[i].object)->id, int32_t(i)) << i;

    // The rectangle covers the whole map, so what is left out of the drawing is left out for being
    // too deep in the pile and not for being out of view.
    editor.refreshObjectView(EditorToolChoices {}, IntRect(0, 0, 20, 12));
    EXPECT_EQ(editor.visible.size(), kPile);
    ASSERT_EQ(editor.drawn.size(), MapEditor::kDrawnPerCell) << "the pile is drawn by its top";
    // List order is also drawing order, later objects on top. The drawn ones are therefore the
    // last kDrawnPerCell entries, and they keep their order among themselves.
    EXPECT_EQ(editor.drawn.front(), list[kPile - MapEditor::kDrawnPerCell].object.get());
    EXPECT_EQ(editor.drawn.back(), list.back().object.get());
    // Picking still reaches every object of the pile, in list order.
    editor.pickObjectAt(5, 5);
    // The limit belongs to drawing alone. The object that gets the focus is the first of the list,
    // which lies at the bottom of the pile and is not among the drawn ones.
    EXPECT_EQ(editor.underCursor.size(), kPile);
    EXPECT_EQ(editor.focus.object, list.front().object);

    // Objects on cells of their own are all drawn.
    MapEditor spread;
    fill(spread);
    // Forty rows take in the lowest object, at row 12. No two objects of this map share a cell, so
    // the limit per cell cannot leave one out.
    spread.refreshObjectView(EditorToolChoices {}, IntRect(0, 0, 20, 40));
    EXPECT_FALSE(spread.visible.empty());
    EXPECT_EQ(spread.drawn.size(), spread.visible.size());
}

// Two editors alive at once: each object works on the editor whose map holds it, not on the one
// made last. A new rival waypoint takes the id after the largest of its own map, and so do the
// waypoints of a level the first editor opens.
TEST_F(MapEditorTest, ObjectsReachTheEditorThatHoldsThemWhileAnotherLives)
{
    MapEditor first;
    first.newLevel();
    // Gets id 0. The second map then gets ids 0 to 4, so the next id tells which map was searched:
    // 1 for the first, 5 for the second.
    place(first, kRivalWaypoint, 1, 1);
    MapEditor second;
    second.newLevel();
    for (int i = 0; i < 5; ++i)
        place(second, kRivalWaypoint, 2 + i, 1);
    const auto idOf = [](const std::shared_ptr<Objects::GameObject>& object) {
        return std::static_pointer_cast<Objects::NPCRivalWaypoint>(object)->id;
    };
    // Made while the second editor is the newer one. An object that asked the editor made last
    // would come out with id 5 here.
    const auto made = place(first, kRivalWaypoint, 3, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(idOf(made), 1) << "after the first map's own waypoint";
    // editorOf() hands out the EditorMapFiles part of the editor. The cast brings the address of
    // the whole editor to the same type before the two are compared.
    EXPECT_EQ(&editorOf(*made), static_cast<EditorMapFiles*>(&first));
    EXPECT_EQ(idOf(place(second, kRivalWaypoint, 9, 1)), 5);

    const std::vector<ObjectRecord> level(3, ObjectRecord {kRivalWaypoint, 5, 5, {}});
    // The first map held waypoints 0 and 1 until now. The opened level is numbered from 0 again,
    // so neither the replaced map nor the other editor's may count.
    ASSERT_TRUE(first.loadLevelBytes(fileOf(LevelHeader {}, smallMap(20, 12), level), "three waypoints"));
    const auto& list = first.objects().list();
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(idOf(list[i].object), int32_t(i)) << "numbered on the map that opened them";
}

TEST_F(MapEditorTest, APackedLevelIsSavedPacked)
{
    const std::string packed = std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/testlevels/v9_gzip.gzip";
    MapEditor editor;
    ASSERT_TRUE(editor.loadLevel(packed.c_str()));
    const std::string path = stages.path() + "/levels/copy.gzip";
    ASSERT_TRUE(editor.saveLevel(path.c_str()));
    const Bytes saved = readWholeFile(path).value();
    // Stops the test before the two bytes below are read from a file that is too short. They are
    // the mark a gzip stream starts with.
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0], 0x1f) << "a gzip stream, as the game reads a .gzip level";
    EXPECT_EQ(saved[1], 0x8b);
    MapEditor again;
    ASSERT_TRUE(again.loadLevel(path.c_str()));
    EXPECT_EQ(again.levelBytes(), editor.levelBytes());
}

// What "differs from its file" means: the bytes a save would write now are not those the editor
// last wrote to the file or would have written right after reading it.
TEST_F(MapEditorTest, TheMapDiffersFromItsFileOnlyWhileASaveWouldWriteOtherBytes)
{
    MapEditor editor;
    EXPECT_FALSE(editor.differsFromFile()) << "no map yet";
    fill(editor);
    EXPECT_TRUE(editor.differsFromFile()) << "a new map painted";
    // The painted map is dropped without a question: newLevel() itself does not ask, the command
    // for a new map does.
    editor.newLevel();
    EXPECT_FALSE(editor.differsFromFile()) << "an untouched new map loses nothing";
    fill(editor);
    const std::string path = stages.path() + "/levels/kept.dat";
    ASSERT_TRUE(editor.saveLevel(path.c_str()));
    // The bytes are on disk, but at a path that is not the map's. The map's own file still lacks
    // them.
    EXPECT_TRUE(editor.differsFromFile()) << "a save to another file than the map's";
    ASSERT_TRUE(editor.loadLevel(path.c_str()));
    EXPECT_FALSE(editor.differsFromFile()) << "just opened";

    // Each kind of change: the cells without an undo step, an object, the stage settings.
    editor.pushUndoState();
    EXPECT_FALSE(editor.differsFromFile()) << "a step alone changes nothing (a pick with the pointer)";
    // The old cell is kept so that it can be put back exactly. The comparison goes by content, so
    // an edit that is reversed by hand counts as no change.
    const TileCell was = editor.tiles().tileAt(9, 9);
    paint(editor, 9, 9, 2);
    EXPECT_TRUE(editor.differsFromFile());
    editor.tiles().setTileCell(9, 9, was);
    EXPECT_FALSE(editor.differsFromFile()) << "painted back as it was";
    place(editor, kDecoStaticBack, 6, 6);
    EXPECT_TRUE(editor.differsFromFile());
    // Uses up the step pushed after the load, which was taken before the object was placed.
    editor.undo();
    EXPECT_FALSE(editor.differsFromFile()) << "undone to the map of the file";
    StageSettings settings = editor.stageSettings();
    ++settings.music;
    editor.setStageSettings(settings);
    EXPECT_TRUE(editor.differsFromFile());
    ASSERT_TRUE(editor.saveToCurrentPath());
    EXPECT_FALSE(editor.differsFromFile()) << "saved";
    // Back past the open to the painted new map, and forward to the saved one.
    editor.undo();
    EXPECT_EQ(editor.currentMapPath(), MapEditor::kNewMapPath);
    EXPECT_TRUE(editor.differsFromFile());
    editor.redo();
    EXPECT_EQ(editor.currentMapPath(), path);
    EXPECT_FALSE(editor.differsFromFile());
    // The very bytes of the file, and still reported as different. An editor given bytes and no
    // path has no file it could compare them with.
    ASSERT_TRUE(editor.loadLevelBytes(readWholeFile(path).value(), "bytes"));
    EXPECT_TRUE(editor.differsFromFile()) << "bytes from elsewhere are not known to be in the file";
}

// Every way that leaves the map in hand asks about a map that differs from its file, and nothing
// about one that does not; Cancel keeps the map, Discard leaves it, Save writes it first.
TEST_F(MapEditorTest, NewOpenAndRevertAskToSaveAMapThatDiffersFromItsFile)
{
    MapEditor editor;
    fill(editor);
    const std::string path = stages.path() + "/levels/kept.dat";
    const std::string other = stages.path() + "/levels/other.dat";
    // Written for the Open command to open. The current path stays where it was; the load further
    // down sets it.
    ASSERT_TRUE(editor.saveLevel(other.c_str()));
    ASSERT_TRUE(editor.saveLevel(path.c_str()));
    ASSERT_TRUE(editor.loadLevel(path.c_str()));
    const Bytes kept = readWholeFile(path).value();
    using Answer = EditorPrompts::SaveAnswer;
    // One command that leaves the map, run by the loop under each of the possible answers. The
    // lambdas refer to the one editor of this test, and files holds what the file dialog is to
    // return, empty for commands that show none.
    struct Case
    {
        const char* command;
        std::function<void()> run;
        std::deque<std::string> files;
        // Whether the map in hand was left, when the designer lets it go.
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"New", [&] { editor.commandNew(); }, {}, true},
        {"Open", [&] { editor.commandOpen(); }, {other}, true},
        {"Revert", [&] { editor.commandRevert(); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(editor.loadLevel(path.c_str()));
        // Unchanged: no question.
        prompts.asked.clear();
        prompts.files = c.files;
        c.run();
        // The file dialog is recorded as well. Open is therefore expected to leave one entry, the
        // dialog, and New and Revert none.
        EXPECT_TRUE(prompts.asked.size() == c.files.size()) << "asked " << prompts.asked.size();
        // The run above left the map, so the file is opened again to start the edited part from a
        // known state.
        ASSERT_TRUE(editor.loadLevel(path.c_str()));

        paint(editor, 9, 9, 2);
        const Bytes edited = editor.levelBytes();
        prompts.asked.clear();
        // No file name is queued for this run. Cancel has to end the command before it gets to the
        // dialog.
        prompts.saveAnswers = {Answer::Cancel};
        c.run();
        ASSERT_EQ(prompts.asked.size(), 1u) << "no file dialog after Cancel";
        EXPECT_EQ(prompts.asked.front(), "Save changes to kept.dat?");
        EXPECT_EQ(editor.levelBytes(), edited);
        EXPECT_EQ(editor.currentMapPath(), path);
        // No title was set after the edited one, which shows that the command stopped before it
        // changed the map.
        EXPECT_EQ(control.calls.back(), "title *kept.dat");

        prompts.saveAnswers = {Answer::Discard};
        prompts.files = c.files;
        c.run();
        EXPECT_NE(editor.levelBytes(), edited) << "the map was let go";
        EXPECT_EQ(readWholeFile(path).value(), kept) << "and not saved";
        // Letting the map go took an undo step of the edited map, so the edit that was discarded
        // and is in no file can still be brought back.
        editor.undo();
        EXPECT_EQ(editor.levelBytes(), edited) << "undo brings the map back, with its file";
        EXPECT_EQ(editor.currentMapPath(), path);

        prompts.saveAnswers = {Answer::Save};
        prompts.files = c.files;
        c.run();
        // The file has the edit although the map has been left, so the write came first. A save
        // after the change of map would have stored the new map.
        EXPECT_EQ(readWholeFile(path).value(), edited) << "saved before it was let go";
        // The file as it was for the next case.
        ASSERT_TRUE(writeFileAtomically(path, kept));
    }
    // Left-over answers would mean that a command asked less than it should have; the counts
    // inside the loop do not show that for each run.
    EXPECT_TRUE(prompts.saveAnswers.empty() && prompts.files.empty());
}

TEST_F(MapEditorTest, SaveAsGivesANameWithoutExtensionTheLevelExtension)
{
    MapEditor editor;
    fill(editor);
    const std::string folder = stages.path() + "/levels/";
    prompts.files = {folder + "mystage"};
    editor.commandSaveAs();
    // The path of the map gets the extension as well as the file, so a later plain save goes to
    // the same file.
    EXPECT_EQ(editor.currentMapPath(), folder + "mystage.dat");
    EXPECT_TRUE(isRegularFile(folder + "mystage.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder + "mystage"));
    EXPECT_EQ(control.calls.back(), "title mystage.dat");
    EXPECT_FALSE(editor.differsFromFile());

    // The dialog asked about "mystage", not "mystage.dat": replacing that one is asked here.
    const Bytes first = readWholeFile(folder + "mystage.dat").value();
    paint(editor, 3, 3, 2);
    prompts.files = {folder + "mystage"};
    // The answer no leaves the file as it is. The same name is then given once more with yes, and
    // only that run replaces it.
    prompts.confirms = {false};
    editor.commandSaveAs();
    EXPECT_EQ(prompts.asked.back(), "Replace File: mystage.dat already exists. Replace it?");
    EXPECT_EQ(readWholeFile(folder + "mystage.dat").value(), first);
    prompts.files = {folder + "mystage"};
    prompts.confirms = {true};
    editor.commandSaveAs();
    EXPECT_EQ(readWholeFile(folder + "mystage.dat").value(), editor.levelBytes());

    // Any extension the designer typed is theirs.
    prompts.files = {folder + "packed.gzip"};
    editor.commandSaveAs();
    EXPECT_EQ(editor.currentMapPath(), folder + "packed.gzip");
    prompts.files = {""};
    editor.commandSaveAs();
    EXPECT_EQ(editor.currentMapPath(), folder + "packed.gzip") << "a cancelled save dialog keeps the path";
}

// A step taken before an Open or a New is its own file's: undoing past the Open returns that
// file's map with its path and stage settings, and a save then writes each map to its own file.
TEST_F(MapEditorTest, UndoPastAnOpenOrANewReturnsTheEarlierFilesMapAndPath)
{
    MapEditor editor;
    fill(editor);
    const std::string first = stages.path() + "/levels/first.dat";
    const std::string second = stages.path() + "/levels/second.dat";
    // Saved before the edits that follow, so the two files hold different cells, music and start
    // columns and a mix-up between them shows.
    ASSERT_TRUE(editor.saveLevel(second.c_str()));
    const Bytes secondFile = readWholeFile(second).value();
    paint(editor, 8, 8, 2);
    StageSettings settings = editor.stageSettings();
    settings.music = 7;
    settings.startCol = 5;
    editor.setStageSettings(settings);
    ASSERT_TRUE(editor.saveLevel(first.c_str()));
    ASSERT_TRUE(editor.loadLevel(first.c_str()));
    // This edit is made after the file was opened and is not saved. The undo past the Open has to
    // return it, which reading the file again could not do.
    editor.pushUndoState();
    paint(editor, 2, 2, 1);
    const Bytes firstEdited = editor.levelBytes();

    // The map differs from its file, so Open asks first. With Discard it goes on to the file
    // dialog, which takes the queued name.
    prompts.saveAnswers = {EditorPrompts::SaveAnswer::Discard};
    prompts.files = {second};
    editor.commandOpen();
    ASSERT_EQ(editor.currentMapPath(), second);
    EXPECT_EQ(control.calls.back(), "title second.dat");
    const StageSettings secondSettings = editor.stageSettings();
    ASSERT_NE(secondSettings.music, 7);
    editor.pushUndoState();
    paint(editor, 4, 4, 1);

    // The first undo takes back the edit in the second file, and the next one takes back the Open.
    // The path therefore changes at the second undo.
    editor.undo();
    EXPECT_EQ(editor.currentMapPath(), second) << "a step of the second file";
    editor.undo();
    EXPECT_EQ(editor.currentMapPath(), first) << "past the Open";
    EXPECT_EQ(editor.levelBytes(), firstEdited) << "the map as it was when the second file was opened";
    EXPECT_EQ(editor.stageSettings().music, 7);
    EXPECT_TRUE(editor.differsFromFile()) << "its edit was never saved";
    // Writes to the path that came back with the map. Had undo returned the cells but kept the
    // second file's path, this save would have overwritten the second file.
    editor.commandSave();
    EXPECT_EQ(readWholeFile(first).value(), firstEdited);
    EXPECT_EQ(readWholeFile(second).value(), secondFile) << "the second file did not take the first's map";

    // Redo goes forward again to the second file; New is a boundary too.
    editor.redo();
    EXPECT_EQ(editor.currentMapPath(), second);
    EXPECT_EQ(editor.stageSettings(), secondSettings) << "the second file's stage settings come back with its map";
    editor.commandNew();
    EXPECT_EQ(editor.currentMapPath(), MapEditor::kNewMapPath);
    editor.undo();
    EXPECT_EQ(editor.currentMapPath(), second);
    // Save As renames the map's file: its earlier steps are saved under the new name.
    editor.pushUndoState();
    paint(editor, 6, 6, 2);
    const std::string renamed = stages.path() + "/levels/renamed.dat";
    prompts.files = {renamed};
    editor.commandSaveAs();
    // The step was taken under the old name. Save As changes the name for the steps of the same
    // file too, so a save after this undo goes to the renamed file.
    editor.undo();
    EXPECT_EQ(editor.currentMapPath(), renamed);
}

TEST_F(MapEditorTest, UndoKeepsSixteenStepsAndANewEditForgetsTheRedoSteps)
{
    MapEditor editor;
    fill(editor);
    // Seventeen steps against room for sixteen: the oldest is dropped. Edit i paints column i of
    // row 40 with type 1 for even i and 2 for odd i, so the cells tell which edits are still in
    // place.
    for (int i = 0; i < 17; ++i) {
        editor.pushUndoState();
        paint(editor, i, 40, uint16_t(1 + i % 2));
    }
    EXPECT_EQ(editor.history().undoCount(), 16u);
    int undone = 0;
    for (; editor.history().undoCount() > 0; ++undone)
        editor.undo();
    EXPECT_EQ(undone, 16);
    // Undoing sixteen steps arrives at the map before edit 1. Edit 0 can no longer be undone, so
    // its tile stays, and column 1 is empty again.
    EXPECT_EQ(editor.tiles().tileAt(0, 40).type, 1) << "the first edit is past the history";
    EXPECT_EQ(editor.tiles().tileAt(1, 40).type, 0);
    editor.undo();
    EXPECT_EQ(editor.tiles().tileAt(0, 40).type, 1) << "nothing left to undo";
    editor.redo();
    // Edit 1 is back with its type, 1 + 1 % 2 = 2. Of the sixteen redo steps one is used, which
    // leaves the 15 expected next.
    EXPECT_EQ(editor.tiles().tileAt(1, 40).type, 2);
    EXPECT_EQ(editor.history().redoCount(), 15u);
    editor.pushUndoState();
    EXPECT_EQ(editor.history().redoCount(), 0u) << "a new edit empties the redo steps";

    // Objects come back with their fields; the focus and the region are reset by undo.
    MapEditor objects;
    fill(objects);
    const auto before = objectsOf(objects);
    objects.pushUndoState();
    // One object goes and another comes, so the number stays at 4 and the undo has to be judged by
    // the objects themselves.
    objects.objects().list().front().object->remove();
    place(objects, kRivalWaypoint, 1, 1);
    objects.regionState = MapEditor::RegionState::Selected;
    objects.undo();
    EXPECT_EQ(objectsOf(objects), before);
    EXPECT_EQ(objects.regionState, MapEditor::RegionState::None);
    EXPECT_EQ(objects.objects().list().front().object->host(), &objects) << "made over the editor";
    objects.regionState = MapEditor::RegionState::Selected;
    objects.redo();
    EXPECT_EQ(objects.objects().list().size(), 4u);
    EXPECT_EQ(objects.regionState, MapEditor::RegionState::Selected) << "redo keeps the region";

    // Back to the newest step without taking it.
    objects.pushUndoState();
    paint(objects, 3, 3, 2);
    objects.revertToSnapshot();
    EXPECT_EQ(objects.tiles().tileAt(3, 3).type, 0);
    // The redo left one step and the push made it two. Reverting copies the newest step back into
    // the map but leaves it in the history.
    EXPECT_EQ(objects.history().undoCount(), 2u);
}

TEST_F(MapEditorTest, SixteenEditsOfALargeMapCostLessThanTwiceItsCells)
{
    MapEditor editor;
    editor.newLevel();
    // Resizing takes an undo step of its own. The sixteen strokes that follow push it out, so the
    // memory measured belongs to the strokes.
    editor.resizeStage(256, 256, false, false);
    for (int row = 0; row < 256; row += 3)
        for (int col = row % 7; col < 256; col += 5)
            paint(editor, col, row, uint16_t(1 + (col + row) % 3));
    // The bytes of both layers of one full map. Sixteen full copies would cost sixteen times this,
    // and the limit below is twice, so the steps have to share the cells they have in common.
    const size_t mapCells = size_t(256) * 256 * (sizeof(TileCell) + sizeof(BackTileCell));
    const Bytes original = editor.tiles().save();
    for (int i = 0; i < 16; ++i) {
        editor.pushUndoState();
        // A brush stroke of 5 x 5 cells.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                paint(editor, 15 * i + x, 15 * i + y, 2);
    }
    EXPECT_EQ(editor.history().undoCount(), 16u);
    EXPECT_LE(editor.history().memoryBytes(), 2 * mapCells) << editor.history().memoryBytes();
    // Objects that no edit touched are kept once, whatever the number of steps: sixteen strokes
    // with 1000 objects on the map cost the strokes and one copy of the objects' records.
    MapEditor many;
    MapEditor none;
    many.newLevel();
    none.newLevel();
    for (int i = 0; i < 1000; ++i)
        place(many, kRivalWaypoint, i % 20, i / 20);
    // What the objects add to the history after the first step. The two editors get the same
    // strokes, so the cost of the tiles cancels out in the difference.
    size_t oneCopy = 0;
    for (int i = 0; i < 16; ++i) {
        for (MapEditor* each : {&many, &none}) {
            each->pushUndoState();
            paint(*each, i, 100, 1);
        }
        if (i == 0)
            oneCopy = many.history().memoryBytes() - none.history().memoryBytes();
    }
    // More than a byte for each of the 1000 objects, which shows that the records are counted at
    // all. The next limit would mean nothing without that.
    EXPECT_GT(oneCopy, 1000u);
    EXPECT_LT(many.history().memoryBytes(), none.history().memoryBytes() + 2 * oneCopy)
        << "one copy of the records: " << oneCopy << " bytes";
    const Bytes edited = editor.tiles().save();
    for (int i = 0; i < 16; ++i)
        editor.undo();
    EXPECT_EQ(editor.tiles().save(), original) << "sixteen undos bring the map before the edits back";
    for (int i = 0; i < 16; ++i)
        editor.redo();
    EXPECT_EQ(editor.tiles().save(), edited) << "redo brings every cell back";
    // Moving through the history must not turn shared cells into copies, so the same limit holds
    // after sixteen undos and sixteen redos.
    EXPECT_LE(editor.history().memoryBytes(), 2 * mapCells);
}

TEST_F(MapEditorTest, UndoAndRedoOfAWholeMapEditGiveBackEveryCellOfAMapOfUnevenBlocks)
{
    // 100 x 70 cells: the blocks on the right and at the bottom are part blocks. Every byte of a
    // cell depends on its column and row, but for one block of a single repeated cell and the
    // empty bottom-right corner, so that a cell put back at the wrong place, a block shared with a
    // step it differs from, or a repeated block written wrong all show in the bytes.
    MapEditor editor;
    editor.newLevel();
    // Grows the map from 20 columns and cuts it from 512 rows. The step this takes stays below
    // those of the mirroring, which is why the undos further down stop short of it.
    editor.resizeStage(100, 70, false, false);
    for (int row = 0; row < 70; ++row) {
        for (int col = 0; col < 100; ++col) {
            if (col >= 64 && row >= 64)
                continue;
            // Columns 64 to 99 of the first 64 rows hold one cell over and over, and the same
            // columns below row 64 stay empty. The columns to the left of them vary from cell to
            // cell.
            const bool repeated = col >= 64 && row < 64;
            TileCell cell;
            cell.type = uint16_t(repeated ? 2 : 1 + (col * 7 + row * 13) % 5);
            // A different number for each cell left of column 64, as the row stays below 100: cell
            // (3, 5) gets 305. The back layer uses row * 100 + col, at most 6999, which fits in 16
            // bits.
            cell.health = uint16_t(repeated ? 9 : col * 100 + row);
            cell.image = uint8_t(repeated ? 1 : col % 4);
            cell.crust[2] = uint8_t(repeated ? 0 : row % 3);
            editor.tiles().setTileCell(col, row, cell);
            // A reference into the map itself, so the assignments below change the back layer
            // directly. setBackTile() takes just a type and could not set the spare field.
            BackTileCell& back = editor.tiles().backTileDataAt(col, row);
            back.type = uint16_t(repeated ? 3 : row * 100 + col);
            back.spare = uint16_t(repeated ? 0 : col ^ row);
        }
    }
    const Bytes original = editor.levelBytes();
    editor.flipMapHorizontally();
    const Bytes mirrored = editor.levelBytes();
    // A mirror that did nothing would pass the checks below, since undo and redo would compare the
    // same bytes, so the test stops here in that case.
    ASSERT_NE(mirrored, original);
    editor.undo();
    EXPECT_EQ(editor.levelBytes(), original) << "undo brings back every cell";
    editor.redo();
    EXPECT_EQ(editor.levelBytes(), mirrored) << "redo brings back every mirrored cell";
    // This mirroring is a step of its own on top of the first. The history then holds the original
    // and the mirrored map, and the two undos below return them in reverse order.
    editor.flipMapHorizontally();
    EXPECT_EQ(editor.levelBytes(), original) << "mirrored twice";
    editor.undo();
    EXPECT_EQ(editor.levelBytes(), mirrored);
    editor.undo();
    EXPECT_EQ(editor.levelBytes(), original);
    editor.redo();
    EXPECT_EQ(editor.levelBytes(), mirrored);
    // The map is the mirrored one and the newest step left is the original.
    editor.revertToSnapshot();
    EXPECT_EQ(editor.levelBytes(), original) << "the newest undo step, restored in place";
}

TEST_F(MapEditorTest, ResizeKeepsAMinimumAndMovesObjectsWithTheAlignment)
{
    MapEditor editor;
    fill(editor);
    // The size asked for is below the smallest map and is raised to 20 x 12. The two flags choose
    // the edge that stays fixed, right instead of left and bottom instead of top; with both off,
    // cells keep their column and row.
    editor.resizeStage(10, 5, false, false);
    EXPECT_EQ(editor.tiles().width(), 20);
    EXPECT_EQ(editor.tiles().height(), 12);
    EXPECT_EQ(editor.tiles().tileAt(5, 9).type, 2) << "the top-left cells stay";
    EXPECT_EQ(editor.objects().list().size(), 3u) << "the object at row 12 is outside and dropped";
    EXPECT_EQ(editor.message(), "1 OBJECTS REMOVED!");
    editor.undo();
    EXPECT_EQ(editor.tiles().height(), 512);
    EXPECT_EQ(editor.objects().list().size(), 4u) << "undo brings it back";

    // Aligned right, six more columns move everything six to the right: the objects at columns 2,
    // 4, 7 and 11 end up at 8, 10, 13 and 17.
    editor.resizeStage(26, 512, true, false);
    EXPECT_EQ(editor.tiles().width(), 26);
    EXPECT_EQ(editor.tiles().tileAt(6, 0).type, 1) << "cells move right by the growth";
    EXPECT_EQ(editor.tiles().tileAt(11, 9).type, 2);
    std::vector<int> cols;
    for (const ObjectEntry& e : editor.objects().list()) {
        cols.push_back(e.object->col);
        EXPECT_EQ(e.object->prevCol, e.object->col);
    }
    EXPECT_EQ(cols, (std::vector<int> {8, 10, 13, 17}));
    EXPECT_EQ(editor.objects().atCell(13, 8).size(), 1u) << "the index follows the move";

    // Shrinking aligned right drops what falls off the left, never saving it outside the map.
    editor.resizeStage(20, 512, true, false);
    // The six columns taken off are the ones added before, so nobody stood in them and no object
    // is lost.
    EXPECT_EQ(editor.objects().list().size(), 4u);
    // Aligned to the bottom, the seven rows go at the top. Rows 10, 8 and 12 become 3, 1 and 5,
    // and row 3 would become -4, so that object is dropped.
    editor.resizeStage(20, 505, false, true);
    EXPECT_EQ(editor.objects().list().size(), 3u) << "the object at row 3 went over the top";
    const auto layout = readLevelLayout(editor.levelBytes(), "shrunk");
    ASSERT_TRUE(layout && layout->chunk);
    for (const ObjectRecordView& r : layout->chunk->records) {
        EXPECT_GE(r.row, 0);
        EXPECT_LT(r.row, 505);
    }
}

TEST_F(MapEditorTest, CropCutsToTheLastFrontTileAndMirrorPutsColumnZeroLast)
{
    MapEditor editor;
    editor.newLevel();
    editor.cropStage();
    EXPECT_EQ(editor.tiles().width(), 20) << "no front tiles: the smallest map";
    EXPECT_EQ(editor.tiles().height(), 12);

    fill(editor);
    editor.resizeStage(40, 512, false, false);
    // Column 33 is now the last with a front tile, and row 30 is still the last row, so the crop
    // gives 34 x 31 cells.
    paint(editor, 33, 30, 1);
    // Beyond both new edges. Objects do not count when the size is worked out, so this one cannot
    // hold the map open and goes with the cut.
    place(editor, kRivalWaypoint, 35, 100);
    const size_t steps = editor.history().undoCount();
    editor.cropStage();
    EXPECT_EQ(editor.tiles().width(), 34);
    EXPECT_EQ(editor.tiles().height(), 31);
    EXPECT_EQ(editor.objects().list().size(), 4u) << "the waypoint outside was dropped";
    EXPECT_EQ(editor.history().undoCount(), steps + 1) << "a crop can be undone";

    MapEditor mirror;
    mirror.newLevel();
    paint(mirror, 0, 3, 2);
    // A wide object mirrors by its cell alone.
    place(mirror, kDecoStaticBack, 0, 5);
    mirror.flipMapHorizontally();
    EXPECT_EQ(mirror.tiles().tileAt(19, 3).type, 2);
    EXPECT_EQ(mirror.tiles().tileAt(0, 3).type, 0);
    const auto& moved = *mirror.objects().list().front().object;
    // A column becomes width - 1 - column, here 20 - 1 - 0 = 19. The previous column has to
    // follow, as it does when a resize moves an object.
    EXPECT_EQ(moved.col, 19);
    EXPECT_EQ(moved.prevCol, 19);
    EXPECT_EQ(mirror.history().undoCount(), 1u);
    mirror.undo();
    EXPECT_EQ(mirror.objects().list().front().object->col, 0);
}

namespace {

// What a world made of a level holds: the tile layers' blob, the objects as records in list order
// and the stage settings after its load rules.
struct LoadedWorld
{
    Bytes tiles;
    std::vector<std::tuple<ObjectType, int, int, Bytes>> objects;
    StageSettings settings;
};

// Returns copies, since the world is gone when the function ends. The recording or replay in
// gameplayInput() is shared by the worlds and is ended first, so that loading one level leaves
// nothing running for the next.
LoadedWorld playWorldOf(const Bytes& level, const std::string& name)
{
    World world;
    world.loadLevelFromMemory(level, name, nullptr, nullptr);
    LoadedWorld loaded {world.tiles().save(), {}, world.stageSettings()};
    for (const ObjectEntry& entry : world.objects().list()) {
        // The object is turned back into a record, so two worlds can be compared by the bytes of
        // their fields instead of by their objects.
        const ObjectRecord r = makeObjectRecord(entry.type, *entry.object);
        loaded.objects.emplace_back(r.kind, r.col, r.row, r.blob);
    }
    (void)gameplayInput().stopRecording();
    (void)gameplayInput().endReplay();
    return loaded;
}

} // namespace

TEST_F(MapEditorTest, EveryDemoStageAndTestLevelSavesBackToAFileThatPlaysTheSameWorld)
{
    RecordingSoundPlayer sound;
    const std::string data = std::getenv("KESTRUNE_DATA_DIR");
    std::vector<std::string> files;
    for (const char* folder : {"/levels/", "/testlevels/"}) {
        for (const std::string& name : listFolderSorted(data + folder))
            files.push_back(data + folder + name);
    }
    // Without a lower limit an empty or wrong folder would let the test pass without having tested
    // a level.
    ASSERT_GE(files.size(), 20u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        MapEditor editor;
        ASSERT_TRUE(editor.loadLevel(path.c_str()));
        const Bytes saved = editor.levelBytes();
        ASSERT_EQ(LevelHeader::formOf(saved), LevelHeader::Form::Long);
        EXPECT_EQ(LevelHeader::read(saved, "saved")->version, 9u) << "every form saves as version 9";
        MapEditor again;
        ASSERT_TRUE(again.loadLevelBytes(saved, "saved"));
        EXPECT_EQ(again.levelBytes(), saved) << "a saved level saves to the same bytes";

        // Both worlds get the stage name of the original file, so a rule that goes by the name
        // acts alike on the two loads.
        const std::string stage = stageNameOfPath(path);
        const Bytes original = readLevelPath(path).value();
        const LoadedWorld before = playWorldOf(original, stage);
        const LoadedWorld after = playWorldOf(saved, stage);
        EXPECT_EQ(after.tiles, before.tiles);
        EXPECT_EQ(after.objects, before.objects) << "objects with their fields, in order";
        // Two empty lists would count as equal. This catches a level whose objects the editor
        // reads but the world does not.
        EXPECT_FALSE(before.objects.empty() && !editor.objects().list().empty());
        // A file without a header has none to keep; a replay decides where the player starts.
        const bool ownSettings = LevelHeader::formOf(original) != LevelHeader::Form::Legacy && stage != "v9_replay";
        if (ownSettings) {
            EXPECT_EQ(after.settings, before.settings);
        }
    }
}

TEST_F(MapEditorTest, TheLayoutFileRemembersTheLastMapForTheFirstEntry)
{
    // This editor lives to the end of the test and writes no layout before that. The layout read
    // below therefore comes from the editor in the inner block.
    MapEditor fresh;
    fresh.enter();
    EXPECT_EQ(fresh.currentMapPath(), "./levels/tempMap.dat") << "no layout file and no map: a new map";
    EXPECT_EQ(fresh.tiles().height(), 512);
    ASSERT_FALSE(fresh.layoutPath().empty());
    EXPECT_EQ(std::filesystem::path(fresh.layoutPath()).filename(), "LevelEditor.ini");
    EXPECT_EQ(std::filesystem::path(fresh.layoutPath()).parent_path().filename(), "Editor");

    const std::string path = stages.path() + "/levels/last.dat";
    {
        MapEditor editor;
        fill(editor);
        ASSERT_TRUE(editor.saveLevel(path.c_str()));
        ASSERT_TRUE(editor.loadLevel(path.c_str()));
        editor.leave();
    } // written when the task goes
    const std::optional<Bytes> written = readWholeFile(fresh.layoutPath());
    ASSERT_TRUE(written.has_value());
    const std::string text(written->begin(), written->end());
    EXPECT_NE(text.find("LastEditMap=" + path), std::string::npos) << text;

    MapEditor next;
    next.enter();
    EXPECT_EQ(next.currentMapPath(), path) << "the first entry opens the map edited last";
    EXPECT_EQ(next.objects().list().size(), 4u);
    EXPECT_EQ(control.calls.back(), "title last.dat");
    std::filesystem::remove(path);
    MapEditor gone;
    gone.enter();
    EXPECT_EQ(gone.currentMapPath(), "./levels/tempMap.dat") << "a last map that is gone gives a new one";

    // A layout file that is not one gives the defaults.
    ASSERT_TRUE(writeFileAtomically(fresh.layoutPath(), std::string_view("\x01\x02[[[=\n=====\xff")));
    // Entering with a layout that cannot be made out has to work as if there were none: a new map,
    // and no failure.
    MapEditor damaged;
    damaged.enter();
    EXPECT_EQ(damaged.currentMapPath(), "./levels/tempMap.dat");
}

TEST(EditorLayoutFileTest, OnlyTheKnownSettingsAreTakenAndEveryOtherLineIsCounted)
{
    struct Row
    {
        const char* name;
        std::string text;
        std::string kept;
        size_t dropped;
    };
    // A kept setting comes out as key=value with its own end of line, spaces around it removed.
    // Blank lines are passed over without being counted. A number has to fit in 32 bits and be a
    // number to its end, so 12px is dropped whole and not read as 12. Of a repeated setting the
    // first stays and the second counts as dropped.
    const Row rows[] = {
        {"the nine settings",
            "GameWinX=1\nGameWinY=-2\nToolWinX=3\nToolWinY=4\nGameWinW=5\nGameWinH=6\n"
            "ToolWinW=7\nToolWinH=8\nLastEditMap=./levels/a b.dat\n",
            "GameWinX=1\nGameWinY=-2\nToolWinX=3\nToolWinY=4\nGameWinW=5\nGameWinH=6\nToolWinW=7\nToolWinH=8\n"
            "LastEditMap=./levels/a b.dat\n",
            0},
        {"blank lines and spaces", "\n  ToolWinX = 12 \r\n\n", "ToolWinX=12\n", 0},
        {"lines without =", "just words\n[group]\n# comment\n", "", 3},
        {"unknown keys", "Other=1\nToolWinXY=2\n", "", 2},
        {"numbers past 32 bits", "ToolWinX=2147483648\nToolWinY=-2147483649\nToolWinW=12px\nToolWinH=\n", "", 4},
        {"the extremes of 32 bits", "ToolWinX=2147483647\nToolWinY=-2147483648\n",
            "ToolWinX=2147483647\nToolWinY=-2147483648\n", 0},
        {"a setting twice", "ToolWinX=1\nToolWinX=2\n", "ToolWinX=1\n", 1},
        {"bytes that are no text", std::string("LastEditMap=a\x01\nLastEditMap=\xff\xfe\n", 26), "", 2},
        {"no end of line", "ToolWinH=9", "ToolWinH=9\n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EditorLayoutFile::Cleaned cleaned = EditorLayoutFile::clean(row.text);
        EXPECT_EQ(cleaned.text, row.kept);
        EXPECT_EQ(cleaned.dropped, row.dropped);
    }
}

TEST(EditorLayoutFileTest, AnyPlaceAndSizeAFileHoldsIsKeptOnTheDisplay)
{
    // The display does not start at (0, 0), so a calculation that forgets its origin gives wrong
    // places. Its right edge is at 100 + 1920 = 2020 and its bottom edge at 50 + 1080 = 1130.
    const wxRect display(100, 50, 1920, 1080);
    const wxSize least(200, 150);
    struct Row
    {
        const char* name;
        // Wider than the int of wxRect, so the rows can hold places past 32 bits. Cutting such a
        // value down to an int before limiting it would lose which side it lies on.
        long x, y, w, h;
        wxRect kept;
    };
    // The size is limited first and the place follows from it. At x 1900 a window 400 wide would
    // pass 2020, so it moves to 2020 - 400 = 1620, and y becomes 1130 - 300 = 830. A size of -7 x
    // 0 is raised to 200 x 150.
    const Row rows[] = {
        {"on the display", 300, 200, 400, 300, {300, 200, 400, 300}},
        {"past the right and bottom", 1900, 1100, 400, 300, {1620, 830, 400, 300}},
        {"left and above", -500, -40, 400, 300, {100, 50, 400, 300}},
        {"past 2^31", 1L << 40, -(1L << 40), 400, 300, {1620, 50, 400, 300}},
        {"larger than the display", 0, 0, 1L << 40, 5000, {100, 50, 1920, 1080}},
        {"smaller than the least", 500, 500, -7, 0, {500, 500, 200, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditorLayoutFile::keptOn(row.x, row.y, row.w, row.h, display, least), row.kept);
    }
}

TEST_F(MapEditorTest, ADamagedLayoutFileCostsOneWarningAndIsNotWrittenBack)
{
    // A temporary editor that is never entered, made to learn the path. It is gone again before
    // the damaged file is written there.
    const std::string layoutPath = MapEditor().layoutPath();
    ASSERT_FALSE(layoutPath.empty());
    const std::string map = stages.path() + "/levels/kept.dat";
    {
        MapEditor editor;
        fill(editor);
        ASSERT_TRUE(editor.saveLevel(map.c_str()));
    }
    // 18,000 lines without "=" (up to the size cap) around one good setting.
    std::string flood;
    for (int i = 0; i < 9000; ++i)
        flood += "no\n";
    flood += "LastEditMap=" + map + "\n";
    for (int i = 0; i < 9000; ++i)
        flood += "[x]\n";
    // The lines come to 9000 * 3 + 9000 * 4 = 63000 bytes, which leaves 2536 below the limit of
    // 65536 for the good setting. Above the limit the file would not be read and the test would be
    // about something else.
    ASSERT_LE(flood.size(), EditorLayoutFile::kMaxBytes);
    ASSERT_TRUE(writeFileAtomically(layoutPath, flood));
    {
        LogCapture log;
        MapEditor editor;
        editor.enter();
        EXPECT_EQ(editor.currentMapPath(), map) << "the good setting among them is taken";
        // Counts the warnings themselves: 18000 bad lines have to end up in one log line with
        // their number in it.
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                      [](const std::string& line) { return line.find("were left out") != std::string::npos; }),
            1)
            << log.joined().substr(0, 2000);
        EXPECT_TRUE(log.contains(layoutPath + ": 18000 lines that are no window layout setting were left out"));
        EXPECT_LT(log.lines().size(), 10u);
        editor.leave();
    }
    const Bytes rewritten = readWholeFile(layoutPath).value();
    const std::string written(rewritten.begin(), rewritten.end());
    // The file is written from the settings that were taken, so the lines that were left out are
    // not carried along.
    EXPECT_EQ(written.find("no\n"), std::string::npos);
    EXPECT_EQ(written.find("[x]"), std::string::npos);
    EXPECT_NE(written.find("LastEditMap=" + map), std::string::npos) << written;

    // 100,000 lines, past the cap: not read at all (one warning), and written anew.
    std::string large = "LastEditMap=" + map + "\n";
    for (int i = 0; i < 100000; ++i)
        large += "no setting here\n";
    ASSERT_TRUE(writeFileAtomically(layoutPath, large));
    {
        LogCapture log;
        MapEditor editor;
        editor.enter();
        EXPECT_EQ(editor.currentMapPath(), MapEditor::kNewMapPath);
        EXPECT_TRUE(log.contains("LevelEditor.ini is not read (larger than 65536 bytes")) << log.joined();
        EXPECT_LT(log.lines().size(), 10u);
    }
    // No leave() was called in the block above: the layout is written when the editor is
    // destroyed, and the large file is replaced by a few short lines.
    EXPECT_LT(readWholeFile(layoutPath).value().size(), 1000u);

    // A link is neither read nor written through: the file it names keeps its bytes.
    const std::string target = stages.path() + "/passwd";
    // Two of the lines are valid settings. If the editor read through the link it would open the
    // map named there, and the check for a new map would fail.
    const std::string secret = "root:x:0:0:root:/root:/bin/bash\nToolWinX=5\nLastEditMap=" + map + "\n";
    ASSERT_TRUE(writeFileAtomically(target, secret));
    // The link cannot be created while a file is in its place.
    std::filesystem::remove(layoutPath);
    std::filesystem::create_symlink(target, layoutPath);
    {
        LogCapture log;
        MapEditor editor;
        editor.enter();
        EXPECT_EQ(editor.currentMapPath(), MapEditor::kNewMapPath) << "nothing is taken from where the link leads";
        EXPECT_TRUE(log.contains("LevelEditor.ini is a link; the editor's window layout is not read through it"))
            << log.joined();
        editor.leave();
    }
    const Bytes after = readWholeFile(target).value();
    // Writing the layout by opening the path would have gone through the link and changed this
    // file.
    EXPECT_EQ(std::string(after.begin(), after.end()), secret);
    EXPECT_FALSE(std::filesystem::is_symlink(layoutPath)) << "the layout is written as a file of its own";
    const Bytes own = readWholeFile(layoutPath).value();
    // The new file holds nothing of the text behind the link, so its lines were not copied across
    // either.
    EXPECT_EQ(std::string(own.begin(), own.end()).find("root:"), std::string::npos);
}
