// Hint zones: the hint shows while the player stands inside and slides away outside; a set flag
// hides it, inverted it shows only while the flag is set.
#include "objects/kinds/HintZone.h"

#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/ObjectStage.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Checks when a hint zone wants its hint shown, from the player's position and an optional named
// flag, and how its editor rows are laid out. Each case runs a zone in its own stage, first with
// the player inside and then outside.
constexpr ObjectType kHintZone = 24;
} // namespace

TEST(HintZone, ShowsWhileThePlayerIsInsideAsItsFlagAllows)
{
    struct Case
    {
        const char* flag;
        bool invert;
        int flagValue;
        bool shown;
    };
    const Case cases[] = {
        {"", false, 0, true},
        {"%hide_hint", false, 0, true},
        {"%hide_hint", false, 1, false},
        {"%hide_hint", true, 0, false},
        {"%hide_hint", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.invert ? " inverted" : "") + " = " + std::to_string(c.flagValue));
        ObjectStage stage(R"(
            ..........
            ..........
            ##########
        )");
        // The area covers columns 4 and 5 in rows 0 and 1, so column 5 is inside and column 8
        // outside.
        auto zone = stage.make<HintZone>(kHintZone, 4, 0);
        zone->areaWidth = 2;
        zone->areaHeight = 2;
        zone->flagName = c.flag;
        zone->invertFlag = c.invert;
        // An empty name stands for a zone without a flag, so there is nothing to set.
        if (*c.flag)
            setNamedFlag(&stage.world, c.flag, c.flagValue);
        stage.placePlayer(5, 1);
        // Three ticks are enough for visibility to arrive at 1 or -1.
        stage.tick(3);
        EXPECT_EQ(zone->wanted, c.shown ? 1 : 0);
        EXPECT_EQ(zone->visibility, c.shown ? 1 : -1);
        // Out of the zone the hint goes away.
        stage.placePlayer(8, 1);
        stage.tick(3);
        EXPECT_EQ(zone->wanted, 0);
        EXPECT_EQ(zone->visibility, -1);
    }
}

TEST(HintZone, StoresItsFieldsInOrderAndOffersTheButtonsByName)
{
    HintZone zone(0, 0);
    EXPECT_EQ(zone.buttonLeft, HintZone::kNoButton);
    const auto rows = zone.editorProperties();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_STREQ(rows[2].label, "Button (left)");
    // Eighteen buttons and a last entry for none, index 18, which is also the default.
    ASSERT_EQ(rows[2].choices.size(), 19u);
    EXPECT_EQ(rows[2].choices[0].label, "BTN_DPUP");
    EXPECT_EQ(rows[2].choices[18].label, "NOTHING");
    EXPECT_EQ(rows[2].defaultValue, 18);
    EXPECT_STREQ(rows[5].label, "Button Cfg IDX\nDoes nothing for KB");
    EXPECT_EQ(zone.fields().size(), 11u);
}
