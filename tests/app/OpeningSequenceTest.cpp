// The opening scene on the demo stage "op_opening", played through the real game controller with
// scripted pad input: the title card waits for the use button, the character panel swaps the hero
// behind a fade and the use button fixes "$character", the hero wakes and walks, grows curious,
// lights the fuses of the landmine strip by stepping onto it, and falls through the blown ground
// into "op_falling_free".
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "effects/ScreenFadeManger.h"
#include "support/DemoStagePlay.h"

namespace {

// The demo stage's markers.
constexpr int kFredCol = 5, kHildiCol = 34, kStartRow = 6;
constexpr int kStripCol = 12, kStripWidth = 16;

class OpeningSequence : public DemoStagePlay
{
protected:
    int32_t hero() const { return flag("$character"); }
    int heroStart() const { return hero() != 0 ? kHildiCol : kFredCol; }
    int towardStrip() const { return hero() != 0 ? BTN_DPLEFT : BTN_DPRIGHT; }

    // From the title card to the choice: the use button once the card has been up 10 ticks, then
    // the 11 ticks of the card leaving and the panel's first 5.
    void leaveTitle()
    {
        runTicks(11);
        press(BTN_FCDOWN);
        runTicks(16);
    }
    // From the start to the awake hero `wanted`: the card left, the hero swapped when the other
    // one was drawn, the choice fixed.
    void chooseHero(int32_t wanted)
    {
        start("op_opening");
        ASSERT_EQ(stage(), "op_opening");
        leaveTitle();
        if (hero() != wanted) {
            press(BTN_DPRIGHT);
            runTicks(6);
        }
        ASSERT_EQ(hero(), wanted);
        press(BTN_FCDOWN);
        runTicks(6);
    }
};

} // namespace

TEST_F(OpeningSequence, TitleCardWaitsThenEachSwapChangesTheHeroAndUseFixesIt)
{
    gameSrand(7);
    start("op_opening");
    ASSERT_EQ(stage(), "op_opening");
    ASSERT_EQ(world().runningSequences().size(), 1u);
    const int32_t first = hero();
    EXPECT_EQ(world().player().col(), heroStart());
    EXPECT_EQ(world().player().row(), kStartRow);
    EXPECT_FALSE(core->isHudVisible()) << "no HUD during the opening";

    // Too early for the card, and the panel is not up yet: nothing swaps.
    press(BTN_FCDOWN);
    press(BTN_DPRIGHT);
    runTicks(4);
    EXPECT_EQ(hero(), first);
    EXPECT_EQ(world().player().col(), heroStart());

    leaveTitle();
    // Three swaps: each takes its three ticks behind the fade and places the other hero.
    for (int swap = 1; swap <= 3; ++swap) {
        press(BTN_DPRIGHT);
        runTicks(3);
        EXPECT_EQ(hero(), swap % 2 ? 1 - first : first) << "swap " << swap;
        EXPECT_EQ(world().player().col(), heroStart()) << "swap " << swap;
        runTicks(3);
    }
    const int32_t chosen = hero();
    press(BTN_FCDOWN);
    runTicks(6);
    // Chosen: a press now wakes the hero instead of swapping.
    press(BTN_DPRIGHT);
    runTicks(2);
    EXPECT_EQ(hero(), chosen);
    EXPECT_EQ(saveGame().getFlag("character"), chosen) << "\"$character\" is the saved story flag";
}

TEST_F(OpeningSequence, EitherHeroWalksOntoTheMinesAndFallsIntoTheNextStage)
{
    for (const int32_t wanted : {0, 1}) {
        SCOPED_TRACE(wanted ? "second hero" : "first hero");
        ASSERT_NO_FATAL_FAILURE(chooseHero(wanted));

        // Awake: a press sits the hero up, holding a direction walks.
        press(towardStrip());
        pad.device.nextMask = controlButtonBit(towardStrip());
        for (int tick = 0; tick < 40 && flag("%curious") == 0; ++tick)
            runTicks(1);
        ASSERT_EQ(flag("%curious"), 1);
        // The step under way ends; then the hero stands looking about, the direction still held.
        runTicks(3);
        const int curiousCol = world().player().col();
        runTicks(8);
        EXPECT_EQ(world().player().col(), curiousCol) << "the curious hero stands still";

        for (int tick = 0; tick < 40 && flag("%ignite") == 0; ++tick)
            runTicks(1);
        pad.device.nextMask = 0;
        ASSERT_EQ(flag("%ignite"), 1);
        const int onStrip = world().player().col();
        EXPECT_TRUE(onStrip >= kStripCol && onStrip < kStripCol + kStripWidth) << onStrip;
        EXPECT_EQ(world().player().calm, 1);
        runTicks(2);
        EXPECT_TRUE(called("playMusic", "cheerful"));

        // The strip goes off from the hero's end; the hero falls through and the stage changes.
        for (int tick = 0; tick < 200 && stage() == "op_opening"; ++tick)
            runTicks(1);
        EXPECT_TRUE(called("playSound", "landmine"));
        ASSERT_EQ(stage(), "op_falling_free");
        EXPECT_EQ(saveGame().header().resumeStage, "op_falling_free");
        EXPECT_EQ(saveGame().header().fromStage, "op_opening");
        EXPECT_EQ(saveGame().getFlag("character"), wanted);
        (void)gameplayInput().stopRecording();
        core.reset();
    }
}

// A hero who never lets go of the direction walks off the far end of the strip to the wall: the
// ground there is blown away too, so the hero falls and the scene moves on without a step back.
TEST_F(OpeningSequence, AHeroHoldingTheDirectionPastTheStripStillFalls)
{
    for (const int32_t wanted : {0, 1}) {
        SCOPED_TRACE(wanted ? "second hero" : "first hero");
        ASSERT_NO_FATAL_FAILURE(chooseHero(wanted));
        press(towardStrip());
        pad.device.nextMask = controlButtonBit(towardStrip());
        const int farWall = hero() != 0 ? 1 : world().tiles().width() - 2;
        bool reachedTheWall = false;
        for (int tick = 0; tick < 400 && stage() == "op_opening"; ++tick) {
            runTicks(1);
            if (stage() == "op_opening" && world().player().col() == farWall)
                reachedTheWall = true;
        }
        pad.device.nextMask = 0;
        EXPECT_TRUE(reachedTheWall) << "the hero walked past the strip to the far wall";
        ASSERT_EQ(stage(), "op_falling_free") << "the ground at the far wall went too";
        (void)gameplayInput().stopRecording();
        core.reset();
    }
}
