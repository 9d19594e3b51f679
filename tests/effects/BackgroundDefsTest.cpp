// Background set files read from a real folder: layer members and their defaults, sets spread over
// files, and files that are not definitions.
#include "effects/BackgroundDefs.h"

#include "core/NameHash.h"
#include "render/SpriteSheet.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "world/BaseWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Fixture that reads background sets from a temporary folder into the registry shared by the whole
// process. A test writes files under "bgs", loads that folder and then asks for layers by set
// name. The registry outlives the fixture object, so its contents have to be dropped between
// tests.
class BackgroundDefsTest : public ::testing::Test
{
protected:
    // A path that was never created loads as no sets at all, which empties the registry, so
    // nothing read here reaches a later test.
    void TearDown() override { loadBackgroundDefsFrom(temp.file("none")); }

    // Rewrites the same a.json on each call and reloads the folder, so a test may call it in a
    // loop and see only the latest text. It looks up "Ruin" alone; a text without that set gives
    // an empty vector.
    std::vector<BackgroundLayer> loadOne(const std::string& json)
    {
        temp.write("bgs/a.json", json);
        loadBackgroundDefsFrom(temp.file("bgs"));
        return backgroundLayersByName("Ruin");
    }

    TempFolder temp;
};

TEST_F(BackgroundDefsTest, EmptyLayerObjectKeepsEveryDefault)
{
    const auto layers = loadOne(R"({"Ruin": {"layers": [{}]}})");
    ASSERT_EQ(layers.size(), 1u);
    const BackgroundLayer& l = layers[0];
    EXPECT_EQ(l.imageHash, 0u);
    EXPECT_EQ(l.scrollMode, kScrollFit);
    EXPECT_EQ(l.scaleX, 1);
    EXPECT_EQ(l.scaleY, 1);
    EXPECT_EQ(l.gapX, 0);
    EXPECT_EQ(l.offsetY, 0);
    EXPECT_EQ(l.scrollSpeedX, 0);
    // Opaque white, alpha in the top byte. An explicit white would look the same, so it is the
    // zero flags below that show no upper or lower colour was given.
    EXPECT_EQ(l.bgColor, 0xFFFFFFFFu);
    EXPECT_EQ(l.upperColor, 0xFFFFFFFFu);
    EXPECT_EQ(l.lowerColor, 0xFFFFFFFFu);
    EXPECT_EQ(l.flags, 0u);
}

TEST_F(BackgroundDefsTest, EveryMemberIsReadInto)
{
    // Two members here must have no effect: the set is found by its key "Ruin", not by "name", and
    // "Image" with a capital must not replace the picture already read from "image".
    const auto layers = loadOne(R"({"Ruin": {"name": "ignored", "layers": [{
        "image": "cave_far.png", "scroll": "loopXY", "offset": {"x": -5, "y": 7}, "gap": {"x": 3, "y": 4},
        "scale": {"x": 2, "y": 3}, "scroll speed": {"x": 4, "y": -8}, "bgcolor": {"r": 1, "g": 2, "b": 3},
        "uppercolor": {"r": 255, "g": 0, "b": 16}, "lowercolor": {"b": 255}, "Image": "other.png"}]}})");
    ASSERT_EQ(layers.size(), 1u);
    const BackgroundLayer& l = layers[0];
    EXPECT_EQ(l.imageHash, NameHash("cave_far.png").value);
    EXPECT_EQ(l.scrollMode, kScrollLoopXY);
    EXPECT_EQ(l.offsetX, -5);
    EXPECT_EQ(l.offsetY, 7);
    EXPECT_EQ(l.gapX, 3);
    EXPECT_EQ(l.gapY, 4);
    EXPECT_EQ(l.scaleX, 2);
    EXPECT_EQ(l.scaleY, 3);
    EXPECT_EQ(l.scrollSpeedX, 4);
    EXPECT_EQ(l.scrollSpeedY, -8);
    // Packed as alpha, red, green, blue with alpha filled in as 0xFF: 1, 2, 3 become 0xFF010203.
    EXPECT_EQ(l.bgColor, 0xFF010203u);
    EXPECT_EQ(l.upperColor, 0xFFFF0010u);
    EXPECT_EQ(l.lowerColor, 0xFF0000FFu);
    // Only the upper and lower colours have a flag; "bgcolor" is given as well and adds none.
    EXPECT_EQ(l.flags, BackgroundLayer::kUpperColourGiven | BackgroundLayer::kLowerColourGiven);
}

