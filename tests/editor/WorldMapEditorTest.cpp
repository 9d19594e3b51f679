// The level audits and the validation report: the audit text and the report's XML of real level
// files in a data folder of the test's own, damaged and badly named levels skipped with a warning,
// the stage entries the validation builds (doors, placeholders, counts, the designer's relic
// counts), and the rebuild on entering the task.
#include "editor/WorldMapEditor.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/BaseDoor.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "support/InstalledWorldMaps.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "support/StageFolder.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "world/LevelFile.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ObjectType kindOf(const char* name) { return ObjectTypeRegistry::instance().typeByName(name); }

// The property list stays empty and no object is built, which is enough for kinds whose audit line
// shows just the name and the cell, such as gem_holder.
ObjectRecord plain(const char* kind, int col, int row) { return {kindOf(kind), col, row, {}}; }

// An object of the kind with the edits applied, as its record.
template <typename Edit> ObjectRecord made(const char* kind, int col, int row, Edit edit)
{
    // A real object is built in the scratch stage, edited and turned back into a record, so the
    // properties are stored the way the record code stores them.
    std::shared_ptr<Objects::GameObject> object;
    // EXPECT is used because ASSERT cannot return from a function that returns a value. The null
    // check below then hands back a plain record, so the edit is never run on a null object.
    EXPECT_TRUE(ObjectTypeRegistry::instance().create(scratchStage(), kindOf(kind), col, row, object)) << kind;
    if (!object)
        return plain(kind, col, row);
    edit(*object);
    return makeObjectRecord(kindOf(kind), *object);
}

ObjectRecord door(const char* kind, int col, int row, const std::string& target)
{
    // The cast is to a reference, so a kind that is not a BaseDoor throws std::bad_cast here
    // instead of giving a record without a target. The target may carry an entry after a question
    // mark: "cave2?top" is level "cave2", entry "top".
    return made(kind, col, row, [&](Objects::GameObject& o) { dynamic_cast<Objects::BaseDoor&>(o).target = target; });
}

// Sets a row of the object's property list by its caption.
void setRow(Objects::GameObject& object, const char* label, int32_t number, const std::string& text = {})
{
    // Each row's target points at the object's own field, so writing through it changes the
    // object, not just this list. The list has to stay alive while the found row is in use,
    // because the row is a pointer into it.
    std::vector<PropertyDescriptor> rows = object.editorProperties();
    PropertyDescriptor* row = findProperty(rows, label);
    ASSERT_NE(row, nullptr) << label;
    // The target is an untyped pointer and the row's kind decides the cast. A text row takes the
    // text argument and ignores the number; other rows are written as a 32-bit integer, so use
    // this just for rows of those two sorts.
    if (row->kind == PropString)
        *static_cast<std::string*>(row->target) = text;
    else
        *static_cast<int32_t*>(row->target) = number;
}

// A w x h picture of empty cells over one row of ground.
std::string picture(int w, int h)
{
    // The rows are joined by line breaks with none after the last. A width of 3 and a height of 2
    // give "...", a line break, then "###".
    std::string rows;
    for (int r = 0; r < h; ++r)
        rows += std::string(size_t(w), r + 1 == h ? '#' : '.') + (r + 1 == h ? "" : "\n");
    return rows;
}

