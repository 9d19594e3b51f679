/*
 * Checks how the first character of a flag name picks where the flag is kept. A leading '%' sends
 * it to the world passed in, while '$' or no prefix sends it to the save, where no world is
 * needed. The tests go from cutting the prefix alone, to flags in the save, to flags in a world
 * that a GameCore loads and then replaces, and end with a stage flag that has no world at all.
 */
#include "script/NamedFlags.h"
#include "app/GameCore.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "support/FrameClock.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderer.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

TEST(NamedFlags, ScopePrefixIsOnlyTheFirstCharacter)
{
    struct Case
    {
        std::string name;
        bool story;
        std::string stripped;
    };
    const Case cases[] = {
        {"$character", true, "character"},
        {"%drill_goes_boom", false, "drill_goes_boom"},
        {"relic_automap", true, "relic_automap"},
        {"$%odd", true, "%odd"},
        {"%$odd", false, "$odd"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        // The call cuts the prefix from the string it is given, so it works on a copy and leaves
        // the case's own name for the failure message. One character goes at most: "$%odd" becomes
        // "%odd" and still counts as a story flag.
        std::string name = c.name;
        EXPECT_EQ(stripFlagScopePrefix(name), c.story) << c.name;
        EXPECT_EQ(name, c.stripped) << c.name;
    }
}

TEST(NamedFlags, StoryFlagsWithAndWithoutDollarAreTheSameSavedFlag)
{
    // Story flags need no stage.
    setNamedFlag(nullptr, "$story_rocket_crash", 5);
    EXPECT_EQ(getNamedFlag(nullptr, "story_rocket_crash"), 5);
    EXPECT_EQ(saveGame().getFlag("story_rocket_crash"), 5);
    setNamedFlag(nullptr, "mus_ignore_keep", 2);
    EXPECT_EQ(getNamedFlag(nullptr, "$mus_ignore_keep"), 2);
    EXPECT_EQ(incrementNamedFlag(nullptr, "$mus_ignore_keep"), 3);
    // A flag that was never written counts as 0, so one step down gives -1.
    EXPECT_EQ(decrementNamedFlag(nullptr, "never_set"), -1);
    EXPECT_FALSE(hasAutomapRelic());
    setNamedFlag(nullptr, "relic_automap", 1);
    EXPECT_TRUE(hasAutomapRelic());
}

TEST(NamedFlags, StageFlagsLiveInTheirWorldAndVanishWithIt)
{
    FrameClock clock;
    RecordingRenderer renderer;
    GameCore core;
    core.tick(); // Loading: tasks built, title entered
    core.goToStage(nullptr, "w1", false);
    core.tick(); // the stage loads into a fresh world
    World* world = currentWorld();
    ASSERT_NE(world, nullptr);

    EXPECT_EQ(getNamedFlag(world, "%drill_goes_boom"), 0);
    EXPECT_EQ(world->localFlags().count(NameHash("drill_goes_boom").value), 1u)
        << "reading creates the flag under the name without its prefix";
    setNamedFlag(world, "%drill_goes_boom", 3);
    EXPECT_EQ(world->localFlag(NameHash("drill_goes_boom").value), 3);
    EXPECT_EQ(incrementNamedFlag(world, "%drill_goes_boom"), 4);
    EXPECT_EQ(decrementNamedFlag(world, "%fresh"), -1);
    EXPECT_FALSE(saveGame().hasFlag("drill_goes_boom")) << "a stage flag never reaches the save";

    core.goToStage(nullptr, "w2", false);
    core.tick();
    World* next = currentWorld();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(getNamedFlag(next, "%drill_goes_boom"), 0) << "gone with the old world";
}

TEST(NamedFlags, StageFlagsWithoutAWorldReadZeroAndWarn)
{
    LogCapture log;
    EXPECT_EQ(getNamedFlag(nullptr, "%meta_door"), 0);
    setNamedFlag(nullptr, "%meta_door", 4);
    // The 4 written above is dropped and not kept for later, so the flag still reads 0.
    EXPECT_EQ(getNamedFlag(nullptr, "%meta_door"), 0);
    EXPECT_TRUE(log.contains("meta_door"));
}
