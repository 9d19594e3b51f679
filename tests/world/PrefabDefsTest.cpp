// Prefab definitions read from real files: anchors by folder and list, single names, accumulation
// over files, reload rules, and hostile files that must be refused or bounded with a warning.
#include "world/PrefabDefs.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Registers three sprites in the "prefab" sheet, because pieces take their width and height from
// it. The heights differ (cap 16, shaft 32, foot 8) while the widths are all 32, so height is what
// tells sprites apart in the checks.
class PrefabDefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("prefab");
        sheet.setSize(256, 256);
        sheet.addEntry(NameHash("cap").value, {0, 0, 32, 16});
        sheet.addEntry(NameHash("shaft").value, {32, 0, 32, 32});
        sheet.addEntry(NameHash("foot").value, {64, 0, 32, 8});
    }
    // Definitions are read through free functions and outlive the fixture. Loading from a
    // subfolder that was never made empties the lists for the next test, although column names
    // stay known.
    void TearDown() override { loadPrefabDefsFrom(folder.path() + "/none"); }

    TempFolder folder;
};

TEST_F(PrefabDefsTest, PiecesGetTheAnchorsOfTheirFolderAndList)
{
    // Covers the accepted forms together: a list, a single name standing for a list of one, and an
    // unrelated key with a number that must not disturb the rest.
    folder.write("columns/a.json", R"({"pillar": {"top": ["cap"], "middle": ["shaft", "cap"], "bottom": "foot",
        "solo": "shaft", "other": 3}})");
    folder.write("rows/a.json", R"({"beam": {"middle": ["shaft"]}})");
    folder.write(
        "nines/a.json", R"({"panel": {"left": {"top": "cap", "middle": "shaft"}, "right": {"solo": ["foot"]}}})");
    loadPrefabDefsFrom(folder.path());
    const PrefabStrip pillar = columnPrefabByName("pillar");
    ASSERT_EQ(pillar.top.size(), 1u);
    ASSERT_EQ(pillar.middle.size(), 2u);
    ASSERT_EQ(pillar.bottom.size(), 1u);
    ASSERT_EQ(pillar.solo.size(), 1u);
    // The same sprite in "top" and "middle" carries each list's anchor.
    EXPECT_EQ(pillar.top[0].originX, -0.5f);
    EXPECT_EQ(pillar.top[0].originY, -1.0f);
    // This is the cap again, now anchored at 0 rather than the -1 it has in "top": the anchor
    // belongs to the list, not to the sprite.
    EXPECT_EQ(pillar.middle[1].originY, 0.0f);
    EXPECT_EQ(pillar.middle[1].width, 32.0f);
    EXPECT_EQ(pillar.middle[1].height, 16.0f);
    EXPECT_EQ(pillar.bottom[0].height, 8.0f);
    const PrefabStrip beam = rowPrefabByName("beam");
    ASSERT_EQ(beam.middle.size(), 1u);
    // A row turns the anchors round: its middle pieces are centred on y and start at 0 on x, where
    // a column's cap is centred on x.
    EXPECT_EQ(beam.middle[0].originX, 0.0f);
    EXPECT_EQ(beam.middle[0].originY, -0.5f);
    EXPECT_TRUE(beam.top.empty());
    // A nine-slice prefab is three strips, left, middle and right, and each anchors its lists on y
    // as a column does. The middle strip is missing from the file and must read as empty.
    const NineSlicePrefab panel = nineSlicePrefabByName("panel");
    ASSERT_EQ(panel.left.top.size(), 1u);
    EXPECT_EQ(panel.left.top[0].originY, -1.0f);
    EXPECT_EQ(panel.left.middle[0].originY, 0.0f);
    EXPECT_EQ(panel.right.solo.size(), 1u);
    EXPECT_TRUE(panel.middle.top.empty());
    EXPECT_EQ(nineSlicePrefabNames().at(NameHash("panel").value), "panel");
}