std::string hex(uint32_t value)
{
    // The text needs 11 bytes: "0x", eight digits and the closing zero. Small values are padded
    // with zeros, as the report's level names are.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The expected text names a level by the hash of its name, not by the name itself. Spaces and line
// breaks count, since the tests compare or search the report as exact text.
std::string reportElement(const std::string& stage, int gems, int pearls)
{
    return "    <Level name=\"" + hex(NameHash(stage).value) + "\">\n        <Gems>" + std::to_string(gems)
        + "</Gems>\n        <Pearls>" + std::to_string(pearls) + "</Pearls>\n    </Level>\n";
}

// A data folder of the test's own made the working folder: "levels", "audits", the world-map
// descriptions "mine" and "other", and a fresh world-map record over them; the report goes to a
// Documents folder of the test's own.
class LevelAudits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(data.file("levels"));
        fs::create_directories(data.file("audits"));
        freshMeta({"cave1", "cave2"});
    }
    // A new world-map record: "mine" lists these levels, "other" the level "far".
    void freshMeta(const std::vector<std::string>& mine)
    {
        // The record is replaced, not added to, so a test that calls this after SetUp has its own
        // list for "mine" and nothing left of the cave1 and cave2 list.
        maps.reset();
        maps.emplace();
        // An opaque white atlas of 1024 by 1024 pixels at four bytes each supplies the tile
        // swatches, so the minimaps can be drawn without any picture from the build's data folder.
        RgbaImage atlas;
        atlas.width = atlas.height = 1024;
        atlas.pixels.assign(size_t(1024) * 1024 * 4, 255);
        maps->meta.buildTileSwatchesFrom(atlas, "white atlas");
        describe("mine", "cave1", mine);
        describe("other", "far", {"far"});
    }
    void TearDown() override { maps.reset(); }

    void describe(const std::string& map, const std::string& centre, const std::vector<std::string>& levels)
    {
        // The names are joined into a JSON list: the first opens with a quote, later ones with a
        // comma before it, so a and b become "a", "b". Nothing is escaped, so a name here must not
        // hold a quote or a backslash.
        std::string list;
        for (const std::string& level : levels)
            list += (list.empty() ? "\"" : ", \"") + level + "\"";
        maps->meta.addDescription(
            "{\"name\": \"map " + map + "\", \"graph center\": \"" + centre + "\", \"levels\": [" + list + "]}", map,
            map + ".json");
    }
    // The default size of 12 by 10 is the one most expected headings name. The ASSERT inside ends
    // just this helper when a write fails; the calling test goes on and reports its own failures
    // after it.
    void level(const std::string& name, const std::vector<ObjectRecord>& objects, LevelHeader header = {}, int w = 12,
        int h = 10)
    {
        const Bytes bytes = levelBytes(header, picture(w, h), objects);
        ASSERT_TRUE(writeFileAtomically(data.file("levels/" + name + ".dat"), bytes));
    }
    // A missing file gives "(no audit)", which differs from the empty text of a file that exists
    // but holds nothing. Tests compare with that text to show that no audit was written.
    std::string audit(const std::string& stage) const
    {
        const auto bytes = readWholeFile(data.file("audits/" + stage + ".txt"));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(no audit)";
    }
    std::string report() const
    {
        const auto bytes = readWholeFile(home.documents() + "/Kestrune/" + WorldMapEditor::kReportName);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(no report)";
    }
    // The default title and background #0 are what a default LevelHeader gives. A test that
    // changes the header's music or background has to spell out its heading itself.
    static std::string heading(const std::string& stage, int w, int h, const char* music = "Busting Down the Fence")
    {
        return "Auditing " + stage + "\nMap Dimensions (" + std::to_string(w) + "x" + std::to_string(h)
            + ")\nMusic: " + music + "\nBackground is #0\n";
    }

    // The order of these members matters. The working folder is set from data's path, so data must
    // be declared before it, and destruction runs backwards: the working folder object goes before
    // the folder it points into.
    TempUserFolder home;
    TempFolder data;
    WorkingFolder inData {data.path()};
    std::optional<InstalledWorldMaps> maps;
    WorldMapEditor editor;
};

TEST_F(LevelAudits, AGemAndADoorGiveSortedLinesTheReportAndADoorEntry)
{
    // The door is given first on purpose, so the audit shows the sorted order and not the order of
    // the records.
    level("cave1", {door("portal_door", 1, 2, "cave2?top"), plain("gem_holder", 5, 7)});
    level("cave2", {});
    editor.validateLevels();
    // The gem holder's line sorts before the door's, whatever the record order.
    EXPECT_EQ(audit("cave1"),
        heading("cave1", 12, 10) + "O:\tgem_holder\t(5,7)\nO:\tportal_door\t(1,2)\tDestination:\tcave2?top\n");
    // A level without objects after its tiles: the heading alone.
    EXPECT_EQ(audit("cave2"), heading("cave2", 12, 10));
    // Levels appear in the order the description lists them, and a level without gems or pearls
    // still has its element, with zeros.
    EXPECT_EQ(report(),
        "<LevelInformation>\n" + reportElement("cave1", 1, 0) + reportElement("cave2", 0, 0) + "</LevelInformation>\n");
    const WorldMap::StageInfo* cave1 = editor.worldMap()->findStage("cave1");
    ASSERT_NE(cave1, nullptr);
    // Door entries are keyed by the hash of the whole target text, entry part included, so looking
    // up the hash of "cave2" alone would not find this one.
    const auto entry = cave1->doors.find(NameHash("cave2?top").value);
    ASSERT_NE(entry, cave1->doors.end());
    EXPECT_EQ(entry->second.targetLevel, "cave2");
    EXPECT_EQ(entry->second.targetEntry, "top");
    EXPECT_EQ(entry->second.col, 1);
    EXPECT_EQ(entry->second.row, 2);
    EXPECT_EQ(cave1->gemCount, 1);
}

