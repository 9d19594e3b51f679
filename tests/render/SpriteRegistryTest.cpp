/*
 * Checks a registry that hands out animation sets and sprite sheets by name. The file-based tests
 * write small .anm and .tpk files into a temporary data folder, let the registry load them through
 * paths relative to the current directory, and read the results back. A frame of a set refers to
 * its picture by the hash of the image name, and the same hash is the key in the sheet, so the
 * checks often follow that link. The later tests cover lookups of unknown names, which share one
 * empty object, and the built demo data named by an environment variable.
 */
#include "render/SpriteRegistry.h"

#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/NameHashOf.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using ::testing::ElementsAre;

namespace {

// A data folder with an "images" folder of sets and sheets, made the current directory.
class SpriteRegistryFiles : public ::testing::Test
{
protected:
    // Must stay declared before the working folder, whose initializer takes its path. Members are
    // destroyed in reverse order, so this one also outlives the other two.
    TempFolder data;
    WorkingFolder here {data.path()};
    SpriteRegistry registry;

    // ASSERT_TRUE returns only from this helper. A failed write is recorded, but the test body
    // carries on after the call.
    void writeSet(const char* name, const AnimationSet& set) { ASSERT_TRUE(set.saveAnm(path(name, ".anm"), 2)); }
    void writeSheet(const char* name, const SpriteSheet& sheet) { ASSERT_TRUE(sheet.saveTpk(path(name, ".tpk"), 2)); }
    // Creating the folder on each call is harmless, since create_directories accepts one that
    // already exists.
    std::string path(const char* name, const char* extension)
    {
        std::filesystem::create_directories(data.file("images"));
        return data.file(std::string("images/") + name + extension);
    }
};

// Builds a 64 by 64 sheet with one entry, keyed by the hash of the image name so that a set from
// setWith with the same image points at it.
SpriteSheet sheetWith(const char* image, PixelRect rect)
{
    SpriteSheet sheet;
    sheet.setSize(64, 64);
    sheet.addEntry(hashOf(image), rect);
    return sheet;
}

// Builds a set of one animation with one frame. The first value of the frame is the image's hash,
// which the tests read back as frameId.
AnimationSet setWith(const char* animation, const char* image)
{
    AnimationSet set;
    set.addAnimation(animation, {0, 2}, {{hashOf(image), 1, 2, 3, 1}});
    return set;
}

} // namespace

TEST_F(SpriteRegistryFiles, LoadReadsTheSetAndTheSheetOfTheName)
{
    writeSet("dean", setWith("sit", "sit_0"));
    writeSheet("dean", sheetWith("sit_0", {8, 16, 24, 32}));

    registry.load("dean");
    const AnimationSet& set = registry.getAnimationSet("dean");
    ASSERT_TRUE(set.hasAnimation(hashOf("sit")));
    EXPECT_EQ(set.getInfo(hashOf("sit")), (AnimationInfo {0, 2}));
    const SpriteSheet& sheet = registry.getSheet("dean");
    // Joins the two files: the frameId read from the set is the key into the sheet, so the
    // rectangle is found only if both were loaded and the hashes agree.
    EXPECT_EQ(sheet.getRect(set.getFrames(hashOf("sit"))[0].frameId), (PixelRect {8, 16, 24, 32}));
    // Comparing addresses shows that the plain lookup and the creating one reach the same entry,
    // not equal copies.
    EXPECT_EQ(&registry.getAnimationSet("dean"), &registry.getOrCreateAnimationSet("dean"));
    EXPECT_EQ(&registry.getSheet("dean"), &registry.getOrCreateSheet("dean"));
}

