#include "objects/RelicDefs.h"

#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The definition files a relic folder may hold: a good one, one that overrides a single member of
// it, a damaged one, one whose root is a list, and one with a name a script line could not carry.
const char* const kValid = R"({
    "automap": {"image": "automap.png", "toggleable": 1, "show hint": 0, "y off": -4},
    "generosity": {"toggleable": true}
})";
const char* const kOverride = R"({"automap": {"y off": 7}})";
const char* const kDamaged = R"({"pigirons": {"toggleable": 1, )";
const char* const kList = R"([{"pigirons": {}}])";
const char* const kBlanks = R"({"give me; SetFlag x": {"toggleable": 1}, "pigirons": {"toggleable": "yes"}})";

class RelicDefs : public ::testing::Test
{
protected:
    ~RelicDefs() override { loadRelicDefsFrom(folder.path() + "/none"); }
    TempFolder folder;
    LogCapture log;
};

TEST_F(RelicDefs, LaterFilesOverrideSingleMembersAndMissingMembersKeepDefaults)
{
    folder.write("a.json", kValid);
    folder.write("b.json", kOverride);
    loadRelicDefsFrom(folder.path());

    const RelicDef& automap = relicDef(NameHash("automap").value);
    EXPECT_EQ(automap.toggleable, 1);
    EXPECT_EQ(automap.showHint, 0);
    EXPECT_EQ(automap.yOff, 7); // b.json's, read after a.json
    const RelicDef& generosity = relicDef(NameHash("generosity").value);
    EXPECT_EQ(generosity.toggleable, 1);
    EXPECT_EQ(generosity.showHint, 1); // not given: the hint shows
    EXPECT_EQ(relicNames().size(), 2U);
    EXPECT_EQ(relicNames().at(NameHash("automap").value), "automap");

    // A relic nothing defined gets the defaults and is not named.
    EXPECT_EQ(relicDef(NameHash("nothing").value), RelicDef {});
    EXPECT_EQ(relicNames().size(), 2U);

    // A reload starts over.
    loadRelicDefsFrom(folder.path() + "/none");
    EXPECT_TRUE(relicNames().empty());
    EXPECT_EQ(relicDef(NameHash("automap").value), RelicDef {});
}

TEST_F(RelicDefs, BadFilesAndNamesAreSkippedWithAWarningAndTheRestLoads)
{
    folder.write("a.json", kValid);
    folder.write("c.json", kDamaged);
    folder.write("d.json", kList);
    folder.write("e.json", kBlanks);
    loadRelicDefsFrom(folder.path());

    EXPECT_EQ(relicNames().size(), 3U); // automap, generosity, pigirons
    EXPECT_FALSE(relicNames().contains(NameHash("give me; SetFlag x").value));
    EXPECT_TRUE(log.contains("c.json: not a JSON array or object"));
    EXPECT_TRUE(log.contains("d.json: not a JSON object; its relics are skipped"));
    EXPECT_TRUE(log.contains("relic \"give me; SetFlag x\" is not a plain name; it is skipped"));
    // A member of the wrong type is passed over; the relic keeps the default.
    EXPECT_TRUE(log.contains("relic \"pigirons\": \"toggleable\" is not a number"));
    EXPECT_EQ(relicDef(NameHash("pigirons").value).toggleable, 0);
    EXPECT_EQ(relicDef(NameHash("automap").value).toggleable, 1);
}

TEST(RelicNames, PlainNamesOnly)
{
    for (const char* good : {"automap", "pig_irons", "a-b.c", "X9"})
        EXPECT_TRUE(isPlainRelicName(good)) << good;
    for (const char* bad : {"", "two words", "a\tb", "x\nSetFlag y 1", "../x", "a/b", "quote\"d", "a,b"})
        EXPECT_FALSE(isPlainRelicName(bad)) << bad;
    EXPECT_TRUE(isPlainRelicName(std::string(kMaxRelicNameLength, 'a')));
    EXPECT_FALSE(isPlainRelicName(std::string(kMaxRelicNameLength + 1, 'a')));
    EXPECT_EQ(relicFlagName("automap"), "relic_automap");
}

} // namespace