TEST_F(LevelAudits, HintLoreUnknownKindsAndTheHeaderAreSpelledOut)
{
    LevelHeader header;
    header.music = 3;
    header.background = 2;
    // Button 9 is expected to print as BTN_FCDOWN and 18, which names no button, as "nothing". The
    // flag text comes out as the condition with its percent sign kept.
    const ObjectRecord hint = made("hint_zone", 2, 3, [](Objects::GameObject& o) {
        setRow(o, "Button (left)", 9);
        setRow(o, "Button (right)", 18); // no button
        setRow(o, "Flag", 0, "%seen");
    });
    const ObjectRecord lore = made("lore", 4, 4, [](Objects::GameObject& o) {
        setRow(o, "Head Tag", 0, "lore h x");
        setRow(o, "Body Tag", 0, "lore b x");
        setRow(o, "Lore Idx", 5);
    });
    ObjectRecord stranger = plain("gem_holder", 1, 1);
    // The record starts out valid and then gets a kind number the audit has no name for, so its
    // line reads "unknown" while its cell is still printed.
    stranger.kind = 200;
    level("cave1", {lore, hint, stranger, door("portal_exit", 6, 6, "cave2")}, header);
    LogCapture log;
    WorldMap map("mine", true);
    // The audit of a single file is called directly, with the file name including its extension
    // and a map local to the test, so no validation has to run first.
    ASSERT_TRUE(editor.auditLevel("cave1.dat", nullptr, true, map));
    EXPECT_EQ(audit("cave1"),
        "Auditing cave1\nMap Dimensions (12x10)\nMusic: The First Dig into Hard Earth\nBackground is #2\n"
        "O:\thint_zone\t(2,3)\tLeft:\tBTN_FCDOWN\tRight:\tnothing\tCondition:\t%seen\n"
        "O:\tlore\t(4,4)\tHead:\tlore h x\tBody:\tlore b x\tIdx:\t5\n"
        "O:\tportal_exit\t(6,6)\tDestination:\tcave2\n"
        "O:\tunknown\t(1,1)\n");
    // A music number without a theme has no title.
    header.music = 200;
    // The same header is used again with just the music changed, which is why the background is
    // still #2 in the second audit.
    level("cave2", {}, header);
    ASSERT_TRUE(editor.auditLevel("cave2.dat", nullptr, true, map));
    EXPECT_EQ(audit("cave2"), "Auditing cave2\nMap Dimensions (12x10)\nMusic: (No Name)\nBackground is #2\n");
}