// A second load reads both files again into the same entries: frames are replaced, the sheet keeps
// entries the new file lacks, the set keeps its follow-ons and events.
TEST_F(SpriteRegistryFiles, LoadingAgainRereadsIntoTheSameEntries)
{
    writeSet("fx", setWith("burst", "a"));
    writeSheet("fx", sheetWith("a", {0, 0, 8, 8}));
    registry.load("fx");
    // Pointers are kept across the second load, so the address checks below can tell a refilled
    // entry from a replaced one.
    AnimationSet* set = &registry.getAnimationSet("fx");
    SpriteSheet* sheet = &registry.getSheet("fx");
    // The follow-on and the event are added in memory after the first load and are not in either
    // file written here, so finding them later proves the reload left them alone.
    set->setNextAnimation(hashOf("burst"), hashOf("smoke"));
    set->setFrameEvent(hashOf("burst"), 1, std::make_shared<SimpleSoundPlayCallback>("boom"));

    writeSet("fx", setWith("burst", "b"));
    writeSheet("fx", sheetWith("b", {8, 0, 8, 8}));
    registry.load("fx");
    EXPECT_EQ(&registry.getAnimationSet("fx"), set) << "references stay valid";
    EXPECT_EQ(&registry.getSheet("fx"), sheet);
    EXPECT_EQ(set->getFrames(hashOf("burst"))[0].frameId, hashOf("b"));
    uint32_t next = 0;
    EXPECT_TRUE(set->getNextAnimation(hashOf("burst"), next));
    EXPECT_TRUE(set->fireFrameEvent(hashOf("burst"), 1));
    EXPECT_EQ(sheet->getRect(hashOf("a")), (PixelRect {0, 0, 8, 8}));
    EXPECT_EQ(sheet->getRect(hashOf("b")), (PixelRect {8, 0, 8, 8}));
}

TEST_F(SpriteRegistryFiles, MissingFilesLeaveEmptyEntriesAndOnlyTheSheetIsReported)
{
    // Has to exist before the load, or the messages checked below would not be captured.
    LogCapture log;
    registry.load("ghost");
    // An unknown name also gives an empty set and sheet, so the name lists are what prove that
    // entries were made.
    EXPECT_THAT(registry.listAnimationSetNames(), ElementsAre("ghost"));
    EXPECT_THAT(registry.listSheetNames(), ElementsAre("ghost"));
    EXPECT_EQ(registry.getAnimationSet("ghost").animationCount(), 0u);
    EXPECT_EQ(registry.getSheet("ghost").getWidth(), 0u);
    EXPECT_FALSE(log.contains("ghost.anm")) << log.joined();
    EXPECT_TRUE(log.contains("./images/ghost.tpk: sprite sheet cannot be opened")) << log.joined();
}

TEST_F(SpriteRegistryFiles, LoadSheetReadsOnlyTheSheet)
{
    // The set file really exists here, so the empty list of sets below means it was skipped, not
    // that it was missing.
    writeSet("hud", setWith("blink", "a"));
    writeSheet("hud", sheetWith("a", {0, 0, 8, 8}));
    registry.loadSheet("hud");
    EXPECT_THAT(registry.listSheetNames(), ElementsAre("hud"));
    EXPECT_TRUE(registry.listAnimationSetNames().empty());
    EXPECT_EQ(registry.getSheet("hud").getRects().size(), 1u);
}

// A name that is not a plain name keeps its (empty) entries but never reaches the file system.
TEST_F(SpriteRegistryFiles, NamesThatWouldLeaveTheImageFolderAreNotRead)
{
    // With this folder present, "images/../outside" would resolve to the files written next, so an
    // empty result comes from refusing the name and not from a broken path.
    std::filesystem::create_directories(data.file("images"));
    ASSERT_TRUE(setWith("walk", "a").saveAnm(data.file("outside.anm"), 2));
    ASSERT_TRUE(sheetWith("a", {0, 0, 8, 8}).saveTpk(data.file("outside.tpk"), 2));
    LogCapture log;
    registry.load("../outside");
    EXPECT_EQ(registry.getAnimationSet("../outside").animationCount(), 0u);
    EXPECT_TRUE(registry.getSheet("../outside").getRects().empty());
    EXPECT_TRUE(log.contains("\"../outside\" is not a plain name")) << log.joined();
}

