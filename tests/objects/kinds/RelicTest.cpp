/*
 * Drives a relic pickup on a small stage and checks what taking it leaves behind: a named flag, a
 * found bit in the level record and a gift script handed to the world. The fixture points the
 * shared save game at a fake host, loads three relic definitions from a temporary folder and
 * stands the player on the cell where relics are placed. Tests put a relic there by hand, call
 * interact() and read the results back from the save, the stage and the running sequences. The
 * save game and the definitions outlive a test, so each fixture sets them up and undoes them.
 */
#include "objects/kinds/Relic.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "core/Serializable.h"
#include "objects/RelicDefs.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/SaveGameFakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr ObjectType kRelicKind = 21;

const char* const kMap = R"(
    ......
    ......
    ######
)";

// The gift command's fields as a program reads them back: the name, then whether it starts on.
struct GiftFields : Serializable
{
    std::string name;
    bool on = false;
    SerialFieldList fields() override { return {makeStringField(name), makeBoolField(on)}; }
};

class Relics : public ::testing::Test
{
protected:
    Relics()
    {
        saveGame().setHost(&host);
        saveGame().reset();
        defs.write("relics.json", R"({"zeta": {}, "automap": {"toggleable": 1}, "Beta": {}})");
        loadRelicDefsFrom(defs.path());
        stage.placePlayer(2, 1);
    }
    // The body runs before the members are destroyed, so the save game lets go of the host while
    // it still exists. The reset comes first, while the host is still set.
    ~Relics() override
    {
        loadRelicDefsFrom(defs.path() + "/none");
        saveGame().reset();
        saveGame().setHost(nullptr);
    }

    // Follows validation, insertion, reset and visuals in that order. A relic whose flag is
    // already set removes itself in reset(), so the returned object may already be gone from play;
    // callers check isRemoved().
    std::shared_ptr<Relic> place(const std::string& name, int32_t index = 0, bool enabled = false)
    {
        auto relic = std::make_shared<Relic>(2, 1);
        relic->relicId = name;
        relic->indexNo = index;
        relic->startsEnabled = enabled;
        EXPECT_TRUE(relic->isValidOnLoad());
        stage.insert(kRelicKind, relic);
        relic->reset();
        relic->buildVisuals();
        return relic;
    }

    // The gift scripts the relics handed to the world, in order.
    std::vector<std::shared_ptr<CutsceneController>> gifts() const
    {
        // Other kinds of running sequence are skipped by the cast. Scripts from earlier relics can
        // still be in the list, so callers compare against a count taken beforehand.
        std::vector<std::shared_ptr<CutsceneController>> out;
        for (const auto& sequence : stage.world.runningSequences())
            if (auto gift = std::dynamic_pointer_cast<CutsceneController>(sequence))
                out.push_back(gift);
        return out;
    }

    SaveGameFakeHost host;
    TempFolder defs;
    ObjectStage stage {kMap};
};

TEST_F(Relics, FieldsAndTheEditorsSortedRelicList)
{
    Relic relic(3, 4);
    relic.relicId = "automap";
    relic.indexNo = 5;
    relic.startsEnabled = true;
    Bytes blob;
    serializeFields(blob, relic);
    Relic copy(0, 0);
    deserializeFields(copy, blob);
    EXPECT_EQ(copy.relicId, "automap");
    EXPECT_EQ(copy.indexNo, 5);
    EXPECT_TRUE(copy.startsEnabled);

    const auto rows = relic.editorProperties();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_STREQ(rows[0].label, "Relic");
    ASSERT_EQ(rows[0].choices.size(), 3U);
    EXPECT_EQ(rows[0].choices[0].label, "Beta"); // bytewise: capitals first
    EXPECT_EQ(rows[0].choices[1].label, "automap");
    EXPECT_EQ(rows[0].choices[1].value, int32_t(NameHash("automap").value));
    EXPECT_EQ(rows[0].choices[2].label, "zeta");
    EXPECT_STREQ(rows[1].label, "Relic starts enabled?");
    EXPECT_STREQ(rows[2].label, "Index No");
    // Index 15 is the last that fits: its found bit is 16 + 15 = 31, the top bit of a 32-bit
    // field.
    EXPECT_EQ(rows[2].max, 15);
}