TEST_F(LevelAudits, DamagedAndBadlyNamedLevelsAreSkippedWithAWarningAndTheRestAudited)
{
    // The list mixes the two good levels with one name for each way to be skipped: a cut file, a
    // spoilt tag, a path instead of a plain name, and a file that does not exist. cave2 comes last
    // to show that the run goes on after them.
    freshMeta({"cave1", "cut", "untagged", "../cave1", "missing", "cave2"});
    level("cave1", {plain("gem_holder", 5, 7)});
    level("cave2", {plain("pearl_holder", 3, 3)});
    Bytes good = levelBytes(LevelHeader {}, picture(12, 10), {plain("gem_holder", 5, 7)});
    // Cut inside the tile map: no level at all.
    ASSERT_TRUE(writeFileAtomically(data.file("levels/cut.dat"), std::span(good).first(200)));
    // The objects chunk's tag overwritten: its records say nothing sure.
    Bytes untagged = good;
    const Bytes bare = levelBytes(LevelHeader {}, picture(12, 10));
    // A level written without objects ends with the head of the objects chunk, so its size less
    // that head is where the tag starts. The offset holds for the other file too because both have
    // the same header and tile picture; change one and the other must follow.
    const size_t chunk = bare.size() - kObjectsChunkHeadBytes;
    untagged[chunk] = 'x';
    ASSERT_TRUE(writeFileAtomically(data.file("levels/untagged.dat"), untagged));
    LogCapture log;
    editor.validateLevels();
    EXPECT_EQ(audit("cave1"), heading("cave1", 12, 10) + "O:\tgem_holder\t(5,7)\n");
    EXPECT_EQ(audit("cave2"), heading("cave2", 12, 10) + "O:\tpearl_holder\t(3,3)\n");
    for (const char* skipped : {"cut", "untagged", "missing"}) {
        EXPECT_FALSE(pathExists(data.file(std::string("audits/") + skipped + ".txt"))) << skipped;
        EXPECT_EQ(editor.worldMap()->findStage(skipped), nullptr) << skipped;
        EXPECT_TRUE(log.contains(std::string("levels/") + skipped + ".dat")) << log.joined();
    }
    EXPECT_TRUE(log.contains("\"../cave1.dat\" is not a plain level file name")) << log.joined();
    // Joined to the audit folder unchecked, the name "../cave1" would give "audits/../cave1.txt",
    // which is cave1.txt in the data folder itself. That file must not appear.
    EXPECT_FALSE(pathExists(data.file("cave1.txt")));
    const std::string xml = report();
    // The skipped level leaves an XML comment at its place in the list, straight after cave1's
    // element, so the report shows which level has no counts.
    EXPECT_NE(xml.find(reportElement("cave1", 1, 0) + "    <!-- skipped: ./levels/cut.dat is not a level -->\n"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find(reportElement("cave2", 0, 1) + "</LevelInformation>\n"), std::string::npos) << xml;
    EXPECT_EQ(editor.worldMap()->stages().size(), 2u);
}

TEST_F(LevelAudits, LinksOutOfTheDataFolderAreNeitherReadNorWrittenThrough)
{
    // Outside the data folder: a file the level link names, and a folder the audits link names.
    TempFolder outside;
    // The file outside is a sound level with a gem, so the one reason to skip it is where the link
    // leads, not what it holds.
    const Bytes cave = levelBytes(LevelHeader {}, picture(12, 10), {plain("gem_holder", 5, 7)});
    ASSERT_TRUE(writeFileAtomically(outside.file("secret.dat"), cave));
    freshMeta({"cave1", "linked", "inside"});
    level("cave1", {});
    fs::create_symlink(outside.file("secret.dat"), data.file("levels/linked.dat"));
    // A link that stays in the data folder is followed.
    fs::create_symlink("cave1.dat", data.file("levels/inside.dat"));
    LogCapture log;
    editor.validateLevels();
    EXPECT_TRUE(log.contains("levels/linked.dat is a link out of the data folder; the level is skipped"))
        << log.joined();
    EXPECT_EQ(editor.worldMap()->findStage("linked"), nullptr);
    EXPECT_EQ(audit("linked"), "(no audit)");
    EXPECT_NE(editor.worldMap()->findStage("inside"), nullptr);
    EXPECT_EQ(audit("inside"), heading("inside", 12, 10));

    // The real audits folder has to go first, since a link cannot be created where something
    // already exists. The second validation then meets a folder link instead of a file link.
    fs::remove_all(data.file("audits"));
    fs::create_directories(outside.file("audits"));
    fs::create_symlink(outside.file("audits"), data.file("audits"));
    LogCapture linked;
    editor.validateLevels();
    EXPECT_TRUE(linked.contains("the audit folder links out of the data folder; the audit is not written"))
        << linked.joined();
    EXPECT_TRUE(fs::is_empty(outside.file("audits"))) << "nothing written through the link";
    EXPECT_NE(editor.worldMap()->findStage("cave1"), nullptr) << "the levels are still audited";
}

TEST_F(LevelAudits, ALevelListedTwiceIsAuditedTwiceAndCountedOnce)
{
    freshMeta({"cave1", "cave1"});
    level("cave1", {plain("gem_holder", 5, 7), plain("gem_holder", 6, 7)});
    editor.validateLevels();
    // The report follows the list, so the level has two elements, but both name the same stage.
    // Its entry must hold the 2 gems of the file, not a sum of 4.
    EXPECT_EQ(report(),
        "<LevelInformation>\n" + reportElement("cave1", 2, 0) + reportElement("cave1", 2, 0) + "</LevelInformation>\n");
    EXPECT_EQ(editor.worldMap()->findStage("cave1")->gemCount, 2);
}

TEST_F(LevelAudits, DoorsIntoAnotherMapGetAPlaceholderAndUnlistedTargetsNothing)
{
    // The three targets cover a level of this map, a level listed only by the map "other", and a
    // name no description lists.
    level("cave1",
        {door("portal_door", 1, 2, "cave2"), door("portal_exit", 3, 2, "far?gate"),
            door("portal_exit", 4, 2, "nowhere")});
    level("cave2", {door("portal_door", 2, 2, "cave1")});
    editor.validateLevels();
    const WorldMap& map = *editor.worldMap();
    const WorldMap::StageInfo* far = map.findStage("far");
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->isLabel);
    // The placeholder gets a door leading back. Its key is made from the level the real door
    // stands in and the entry that door names: "far?gate" in cave1 becomes "cave1?gate" in far.
    ASSERT_EQ(far->doors.count(NameHash("cave1?gate").value), 1u);
    EXPECT_EQ(map.findStage("nowhere"), nullptr);
    // A door into a level of this map is no way out of it.
    for (const char* own : {"cave1", "cave2"})
        EXPECT_FALSE(map.findStage(own)->isLabel) << own;
    EXPECT_EQ(map.stages().size(), 3u);
    // cave1 and cave2 lead into each other, and cave1 into the label: two connectors, each filed in
    // the selection index at its bend.
    ASSERT_EQ(map.connectors().size(), 2u);
    // A connector's key comes from the two door entries it joins, one from each stage, so both
    // doors must be found before the connector can be looked up.
    const uint32_t key = WorldMap::connectorKey(map.findStage("cave1")->doors.at(NameHash("cave2").value),
        map.findStage("cave2")->doors.at(NameHash("cave1").value));
    ASSERT_EQ(map.connectors().count(key), 1u);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(map.connectorBendPoint(key, x, y));
    WorldMapEditor::Selectable hit;
    // The point is exactly the reach away on both axes, a corner of the handle's square, so this
    // also fixes that the edge counts as a hit.
    ASSERT_TRUE(editor.hitAt({x + WorldMapEditor::kBendReach, y - WorldMapEditor::kBendReach}, hit));
    EXPECT_EQ(hit, (WorldMapEditor::Selectable {key, WorldMapEditor::kSelectConnector}));
    // Each stage is filed under its laid-out box.
    const WorldMap::StageInfo& cave1 = *map.findStage("cave1");
    EXPECT_TRUE(cave1.mapRect.hasArea());
    // A corner of the box is tried rather than its middle, so the edges of a stage's box belong to
    // it as well.
    ASSERT_TRUE(editor.hitAt({cave1.mapRect.x0, cave1.mapRect.y1}, hit));
    EXPECT_EQ(hit, (WorldMapEditor::Selectable {NameHash("cave1").value, WorldMapEditor::kSelectStage}));
}

