/*
 * Checks how the miner turns device buttons into control records, and how its state answers to
 * scripts, placement, animation requests, healing and abilities. The control tests latch button
 * masks into a fake device, tick by tick, then call readControls or update, so a press is the
 * difference between the two latest masks. Where input or recall matters the miner is the player
 * of a World, because recall depends on that world's checkpoints; other tests build a bare Miner.
 * placeAt clears the active flag, so tests that need a full update set it after placing, as an
 * inactive miner only counts ticks.
 */
#include "characters/Miner.h"

#include "app/GameCore.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "support/GameplayFakeDevice.h"
#include "support/NameHashOf.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

uint32_t maskOf(std::initializer_list<ControlButton> buttons)
{
    uint32_t mask = 0;
    for (ControlButton button : buttons)
        mask |= controlButtonBit(button);
    return mask;
}

// A world holding the miner under test (its player), for the controls' checkpoint questions.
struct HoldingWorld
{
    World world;
    // Returns the world's own player after placeAt, which leaves it inactive: readControls works
    // at once, but a full update needs active set first.
    Miner& miner(int col, int row)
    {
        world.player().placeAt(col, row);
        return world.player();
    }
};

// Gives failures a readable form. calm and freeze are not in the text, so equal texts do not mean
// equal records.
std::string describe(const MinerControls& c)
{
    return "dir " + std::to_string(c.direction) + " look " + std::to_string(c.lookX) + "," + std::to_string(c.lookY)
        + " climb " + std::to_string(c.climb) + " ability " + std::to_string(c.abilityHeld) + " hover "
        + std::to_string(c.hover) + " recall " + std::to_string(c.recall) + " lookMode " + std::to_string(c.lookMode)
        + " stomp " + std::to_string(c.stomp);
}

} // namespace