TEST_F(Relics, ANameThatIsNotPlainIsRefusedAtLoad)
{
    LogCapture log;
    for (const char* bad : {"", "automap true", "x\nSetFlag relic_automap 2"}) {
        Relic relic(1, 1);
        relic.relicId = bad;
        EXPECT_FALSE(relic.isValidOnLoad()) << bad;
    }
    EXPECT_TRUE(log.contains("is not a plain relic name; the relic is left out"));
    Relic good(1, 1);
    good.relicId = "automap";
    EXPECT_TRUE(good.isValidOnLoad());
}

TEST_F(Relics, GivenOnceWithTheGiftMadeFromValuesAndKeptInTheSave)
{
    struct Case
    {
        bool enabled;
        int32_t index;
        int32_t flag;
        int32_t foundBits;
    };
    // The flag becomes 1 for a relic that starts off and 2 for one that starts on. The found bit
    // is 16 + index, so index 3 gives bit 19 and index 0 gives bit 16; index 16 would need bit 32
    // and records nothing, yet the relic is still given.
    for (const Case& c : {Case {false, 3, 1, 1 << 19}, Case {true, 0, 2, 1 << 16}, Case {false, 16, 1, 0}}) {
        SCOPED_TRACE(c.index);
        // Clears the flag left by the previous case, which would otherwise make the new relic
        // remove itself on placement.
        saveGame().reset();
        const size_t before = gifts().size();
        auto relic = place("automap", c.index, c.enabled);
        EXPECT_FALSE(relic->isRemoved());

        relic->interact();
        EXPECT_TRUE(relic->taken);
        EXPECT_EQ(getNamedFlag(&stage.world, "relic_automap"), c.flag);
        EXPECT_EQ(saveGame().currentLevelRecord().foundBits, c.foundBits);
        auto given = gifts();
        ASSERT_EQ(given.size(), before + 1);
        ASSERT_EQ(given.back()->scriptEntries().size(), 1U);
        const ScriptEntry& entry = given.back()->scriptEntries()[0];
        EXPECT_EQ(entry.commandHash, NameHash("GiveRelic").value);
        GiftFields gift;
        deserializeFields(gift, entry.fieldBytes);
        EXPECT_EQ(gift.name, "automap");
        EXPECT_EQ(gift.on, c.enabled);

        // A second press before the stage resets gives nothing again (the inventory may have
        // switched the relic meanwhile; that stays).
        setNamedFlag(&stage.world, "relic_automap", 1);
        // The case that starts enabled is the telling one: its flag went from 2 to 1 just above,
        // and giving again would put it back to 2.
        relic->interact();
        EXPECT_EQ(gifts().size(), before + 1);
        EXPECT_EQ(getNamedFlag(&stage.world, "relic_automap"), 1);

        // The save keeps the relic, and a relic owned is gone at the next reset.
        Bytes image;
        (void)saveGame().writeToBuffer(image);
        // Wiping the flag to 0 first shows that the values checked after readFrom() come from the
        // saved image.
        saveGame().reset();
        EXPECT_EQ(getNamedFlag(&stage.world, "relic_automap"), 0);
        ASSERT_TRUE(saveGame().readFrom(image));
        EXPECT_EQ(getNamedFlag(&stage.world, "relic_automap"), 1);
        EXPECT_EQ(saveGame().currentLevelRecord().foundBits, c.foundBits);
        auto again = place("automap", c.index, c.enabled);
        EXPECT_TRUE(again->isRemoved());
    }
}

TEST_F(Relics, TheHintShowsOnTheRelicsCellUntilItIsTaken)
{
    auto relic = place("automap");
    stage.tick();
    EXPECT_EQ(relic->hint.wanted, 1);
    stage.placePlayer(4, 1);
    stage.tick();
    EXPECT_EQ(relic->hint.wanted, 0);
    stage.placePlayer(2, 1);
    // The player is back on the relic's cell, where the hint showed before, so its absence after
    // the next tick comes from the relic being taken.
    relic->interact();
    stage.tick();
    EXPECT_EQ(relic->hint.wanted, 0);
}

} // namespace