TEST_F(LevelAudits, TheDesignersRelicCountsAndLayoutSurviveARebuild)
{
    level("cave1", {door("portal_door", 1, 2, "cave2")});
    level("cave2", {door("portal_door", 2, 2, "cave1")});
    editor.validateLevels();
    WorldMap::StageInfo* cave2 = editor.worldMap()->findStage("cave2");
    ASSERT_NE(cave2, nullptr);
    // These values are set straight in the entry, as edits made in the editor would leave them. No
    // level file holds them, so a rebuild from the levels alone would lose them.
    cave2->relicCount = 2;
    cave2->mapX = 700;
    cave2->mapY = 444;
    editor.leave();
    editor.validateLevels();
    // The entry is looked up again because the rebuild may have replaced it; the pointer from
    // before must not be used after validateLevels.
    cave2 = editor.worldMap()->findStage("cave2");
    ASSERT_NE(cave2, nullptr);
    EXPECT_EQ(cave2->relicCount, 2);
    EXPECT_EQ(cave2->mapX, 700);
    EXPECT_EQ(cave2->mapY, 444);
}

TEST_F(LevelAudits, EnteringAuditsEveryLevelFileAndWritesTheMinimaps)
{
    level("cave1", {door("portal_door", 1, 2, "cave2")});
    level("cave2", {door("portal_door", 2, 2, "cave1")});
    // On disk but listed by no map: a minimap, no audit.
    level("spare", {plain("gem_holder", 1, 1)}, LevelHeader {}, 30, 20);
    // Entering works from two lists: minimaps are made for the level files found on disk, audits
    // for the levels the description names. The spare level is in the first and not in the second.
    editor.enter();
    EXPECT_TRUE(isRegularFile(data.file("images/basemap/spare.png")));
    EXPECT_TRUE(isRegularFile(data.file("images/basemap/cave1.png")));
    EXPECT_FALSE(pathExists(data.file("audits/spare.txt")));
    EXPECT_TRUE(pathExists(data.file("audits/cave1.txt")));
    EXPECT_EQ(editor.worldMap()->findStage("spare"), nullptr);
    EXPECT_EQ(editor.worldMap()->stages().size(), 2u);
    editor.leave();
    EXPECT_TRUE(isRegularFile(data.file("worldmap/mine.map")));
    EXPECT_TRUE(isRegularFile(data.file("worldmap/mine.grf")));
    // No levels folder: an empty map and no report.
    fs::remove_all(data.file("levels"));
    // The report of the first visit is deleted, so that "(no report)" below can only mean the
    // second visit wrote none.
    fs::remove(home.documents() + "/Kestrune/" + WorldMapEditor::kReportName);
    editor.enter();
    EXPECT_TRUE(editor.worldMap()->stages().empty());
    EXPECT_EQ(report(), "(no report)");
}