TEST(MinerControlsTest, DeviceMasksBecomeControlRecords)
{
    struct Case
    {
        const char* name;
        int slot; // 1 keyboard, 2 pad
        uint32_t before; // the mask of the tick before
        uint32_t now;
        bool checkpoint;
        MinerControls expected;
    };
    const uint32_t right = maskOf({BTN_DPRIGHT});
    // Directions are 1 right, 2 left, 3 down and 4 up. Down with right shows the devices'
    // different order: slot 1 gives 3 and slot 2 gives 1. Fields that an expected record does not
    // name are zero, so the recall case with a checkpoint also claims that right and stomp, both
    // pressed, leave no trace.
    const Case cases[] = {
        {"camera and direction: only the look values", 1, 0, maskOf({BTN_RSUP, BTN_DPRIGHT, BTN_FCLEFT}), false,
            {.lookY = -1, .lookMode = 1}},
        {"camera left and down", 2, 0, maskOf({BTN_RSDOWN, BTN_RSLEFT}), false,
            {.lookX = -1, .lookY = 1, .lookMode = 1}},
        {"camera up wins over down", 1, 0, maskOf({BTN_RSUP, BTN_RSDOWN, BTN_RSRIGHT}), false,
            {.lookX = 1, .lookY = -1, .lookMode = 1}},
        {"keyboard: down wins over right", 1, 0, maskOf({BTN_DPDOWN, BTN_DPRIGHT}), false, {.direction = 3}},
        {"pad: right wins over down", 2, 0, maskOf({BTN_DPDOWN, BTN_DPRIGHT}), false, {.direction = 1}},
        {"up and left climbs", 1, 0, maskOf({BTN_DPUP, BTN_DPLEFT}), false, {.direction = 2, .climb = 1}},
        {"pad up and right climbs", 2, 0, maskOf({BTN_DPUP, BTN_DPRIGHT}), false, {.direction = 1, .climb = 1}},
        {"up alone", 1, 0, maskOf({BTN_DPUP}), false, {.direction = 4}},
        {"pad up alone", 2, 0, maskOf({BTN_DPUP}), false, {.direction = 4}},
        {"pad left and right: right", 2, 0, maskOf({BTN_DPLEFT, BTN_DPRIGHT}), false, {.direction = 1}},
        {"stomp is a press", 1, 0, maskOf({BTN_FCLEFT}), false, {.stomp = 1}},
        {"a held stomp is not", 1, maskOf({BTN_FCLEFT}), maskOf({BTN_FCLEFT}), false, {}},
        {"ability is held", 1, maskOf({BTN_FCRIGHT}), maskOf({BTN_FCRIGHT}), false, {.abilityHeld = 1}},
        {"recall without checkpoint reads the rest", 1, 0, maskOf({BTN_FCUP, BTN_DPRIGHT}), false, {.direction = 1}},
        {"recall with checkpoint ends the record", 1, 0, maskOf({BTN_FCUP, BTN_DPRIGHT, BTN_FCLEFT}), true,
            {.recall = 1}},
        {"recall held from before the stage never latched", 1, maskOf({BTN_FCUP}), maskOf({BTN_FCUP}) | right, true,
            {.direction = 1}},
        {"hover outside developer mode", 2, 0, maskOf({BTN_LTRIG2}), false, {}},
        {"nothing", 2, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        // A new world per case, so no checkpoint or latched recall carries over.
        HoldingWorld home;
        if (c.checkpoint)
            (void)home.world.checkpoints().recordSave();
        GameplayFakeDevice device(c.slot);
        // Both masks are latched before the miner reads anything. A recall button already down in
        // the first one is therefore held, not pressed, when the miner first looks, and it never
        // latches.
        device.latch(c.before, 1);
        device.latch(c.now, 2);
        Miner& miner = home.miner(4, 4);
        MinerControls out;
        out.freeze = 1; // the record starts from zero
        miner.readControls(out);
        EXPECT_EQ(describe(out), describe(c.expected)) << c.name;
        // Compares the fields that the text leaves out, among them the freeze set above.
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(MinerControlsTest, RecallLatchesOnThePressAndHoldsWhileTheButtonStaysDown)
{
    HoldingWorld home;
    (void)home.world.checkpoints().recordSave();
    GameplayFakeDevice device(1);
    Miner& miner = home.miner(2, 2);
    MinerControls out;
    const uint32_t recall = maskOf({BTN_FCUP});
    // One press held for three ticks, a release, then a second press: recall follows the button
    // here because each hold began with a press the miner saw.
    const uint32_t sequence[] = {recall, recall, recall, 0, recall};
    const uint8_t expected[] = {1, 1, 1, 0, 1};
    for (int tick = 0; tick < 5; ++tick) {
        device.latch(sequence[tick], tick + 1);
        miner.readControls(out);
        EXPECT_EQ(out.recall, expected[tick]) << "tick " << tick;
    }

    // The button was pressed on tick 5 and is still down on tick 6, so switching checkpoints off
    // has to drop a latch that is already set.
    home.world.checkpoints().setEnabled(false);
    device.latch(recall, 6);
    miner.readControls(out);
    EXPECT_EQ(out.recall, 0) << "checkpoints switched off";
    EXPECT_EQ(miner.recallLatch, 0);
}

TEST(MinerControlsTest, UseButtonCountsTicksHeldSinceThePress)
{
    HoldingWorld home;
    GameplayFakeDevice device(2);
    Miner& miner = home.miner(2, 2);
    miner.active = 1;
    const uint32_t use = maskOf({BTN_FCDOWN});
    const uint32_t sequence[] = {use, use, use, 0, use};
    const int held[] = {0, 1, 2, 2, 0}; // the count is dropped a tick after the release
    const bool pressed[] = {true, false, false, false, true};
    for (int tick = 0; tick < 5; ++tick) {
        device.latch(sequence[tick], tick + 1);
        miner.update();
        EXPECT_EQ(miner.interactHeldTicks, held[tick]) << tick;
        // On the fourth tick the count still reads 2 with the button up, so the count alone does
        // not tell whether the button is down.
        EXPECT_EQ(miner.wantsToInteract(), sequence[tick] != 0) << tick;
        EXPECT_EQ(miner.interactPressed(), pressed[tick]) << tick;
    }
}

TEST(MinerControlsTest, DeveloperHoverAndItsVisibilityToggle)
{
    GameCore core;
    // Hover is read only in developer mode; without it the same button leaves the record empty, as
    // the table above shows.
    core.setDeveloperMode(true);
    HoldingWorld home;
    GameplayFakeDevice device(2);
    Miner& miner = home.miner(2, 2);
    MinerControls out;
    device.latch(maskOf({BTN_LTRIG2, BTN_FCLEFT}), 1);
    miner.readControls(out);
    EXPECT_EQ(out.hover, 1);
    EXPECT_EQ(miner.visible, 0) << "a stomp press while hovering hides the miner";
    device.latch(maskOf({BTN_LTRIG2, BTN_FCLEFT}), 2);
    miner.readControls(out);
    EXPECT_EQ(miner.visible, 0) << "a held stomp is no press";
    // No read happens between these two latches, yet the second still counts as a press: the edge
    // is taken between latched masks, not between reads.
    device.latch(maskOf({BTN_LTRIG2}), 3);
    device.latch(maskOf({BTN_LTRIG2, BTN_FCLEFT}), 4);
    miner.readControls(out);
    EXPECT_EQ(miner.visible, 1);
}

TEST(MinerTest, ScriptedRecordsAreTakenOnceAndTheLockKeepsTheDeviceOut)
{
    HoldingWorld home;
    // The empty map lets the miner fall, which the dive below depends on.
    home.world.tiles().resize(8, 8);
    GameplayFakeDevice device(1);
    Miner& miner = home.world.player();
    miner.placeAt(3, 3);
    miner.active = 1;
    EXPECT_TRUE(miner.isPlayerControlled());

    // forceButton(0) still takes the tick: the device's stomp press is not read.
    miner.forceButton(0);
    device.latch(maskOf({BTN_FCLEFT}), 1);
    miner.update();
    EXPECT_EQ(miner.diving, 0) << "the press never reached the miner";
    EXPECT_EQ(miner.scriptedUsed, 1);
    EXPECT_EQ(miner.scriptedPending, 0);
    EXPECT_FALSE(miner.isPlayerControlled());

    // The next tick reads the device again.
    device.latch(0, 2);
    device.latch(maskOf({BTN_FCLEFT}), 3);
    miner.update();
    EXPECT_EQ(miner.diving, 1) << "a stomp press while falling dives";
    EXPECT_TRUE(miner.isPlayerControlled());

    // The argument false adds a lock and true takes one away, so two locks and one release leave
    // 1, which still keeps the player out.
    miner.adjustScriptLock(false);
    miner.adjustScriptLock(false);
    miner.adjustScriptLock(true);
    EXPECT_EQ(miner.scriptLock, 1);
    EXPECT_FALSE(miner.isPlayerControlled());
    miner.adjustScriptLock(true);
    miner.adjustScriptLock(true);
    EXPECT_EQ(miner.scriptLock, 0) << "never below 0";

    MinerControls walk;
    walk.direction = 1;
    miner.forceControls(walk);
    EXPECT_EQ(miner.scriptedControls, walk);
    // A record is still waiting here; the new one replaces it, so the walk's direction is gone.
    miner.forceButton(1);
    EXPECT_EQ(miner.scriptedControls.direction, 0) << "forceButton clears the record";
    EXPECT_EQ(miner.scriptedControls.freeze, 1);

    // From its parts: flag bytes 12 to 19 in order, the first of each word lowest.
    miner.scriptedPending = 0;
    // 0x04030201 gives climb 1, abilityHeld 2, hover 3 and recall 4, and 0x08070605 gives calm 5,
    // freeze 6, lookMode 7 and stomp 8.
    miner.forceControls(2, -1, 1, 0x04030201u, 0x08070605u);
    MinerControls parts;
    parts.direction = 2;
    parts.lookX = -1;
    parts.lookY = 1;
    parts.climb = 1;
    parts.abilityHeld = 2;
    parts.hover = 3;
    parts.recall = 4;
    parts.calm = 5;
    parts.freeze = 6;
    parts.lookMode = 7;
    parts.stomp = 8;
    EXPECT_EQ(miner.scriptedControls, parts);
    EXPECT_EQ(miner.scriptedPending, 1);
}

// Setting the column or row moves the queued cells by the same difference. From (3,4) to (7,2) is
// +4 and -2, so the steps (4,4) and (4,3) become (8,2) and (8,1). occupiesCell answers for queued
// cells as well as the miner's own.
TEST(MinerTest, ColumnAndRowMovesShiftQueuedSteps)
{
    Miner miner(3, 4);
    miner.queueStep({4, 4});
    miner.queueStep({4, 3});
    miner.setCol(7);
    miner.setRow(2);
    EXPECT_TRUE(miner.occupiesCell(7, 2));
    EXPECT_TRUE(miner.occupiesCell(8, 2));
    EXPECT_TRUE(miner.occupiesCell(8, 1));
    EXPECT_FALSE(miner.occupiesCell(4, 4));
    EXPECT_FALSE(miner.occupiesCell(3, 4));
    EXPECT_TRUE(miner.hasQueuedSteps());
}

TEST(MinerTest, PlaceAtResetsTheStateButKeepsTheScriptedRecord)
{
    // State is disturbed first, so that a field which placeAt misses still shows its old value.
    Miner miner(1, 1);
    miner.queueStep({2, 1});
    miner.combo = 9;
    miner.comboHold = 4;
    miner.lastDigType = 3;
    miner.stompPending = miner.diving = miner.airborne = 1;
    miner.recallTicks = 4;
    miner.scriptLock = 2;
    miner.active = 1;
    miner.visible = 0;
    miner.calm = 1;
    miner.alpha = 10;
    miner.tint = 0x80ffffff;
    miner.health = 3;
    miner.relicEffectsOff = 1;
    miner.setFacing(TileDir::Left);
    miner.pushing = 1;
    miner.pushTicks = 2;
    MinerControls walk;
    walk.direction = 2;
    miner.forceControls(walk);
    miner.playAnimation(false, hashOf("run"));

    miner.placeAt(6, 7);
    EXPECT_EQ(miner.col(), 6);
    EXPECT_EQ(miner.row(), 7);
    EXPECT_EQ(miner.prevCol(), 6);
    EXPECT_EQ(miner.prevRow(), 7);
    EXPECT_FALSE(miner.hasQueuedSteps());
    EXPECT_EQ(miner.combo + miner.comboHold + miner.lastDigType, 0);
    EXPECT_EQ(miner.stompPending + miner.diving + miner.airborne + miner.recallTicks, 0);
    EXPECT_EQ(miner.scriptLock, 0);
    EXPECT_EQ(miner.active, 0);
    EXPECT_EQ(miner.visible, 1);
    EXPECT_EQ(miner.calm, 0);
    EXPECT_EQ(miner.alpha, 255);
    EXPECT_EQ(miner.tint, 0xffffffffu);
    EXPECT_EQ(miner.health, Miner::kStartHealth);
    EXPECT_EQ(miner.relicEffectsOff, 0);
    EXPECT_EQ(miner.facing(), TileDir::Right);
    EXPECT_EQ(miner.scriptedPending, 0);
    EXPECT_EQ(miner.scriptedControls, walk) << "the record's contents stay";
    EXPECT_EQ(miner.pushTicks, 2) << "left to the next tick's reset";
    EXPECT_EQ(miner.requestedAnimation(), hashOf("standing"));
    // The sprite has to change as well; an unforced request for "standing" could leave the old
    // animation playing.
    EXPECT_EQ(miner.currentAnimation(), hashOf("standing"));
    EXPECT_EQ(miner.ticksSinceRequest(), 0);
}

TEST(MinerTest, AnInactiveMinerOnlyCounts)
{
    HoldingWorld home;
    home.world.tiles().resize(4, 4);
    Miner& miner = home.miner(1, 1);
    miner.forceButton(0);
    miner.update();
    miner.update();
    EXPECT_EQ(miner.ticksSinceRequest(), 2);
    EXPECT_EQ(miner.ticksSinceStart(), 2);
    EXPECT_EQ(miner.row(), 1) << "no gravity before the world sets it active";
    EXPECT_EQ(miner.scriptedPending, 1) << "the scripted record waits";
}

TEST(MinerTest, CharacterFlagChoosesTheSheetByZeroOrNonZero)
{
    struct Case
    {
        int32_t character;
        const char* sheet;
    };
    for (const Case c : {Case {0, "boar"}, Case {1, "hildi"}, Case {2, "hildi"}, Case {-1, "hildi"}}) {
        saveGame().setFlag("character", c.character);
        EXPECT_EQ(Miner(0, 0).sheetName(), c.sheet) << c.character;
    }
    // The save game is shared by the whole process, so the flag goes back to 0. A sheet name
    // passed to the constructor wins over the flag.
    saveGame().setFlag("character", 0);
    EXPECT_EQ(Miner(0, 0, "sboar").sheetName(), "sboar");
}

TEST(MinerTest, PlayAnimationRestartsTheSpriteExceptForUnforcedIdleRequests)
{
    struct Case
    {
        const char* first;
        const char* then;
        bool force;
        const char* sprite; // the animation the sprite plays afterwards
        int sinceRequest;
    };
    // Without force, idle names such as "standing" change the request and let the sprite finish
    // what it plays, and repeating the current name is ignored, so its count stays at 3. Force
    // restarts the sprite and the count.
    const Case cases[] = {
        {"land", "standing", false, "land", 0},
        {"land", "run", false, "run", 0},
        {"land", "frolic", false, "land", 0},
        {"land", "breathe_stand", false, "land", 0},
        {"land", "standing", true, "standing", 0},
        {"run", "run", false, "run", 3},
        {"run", "run", true, "run", 0},
    };
    for (const Case& c : cases) {
        Miner miner(0, 0);
        miner.playAnimation(false, hashOf(c.first));
        for (int i = 0; i < 3; ++i)
            miner.update(); // inactive: counts only
        miner.playAnimation(c.force, hashOf(c.then));
        EXPECT_EQ(miner.requestedAnimation(), hashOf(c.then)) << c.first << " " << c.then;
        EXPECT_EQ(miner.currentAnimation(), hashOf(c.sprite)) << c.first << " " << c.then;
        EXPECT_EQ(miner.ticksSinceRequest(), c.sinceRequest) << c.first << " " << c.then;
    }
}

TEST(MinerTest, HealStopsAtMaxHealthAndAbilitiesAreTheNullOne)
{
    Miner miner(0, 0);
    miner.health = 5;
    miner.heal(4);
    EXPECT_EQ(miner.health, 9);
    miner.heal(200);
    EXPECT_EQ(miner.health, miner.maxHealth);
    // With no ability set there is still an ability object to read, named "null ability", and
    // clearing goes back to it.
    EXPECT_EQ(miner.currentAbility().nameHash, hashOf("null ability"));
    miner.setAbility(hashOf("basic bomb"));
    EXPECT_EQ(miner.currentAbility().nameHash, hashOf("basic bomb"));
    miner.clearAbility();
    EXPECT_EQ(miner.currentAbility().nameHash, hashOf("null ability"));
}