TEST_F(BackgroundDefsTest, ScrollNamesAreExact)
{
    // The names match by exact spelling and case. Anything else keeps kScrollFit, which is also
    // the value of a layer with no "scroll".
    const struct
    {
        const char* text;
        int32_t mode;
    } cases[] = {
        {"loopX", kScrollLoopX},
        {"loopY", kScrollLoopY},
        {"loopXY", kScrollLoopXY},
        {"centered", kScrollCentered},
        {"fit", kScrollFit},
        {"LoopX", kScrollFit},
        {"centred", kScrollFit},
        {"", kScrollFit},
    };
    for (const auto& c : cases) {
        const auto layers = loadOne(std::string(R"({"Ruin": {"layers": [{"scroll": ")") + c.text + R"("}]}})");
        ASSERT_EQ(layers.size(), 1u) << c.text;
        EXPECT_EQ(layers[0].scrollMode, c.mode) << c.text;
    }
    // A later unknown value leaves the earlier known one.
    EXPECT_EQ(
        loadOne(R"({"Ruin": {"layers": [{"scroll": "loopY", "scroll": "wobble"}]}})")[0].scrollMode, kScrollLoopY);
}

TEST_F(BackgroundDefsTest, MissingColourChannelsReadAsZero)
{
    const auto layers = loadOne(R"({"Ruin": {"layers": [{"bgcolor": {"r": 10, "g": 20}}]}})");
    ASSERT_EQ(layers.size(), 1u);
    // 10 is 0x0A and 20 is 0x14; the absent blue gives 00, not the FF of the white default.
    EXPECT_EQ(layers[0].bgColor, 0xFF0A1400u);
}

TEST_F(BackgroundDefsTest, SetsAcrossFilesAppendInNameOrder)
{
    // b.json is written before a.json, so finding "first" in front shows that the order comes from
    // the file names and not from the order of creation.
    temp.write("bgs/b.json", R"({"Ruin": {"layers": [{"image": "second"}]}, "Molten": {"layers": [{}, {}]}})");
    temp.write("bgs/a.json", R"({"Ruin": {"layers": [{"image": "first"}]}})");
    temp.write("bgs/c.txt", R"({"Ruin": {"layers": [{"image": "not json file"}]}})");
    temp.write("bgs/sub/d.json", R"({"Ruin": {"layers": [{"image": "nested"}]}})");
    loadBackgroundDefsFrom(temp.file("bgs"));
    const auto ruin = backgroundLayersByName("Ruin");
    // Two layers and not four: the .txt file and the file in the subfolder are both passed over.
    ASSERT_EQ(ruin.size(), 2u);
    EXPECT_EQ(ruin[0].imageHash, NameHash("first").value);
    EXPECT_EQ(ruin[1].imageHash, NameHash("second").value);
    EXPECT_EQ(backgroundLayersByName("Molten").size(), 2u);
    EXPECT_TRUE(backgroundLayersByName("Forest").empty());
    EXPECT_TRUE(backgroundLayersByName("Forest").empty()); // asking again finds the remembered empty set

    // Loading again starts from an empty registry.
    temp.write("bgs/b.json", R"({"Molten": {"layers": []}})");
    loadBackgroundDefsFrom(temp.file("bgs"));
    // Only a.json still names "Ruin". Had the earlier load been kept, its two layers plus this one
    // would make three.
    EXPECT_EQ(backgroundLayersByName("Ruin").size(), 1u);
    EXPECT_TRUE(backgroundLayersByName("Molten").empty());
}

TEST_F(BackgroundDefsTest, BrokenFilesCostOnlyThemselves)
{
    // The four files fail in different ways: an array at the root, plain text, a valid object with
    // odd elements inside, and a text cut off within a string.
    temp.write("bgs/1.json", R"([{"Ruin": {"layers": [{}]}}])");
    temp.write("bgs/2.json", "not json at all");
    temp.write("bgs/3.json", R"({"Ruin": {"layers": [{"image": "kept"}, 12, "x"]}, "Molten": 5, "Scrap Cave": [1]})");
    temp.write("bgs/4.json", R"({"Ruin": {"layers": [{"image": "cut off)");
    // The capture has to exist before the load, since the warnings are written while the files are
    // read.
    LogCapture log;
    loadBackgroundDefsFrom(temp.file("bgs"));
    EXPECT_TRUE(log.contains("1.json: not a JSON object")) << log.joined();
    EXPECT_TRUE(log.contains("2.json")) << log.joined();
    const auto ruin = backgroundLayersByName("Ruin");
    // Elements that are not objects still make a layer of defaults, as an empty object does.
    ASSERT_EQ(ruin.size(), 3u);
    // All three layers come from 3.json, for "kept", 12 and "x" in that order. The cut-off 4.json
    // adds none, although its text gets as far as an image.
    EXPECT_EQ(ruin[0].imageHash, NameHash("kept").value);
    EXPECT_EQ(ruin[1], BackgroundLayer {});
    EXPECT_TRUE(backgroundLayersByName("Molten").empty());
    EXPECT_TRUE(backgroundLayersByName("Scrap Cave").empty());
}

TEST_F(BackgroundDefsTest, MissingFolderLoadsNothing)
{
    // A set is loaded first, so the empty result shows that a missing folder also clears what was
    // there.
    loadOne(R"({"Ruin": {"layers": [{}]}})");
    loadBackgroundDefsFrom(temp.file("no such folder"));
    EXPECT_TRUE(backgroundLayersByName("Ruin").empty());
}

// The demo data the build writes: every set a stage's background number can name has layers, and
// every layer's picture is a frame of the "bgs" sheet.
TEST(BackgroundDemoData, EveryNamedSetHasLayersWithPictures)
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    // Stops the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(data, nullptr);
    SpriteSheet bgs;
    ASSERT_TRUE(bgs.loadTpk(std::string(data) + "/images/bgs.tpk"));
    LogCapture log;
    loadBackgroundDefsFrom(std::string(data) + "/objdefs/bgs");
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    std::set<std::string> sets;
    for (int32_t index = 0; index < 10; ++index) {
        for (bool night : {false, true}) {
            // A null name means this number has no set, which is allowed and skipped.
            const char* name = backgroundSetName(index, night);
            if (!name)
                continue;
            // A number whose day and night names are the same counts once in the set.
            sets.insert(name);
            const auto layers = backgroundLayersByName(name);
            EXPECT_GE(layers.size(), 2u) << name;
            for (const BackgroundLayer& layer : layers) {
                const SpriteFrame& frame = bgs.getFrame(layer.imageHash);
                EXPECT_GT(frame.width, 0) << name;
                EXPECT_GT(frame.height, 0) << name;
            }
        }
    }
    EXPECT_EQ(sets.size(), 10u); // nine numbers name a set, the forest another at night
    // This test has no fixture to clean up after it, so it empties the shared registry itself.
    loadBackgroundDefsFrom("/nonexistent-bgs");
}

} // namespace