TEST_F(LevelAudits, EnteringAgainRewritesOnlyWhatChanged)
{
    level("cave1", {plain("gem_holder", 1, 1)});
    level("cave2", {});
    editor.enter();
    const std::string audit1 = data.file("audits/cave1.txt"), audit2 = data.file("audits/cave2.txt");
    const std::string picture2 = data.file("images/basemap/cave2.png");
    const auto stamp = [](const std::string& path) { return fileWriteTimeNanos(path).value_or(-1); };
    // Stamps far in the past, so a rewrite shows whatever the clock's grain.
    for (const std::string& path : {audit1, audit2, picture2})
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The stamps are read back after being set, since the file system may round them; comparing
    // with the time asked for could show a change where there was none.
    const int64_t before1 = stamp(audit1), before2 = stamp(audit2), beforePicture = stamp(picture2);
    level("cave1", {plain("gem_holder", 1, 1), plain("gem_holder", 2, 1)});
    editor.enter();
    EXPECT_NE(stamp(audit1), before1) << "cave1 changed";
    EXPECT_EQ(audit("cave1"), heading("cave1", 12, 10) + "O:\tgem_holder\t(1,1)\nO:\tgem_holder\t(2,1)\n");
    EXPECT_EQ(stamp(audit2), before2) << "cave2 did not";
    EXPECT_EQ(stamp(picture2), beforePicture);
}

TEST_F(LevelAudits, AMapNoDescriptionListsValidatesNothing)
{
    // The edited map's name is shared by the whole program. It is put back right after the call
    // and before the checks, so a failing check leaves it as it was for the next tests.
    const std::string before = editedWorldMapName;
    editedWorldMapName = "unlisted";
    level("cave1", {});
    LogCapture log;
    editor.validateLevels();
    editedWorldMapName = before;
    EXPECT_TRUE(editor.worldMap()->stages().empty());
    // The report is still written, as a single empty element, unlike the case of a missing levels
    // folder, where there is no report at all.
    EXPECT_EQ(report(), "<LevelInformation/>\n");
    EXPECT_TRUE(log.contains("no description lists its levels")) << log.joined();
}

// Frames of the task with input through the raw key table and the game's mouse, as the game
// controller feeds them, over a renderer that records.
class WorldMapEditorFrames : public LevelAudits
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because it makes the folders and the world-map record that
        // the level files and the validation below need.
        LevelAudits::SetUp();
        previousMouse = gMouse;
        setMouse(std::make_shared<WXMouse>());
        gMouse->setWindowSize(1280, 720);
        rawInput().init();
        // The doors lead into each other and so form one connector, not two. bendPoint and the
        // connector test take the first connector and rely on there being just this one.
        level("cave1", {door("portal_door", 1, 2, "cave2")});
        level("cave2", {door("portal_door", 2, 8, "cave1")});
        editor.validateLevels();
        map = editor.worldMap();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->connectors().size(), 1u);
    }
    void TearDown() override
    {
        rawInput().init();
        setMouse(previousMouse);
        LevelAudits::TearDown();
    }
    void frame()
    {
        // Keys and mouse take in their new state before the editor's tick reads them. With the
        // tick first, a key pressed before this call would be seen a frame late.
        rawInput().advanceTick();
        gMouse->update();
        editor.tick();
    }
    // Keys held through one frame.
    void keys(std::initializer_list<int> codes)
    {
        // The keys go down together, so a pair such as Ctrl and M is seen in the same frame. The
        // frames after the release let the editor see the keys up, so calling this twice with H
        // counts as two presses.
        for (const int code : codes)
            rawInput().keyDown(code);
        frame();
        for (const int code : codes)
            rawInput().keyUp(code);
        frame();
        frame();
    }
    // The pointer on a sheet point, with the view where it is.
    void pointAt(IntPoint at)
    {
        // This turns a sheet point back into a window position. The view's centre lies at the
        // mouse offset, so a point 10 to the right of the centre is 10 to the right of that
        // offset. The result holds only until the view scrolls.
        gMouse->setPosition(at.x - editor.viewCentreX() + WorldMapEditor::kMouseOffsetX,
            at.y - editor.viewCentreY() + WorldMapEditor::kMouseOffsetY);
        frame();
    }
    void click(int slot, IntPoint at)
    {
        // The pointer gets a frame of its own before the press, so the press happens over the
        // target and not on the way to it. Press and release then take one frame each.
        pointAt(at);
        gMouse->buttonDown(slot);
        frame();
        gMouse->buttonUp(slot);
        frame();
    }
    IntPoint bendPoint() const
    {
        // The point is asked of the map at each call, because turning or bending a connector moves
        // its handle.
        int32_t x = 0, y = 0;
        EXPECT_TRUE(map->connectorBendPoint(map->connectors().begin()->first, x, y));
        return {x, y};
    }

    RecordingRenderer renderer;
    std::shared_ptr<WXMouse> previousMouse;
    WorldMap* map = nullptr;
};