TEST_F(PrefabDefsTest, TwoFilesAccumulateAndAReloadKeepsColumnNamesOnly)
{
    // The files are written b first, so reading them in order of creation would put the cap before
    // the shaft.
    folder.write("columns/b.json", R"({"pillar": {"middle": "cap"}})");
    folder.write("columns/a.json", R"({"pillar": {"middle": "shaft"}})");
    folder.write("nines/a.json", R"({"panel": {"left": {"top": "cap"}}})");
    loadPrefabDefsFrom(folder.path());
    const PrefabStrip pillar = columnPrefabByName("pillar");
    ASSERT_EQ(pillar.middle.size(), 2u);
    EXPECT_EQ(pillar.middle[0].width, 32.0f); // a.json first
    // A height of 16 marks the cap from b.json, which shows that the second file appended to the
    // list and did not replace it.
    EXPECT_EQ(pillar.middle[1].height, 16.0f);

    TempFolder other;
    // Loading an empty folder is a full reload: the pieces go, and so do nine-slice names, while
    // the column name stays and answers with empty lists.
    loadPrefabDefsFrom(other.path());
    EXPECT_EQ(columnPrefabNames().count(NameHash("pillar").value), 1u);
    EXPECT_TRUE(columnPrefabByName("pillar").middle.empty());
    EXPECT_EQ(nineSlicePrefabNames().count(NameHash("panel").value), 0u);
    // An unknown name answers empty lists.
    EXPECT_TRUE(rowPrefabByName("nothing").solo.empty());
}

TEST_F(PrefabDefsTest, HostileFilesAreRefusedOrBoundedWithAWarning)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* warning;
    };
    // The text is left open here so the loop can append 50 names more than the limit; the closing
    // brackets follow it.
    std::string huge = R"({"long": {"middle": [)";
    for (std::size_t i = 0; i < kMaxPrefabPieces + 50; ++i)
        huge += i == 0 ? "\"shaft\"" : ",\"shaft\"";
    huge += "]}}";
    // An empty warning means that some line must be logged but its wording is not checked, as for
    // the text that breaks off in the middle of a string.
    const Case cases[] = {
        {"cut off", R"({"pillar": {"middle": ["sha)", ""},
        {"array root", R"([{"pillar": {}}])", "not a JSON object"},
        {"too many pieces", huge, "more than"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the earlier bad files out of the load.
        TempFolder files;
        files.write("columns/x.json", c.text);
        LogCapture log;
        loadPrefabDefsFrom(files.path());
        EXPECT_FALSE(log.lines().empty()) << c.what;
        if (*c.warning != 0) {
            EXPECT_TRUE(log.contains(c.warning)) << c.what << ": " << log.joined();
        }
    }
    // Reads what the last case loaded, so the overlong list must stay at the end of the table. The
    // list is cut at the limit, not thrown away.
    EXPECT_EQ(columnPrefabByName("long").middle.size(), kMaxPrefabPieces);

    // Many overlong lists in one file: the warning comes once, with its count.
    std::string many = "{";
    // Each of p0 to p29 reuses the list cut out of the earlier text, from its first opening
    // bracket to its last closing one, so every list is 50 pieces over the limit.
    for (int p = 0; p < 30; ++p)
        many += std::string(p ? "," : "") + "\"p" + std::to_string(p)
            + "\": {\"middle\": " + huge.substr(huge.find('['), huge.rfind(']') - huge.find('[') + 1) + "}";
    many += "}";
    TempFolder flood;
    flood.write("columns/x.json", many);
    {
        LogCapture log;
        loadPrefabDefsFrom(flood.path());
        EXPECT_EQ(log.lines().size(), 1U) << log.joined();
        EXPECT_TRUE(log.contains("pieces; the rest are dropped (30 times)")) << log.joined();
    }
    // The last prefab still gets a full list, so the limit counts per list and is not used up by
    // the 29 before it.
    EXPECT_EQ(columnPrefabByName("p29").middle.size(), kMaxPrefabPieces);

    // Values of the wrong type add no pieces and no crash.
    TempFolder odd;
    // Wrong types at each depth: a number for a prefab, an object for a list, and a list holding a
    // number, a null and a nested list.
    odd.write("columns/x.json", R"({"p": 5, "q": {"top": {"a": 1}, "middle": [1, null, ["x"]]}})");
    odd.write("nines/x.json", R"({"n": [1], "m": {"left": "cap", "right": {"top": 7}}})");
    loadPrefabDefsFrom(odd.path());
    EXPECT_TRUE(columnPrefabByName("p").middle.empty());
    EXPECT_TRUE(nineSlicePrefabByName("m").left.top.empty());
    // The name is recorded even though its value is an array, so a known name does not promise any
    // pieces.
    EXPECT_EQ(nineSlicePrefabNames().count(NameHash("n").value), 1u);
}

} // namespace