TEST(SpriteRegistry, LookupsNeverInsertAndShareOneEmptyObject)
{
    SpriteRegistry registry;
    // Created in the order b, a, so the sorted list below cannot be mere insertion order.
    registry.getOrCreateSheet("b");
    registry.getOrCreateSheet("a");
    registry.getOrCreateAnimationSet("B");

    AnimationSet& unknownSet = registry.getAnimationSet("never");
    SpriteSheet& unknownSheet = registry.getSheet("never");
    EXPECT_EQ(&unknownSet, &registry.getAnimationSet("other"));
    EXPECT_EQ(&unknownSheet, &registry.getSheet("other"));
    EXPECT_EQ(unknownSheet.getFrame(hashOf("x")), SpriteFrame {});
    EXPECT_THAT(registry.listSheetNames(), ElementsAre("a", "b")) << "byte order, no lookups inserted";
    EXPECT_THAT(registry.listAnimationSetNames(), ElementsAre("B"));

    // The empty set is shared: what one caller adds to it, every unknown name sees.
    SpriteRegistry another;
    // The empty set lives outside both registries: a follow-on added through one is visible
    // through the other, so callers must not treat the result of a failed lookup as their own.
    unknownSet.setNextAnimation(1, 2);
    uint32_t next = 0;
    EXPECT_TRUE(another.getAnimationSet("elsewhere").getNextAnimation(1, next));
    EXPECT_EQ(&getSpriteRegistry(), &getSpriteRegistry());
}

// The demo content the build writes: every sheet the Loading frame loads and the player's packs
// have a set and a sheet, every animation's frames are entries of its sheet, and the names the
// game's code asks for are there.
TEST(SpriteRegistryDemoData, EverySheetTheGameLoadsHasItsAnimationsAndEntries)
{
    const char* dataDir = std::getenv("KESTRUNE_DATA_DIR");
    // Stops the test before a null pointer reaches the working folder.
    ASSERT_NE(dataDir, nullptr);
    WorkingFolder here {dataDir};
    // Captures the messages of all the loads below; a single one fails the check after the loop.
    LogCapture log;
    SpriteRegistry registry;
    for (const char* name : {"setpiece", "npcboar", "office", "dean", "gbursti", "fx", "lights", "prefab", "boss",
             "varaha", "borror", "bgs", "critter", "relics", "boar", "sboar", "hildi"}) {
        SCOPED_TRACE(name);
        registry.load(name);
        const AnimationSet& set = registry.getAnimationSet(name);
        const SpriteSheet& sheet = registry.getSheet(name);
        EXPECT_GT(set.animationCount(), 0u);
        for (const auto& [hash, animation] : set.animationNames()) {
            ASSERT_TRUE(set.hasAnimation(hash)) << animation;
            EXPECT_FALSE(set.getFrames(hash).empty()) << animation;
            // An id the sheet lacks gives the empty frame, whose width is 0, so a positive width
            // proves that the entry exists.
            for (const auto& frame : set.getFrames(hash))
                EXPECT_GT(sheet.getFrame(frame.frameId).width, 0) << animation;
        }
    }
    EXPECT_TRUE(log.lines().empty()) << log.joined();

    const auto has = [&](const char* set, const char* animation) {
        return registry.getAnimationSet(set).hasAnimation(hashOf(animation));
    };
    for (const char* animation : {"sit", "sitting", "stand", "standing", "punt", "drop_fred"})
        EXPECT_TRUE(has("dean", animation)) << animation;
    EXPECT_TRUE(has("setpiece", "ruin_bigdoor_opening"));
    EXPECT_TRUE(has("setpiece", "ruin_bigdoor_open"));
    EXPECT_TRUE(has("gbursti", "base_lean"));
    EXPECT_TRUE(has("gbursti", "base_lean_loop"));
    for (const char* animation : {"explosion", "lava_blurp_sml", "lava_blurp_med", "lava_blurp_big", "run_dust"})
        EXPECT_TRUE(has("fx", animation)) << animation;
    for (const char* pack : {"boar", "sboar", "hildi"}) {
        for (const char* animation : {"standing", "run", "side_dig", "down_dig_run", "oh_shit_loop", "item_get_end"})
            EXPECT_TRUE(has(pack, animation)) << pack << " " << animation;
        uint32_t next = 0;
        // The next animation comes back through the out parameter, so the return value is checked
        // as well as the hash.
        EXPECT_TRUE(registry.getAnimationSet(pack).getNextAnimation(hashOf("oh_shit_start"), next)) << pack;
        EXPECT_EQ(next, hashOf("oh_shit_loop"));
    }
    EXPECT_EQ(registry.getAnimationSet("fx").getInfo(hashOf("explosion")).loop, 0) << "effects play once";
}