TEST_F(WorldMapEditorFrames, ScrollStepsAndTintsFollowShiftAndSpace)
{
    struct Case
    {
        std::initializer_list<int> held;
        int step;
        float r, g, b;
    };
    // W lowers the view's centre by the step: 8 alone, 16 with Shift, 32 with Shift and Space. The
    // tint grows redder with the speed, which tells the designer which step is on.
    const Case cases[] = {
        {{'W'}, 8, 1.0f, 1.0f, 1.0f},
        {{WXK_SHIFT, 'W'}, 16, 1.25f, 0.5f, 0.5f},
        {{WXK_SHIFT, WXK_SPACE, 'W'}, 32, 2.0f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        const int32_t before = editor.viewCentreY();
        for (const int code : c.held)
            rawInput().keyDown(code);
        frame();
        EXPECT_EQ(editor.viewCentreY(), before - c.step);
        EXPECT_FLOAT_EQ(renderer.ambientRed(), c.r);
        EXPECT_FLOAT_EQ(renderer.ambientGreen(), c.g);
        EXPECT_FLOAT_EQ(renderer.ambientBlue(), c.b);
        for (const int code : c.held)
            rawInput().keyUp(code);
        frame();
    }
    // S before W, D before A.
    const IntPoint before(editor.viewCentreX(), editor.viewCentreY());
    // All four keys are held and the view moves by +8 on both axes. Opposite keys therefore do not
    // cancel out: S and D win.
    rawInput().keyDown('S');
    rawInput().keyDown('W');
    rawInput().keyDown('D');
    rawInput().keyDown('A');
    frame();
    EXPECT_EQ(IntPoint(editor.viewCentreX(), editor.viewCentreY()), IntPoint(before.x + 8, before.y + 8));
}

TEST_F(WorldMapEditorFrames, OverlappingStagesPickTheOneCollectedLast)
{
    WorldMap::StageInfo& cave1 = *map->findStage("cave1");
    WorldMap::StageInfo& cave2 = *map->findStage("cave2");
    cave2.mapX = cave1.mapX + 10;
    cave2.mapY = cave1.mapY + 10;
    // The positions were written straight into the entries, so the connectors have to be laid out
    // again and the selection index rebuilt. Without this the pick would still use the old boxes.
    map->layoutConnectors();
    editor.rebuildSelectionIndex();
    const IntPoint both(cave1.mapX + 20, cave1.mapY + 20);
    // Stages are collected in the order of their keys, so the one with the larger hash comes last
    // and wins where two boxes overlap.
    const uint32_t last = std::max(NameHash("cave1").value, NameHash("cave2").value);
    click(kMouseLeftSlot, both);
    EXPECT_TRUE(editor.isSelected());
    EXPECT_EQ(editor.selectedItemKey(), last);
    EXPECT_EQ(editor.selectedItemKind(), WorldMapEditor::kSelectStage);
    // Nothing under the pointer clears the selection.
    click(kMouseLeftSlot, {cave1.mapX - 400, cave1.mapY - 100});
    EXPECT_FALSE(editor.isSelected());
}

TEST_F(WorldMapEditorFrames, ARightClickTurnsAConnectorAndASecondTurnsItBack)
{
    WorldMap::Connector& connector = map->connectors().begin()->second;
    const int32_t first = connector.orientation;
    click(kMouseRightSlot, bendPoint());
    EXPECT_EQ(connector.orientation, first == 1 ? 0 : 1);
    EXPECT_EQ(editor.selectedItemKind(), WorldMapEditor::kSelectConnector);
    // The handle is looked up again for the second click, as the first turn may have moved it away
    // from the old point.
    click(kMouseRightSlot, bendPoint());
    EXPECT_EQ(connector.orientation, first);
    // A bent connector goes back to its middle with G while it is selected.
    connector.ratio = 200;
    map->layoutConnectors();
    editor.rebuildSelectionIndex();
    click(kMouseLeftSlot, bendPoint());
    ASSERT_EQ(editor.selectedItemKind(), WorldMapEditor::kSelectConnector);
    keys({'G'});
    EXPECT_EQ(connector.ratio, WorldMapEditor::kMiddleRatio);
}

TEST_F(WorldMapEditorFrames, DraggingHidingAndNudgingStages)
{
    WorldMap::StageInfo& cave1 = *map->findStage("cave1");
    const IntPoint start(cave1.mapX, cave1.mapY);
    const IntPoint grab(start.x + 3, start.y + 3);
    pointAt(grab);
    gMouse->buttonDown(kMouseLeftSlot);
    frame();
    // The button is still down in this frame, so the stage moves by the distance the pointer
    // moved, 100, and stays 3 away from it as when it was grabbed.
    pointAt({grab.x + 100, grab.y});
    EXPECT_TRUE(editor.isDragging());
    EXPECT_EQ(IntPoint(cave1.mapX, cave1.mapY), IntPoint(start.x + 100, start.y));
    gMouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_FALSE(editor.isDragging());
    // Filed at its new place for the next frame's pick.
    WorldMapEditor::Selectable hit;
    ASSERT_TRUE(editor.hitAt({grab.x + 100, grab.y}, hit));
    EXPECT_EQ(hit.key, NameHash("cave1").value);
    // The old place may be empty or belong to another stage; it just must not pick cave1 any more.
    EXPECT_FALSE(editor.hitAt({grab.x - 8, grab.y}, hit) && hit.key == NameHash("cave1").value);
    // The stage stays selected after the drag, which is why H acts on cave1 without another click.
    keys({'H'});
    EXPECT_TRUE(cave1.hidden);
    EXPECT_FALSE(cave1.shown);
    keys({'H'});
    EXPECT_FALSE(cave1.hidden);
    // The number-pad arrows move every stage; Ctrl+M centres on the stage of the smallest key.
    const WorldMap::StageInfo& cave2 = *map->findStage("cave2");
    const IntPoint other(cave2.mapX, cave2.mapY);
    keys({WXK_NUMPAD_UP, WXK_NUMPAD_LEFT});
    // The drag put cave1 100 to the right of its start and each arrow moves it 10, so it ends at
    // +90 and -10. cave2, which is not selected, moves by the same step.
    EXPECT_EQ(IntPoint(cave1.mapX, cave1.mapY), IntPoint(start.x + 90, start.y - 10));
    EXPECT_EQ(IntPoint(cave2.mapX, cave2.mapY), IntPoint(other.x - 10, other.y - 10));
    keys({WXK_CONTROL, 'M'});
    const WorldMap::StageInfo& firstStage = *map->stages().begin()->second;
    EXPECT_EQ(IntPoint(editor.viewCentreX(), editor.viewCentreY()), IntPoint(firstStage.mapX, firstStage.mapY));
}

} // namespace

namespace {

// The demo's stages audited from the build's data folder, against the audits and the report kept
// in tests/data/audits (made once by the code, read and checked by hand). A file that differs is
// also written to the build's artefacts folder, to be compared with the kept one.
class DemoStageAudits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* built = std::getenv("KESTRUNE_DATA_DIR");
        const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
        ASSERT_NE(built, nullptr);
        ASSERT_NE(source, nullptr);
        dataFolder = built;
        kept = fs::path(source) / "tests/data/audits";
        // Just the levels are linked to the build's folder. The audits folder is a real one in the
        // temporary folder, so a run never writes into the build's data.
        fs::create_symlink(dataFolder / "levels", data.file("levels"));
        fs::create_directories(data.file("audits"));
        maps.emplace();
        maps->meta.loadJsonFrom((dataFolder / "worldmap").string());
    }
    void TearDown() override { maps.reset(); }

    void expectKept(const std::string& name, const std::string& actual)
    {
        const auto bytes = readWholeFile((kept / name).string());
        const std::string expected = bytes ? std::string(bytes->begin(), bytes->end()) : "(not kept)";
        // A difference does not stop the run, so one run shows and saves every file that differs.
        // A file with no kept copy reads as "(not kept)", fails too, and is saved in the same way.
        EXPECT_EQ(actual, expected) << name;
        if (actual != expected) {
            const fs::path out = dataFolder.parent_path() / "artefacts/audits";
            fs::create_directories(out);
            EXPECT_TRUE(writeFileAtomically((out / name).string(), actual));
        }
    }

    fs::path dataFolder;
    fs::path kept;
    TempUserFolder home;
    TempFolder data;
    WorkingFolder inData {data.path()};
    std::optional<InstalledWorldMaps> maps;
};

TEST_F(DemoStageAudits, EveryDemoStageAuditsAndReportsAsKept)
{
    WorldMapEditor editor;
    const std::string before = editedWorldMapName;
    for (const char* map : {"workshop", "mine"}) {
        editedWorldMapName = map;
        editor.validateLevels();
        // The report has the same file name for both maps, so it is read and compared here, before
        // the next round writes over it.
        const auto report = readWholeFile(home.documents() + "/Kestrune/" + WorldMapEditor::kReportName);
        ASSERT_TRUE(report.has_value()) << map;
        expectKept(std::string("ldvalidate-") + map + ".xml", std::string(report->begin(), report->end()));
        const WorldMapInfo* info = maps->meta.infoByKey(NameHash(map).value);
        ASSERT_NE(info, nullptr) << map;
        // The levels are taken from the description itself, so a stage newly listed there is
        // checked at once and fails until an audit for it is kept.
        for (const std::string& level : info->levels) {
            const auto audit = readWholeFile(data.file("audits/" + level + ".txt"));
            ASSERT_TRUE(audit.has_value()) << level;
            expectKept(level + ".txt", std::string(audit->begin(), audit->end()));
        }
    }
    editedWorldMapName = before;
}

} // namespace
