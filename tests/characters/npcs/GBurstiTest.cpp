// The seated boar on a small stage with the demo "gbursti" sheet: the poses scripts ask for, the
// talk zone and its hint (switched off by the desk), the talking animation of each pose, the
// speech anchor by pose, and the blob.
#include "characters/npcs/GBursti.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/DemoSheet.h"
#include "support/GameplayFakeDevice.h"
#include "support/NameHashOf.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScratchStage.h"
#include "support/ScriptRun.h"
#include "support/StageFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GBurstiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("gbursti"); }
    void SetUp() override
    {
        boar = stage.make<GBursti>(ObjectTypeRegistry::instance().typeByName("gbursti"), 3, 1);
        ASSERT_NE(boar, nullptr);
        boar->buildVisuals();
        boar->reset();
        stage.placePlayer(10, 1);
    }

    StageFolder folder;
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {R"(
        ............
        ............
        ############
        ############
    )"};
    std::shared_ptr<GBursti> boar;
};

TEST_F(GBurstiTest, PosesSetTheLayersShadowOffsetAndLean)
{
    struct Case
    {
        const char* action;
        const char* body; // the body's idle afterwards
        const char* blink;
        const char* gesture;
        const char* spare; // null: untouched
        int32_t offsetY;
        bool leaning;
        bool coinFlip;
    };
    // In script order: each pose starts from what the one before left.
    const Case cases[] = {
        {"coinflip", "base_nochair", "nochair_blink", "nochair_cflip", "default", -2, false, true},
        {"default", "base_chair", "chair_blink", "chair_idle", "default", -2, false, true},
        {"leanin", "base_lean_loop", "default", "default", "default", -2, true, true},
        {"cigar_up", "base_chair", "chair_blink", "chair_cig_up", "default", -2, false, true},
        {"leanin", "base_lean_loop", "default", "default", "default", -2, true, true},
        {"leanout", "base_lean_loop", "default", "default", "default", -2, false, true},
        {"cigar_down", "base_chair", "chair_blink", "chair_cig_down", "default", -2, false, true},
        {"desk", "desk_and_chair_only", "default", "default", "default", -2, false, true},
        {"wave", "desk_and_chair_only", "default", "default", "default", -2, false, true},
    };
    const SpriteFrame chairShadow = boar->mainPart.shadowFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        boar->doAction(c.action);
        EXPECT_EQ(boar->mainPart.idleAnimation, hashOf(c.body));
        EXPECT_EQ(boar->blinkLayer.idleAnimation, hashOf(c.blink));
        EXPECT_EQ(boar->idleLayer.idleAnimation, hashOf(c.gesture));
        EXPECT_EQ(boar->spareLayer.idleAnimation, hashOf(c.spare));
        EXPECT_EQ(boar->offsetY, c.offsetY);
        EXPECT_EQ(boar->leaning, c.leaning);
        EXPECT_EQ(boar->coinFlipPose, c.coinFlip);
        EXPECT_EQ(boar->hintEnabled, std::string(c.action) != "desk");
    }
    // The lean plays at once, forced, and its loop follows; leaving it plays the return after.
    GBursti fresh(0, 0);
    fresh.doAction("leanin");
    EXPECT_EQ(fresh.mainPart.currentAnimation, hashOf("base_lean"));
    EXPECT_EQ(fresh.mainPart.queuedAnimation, hashOf("base_lean_loop"));
    fresh.doAction("leanout");
    EXPECT_EQ(fresh.mainPart.currentAnimation, hashOf("base_lean"));
    EXPECT_EQ(fresh.mainPart.queuedAnimation, hashOf("base_lean_return"));
    // The coin flip takes the sitting shadow; the chair poses after it keep it.
    EXPECT_FALSE(boar->mainPart.shadowFrame == chairShadow);
    EXPECT_EQ(boar->mainPart.shadowFrame, getSpriteRegistry().getSheet("gbursti").getFrame(hashOf("shadow_sit.png")));
    // Only the body and the two drawn layers are in the draw list.
    ASSERT_EQ(boar->extraParts.size(), 2u);
    EXPECT_EQ(boar->extraParts[0], &boar->blinkLayer);
    EXPECT_EQ(boar->extraParts[1], &boar->idleLayer);
}

TEST_F(GBurstiTest, TheZoneRunsTwoLeftToThreeRightAndARowLowerAfterTheCoinFlip)
{
    for (int col = -1; col <= 8; ++col) {
        EXPECT_EQ(boar->occupies(col, 1), col >= 1 && col <= 6) << col;
        EXPECT_FALSE(boar->occupies(col, 2)) << col;
    }
    boar->doAction("coinflip");
    EXPECT_TRUE(boar->occupies(6, 2));
    EXPECT_TRUE(boar->occupies(1, 1));
    EXPECT_FALSE(boar->occupies(7, 2));
    EXPECT_FALSE(boar->occupies(3, 0));
}

TEST_F(GBurstiTest, TheDeskHidesTheHintButTalkingStillWorks)
{
    folder.writeScript("gb_talk", "SetFlag %talked\n");
    boar->talkScript = "gb_talk";
    GameplayFakeDevice pad;
    int tick = 0;
    const auto step = [&](int col, uint32_t mask) {
        stage.placePlayer(col, 1);
        stage.world.setTickCount(++tick);
        pad.latch(mask, tick);
        stage.tick();
    };
    step(5, 0);
    EXPECT_EQ(boar->hint.wanted, 1);
    // Switched off while the player stays: the hint stays up.
    boar->doAction("desk");
    step(5, 0);
    EXPECT_EQ(boar->hint.wanted, 1);
    // Out and back in: no hint, but the use button still starts the talk script.
    step(10, 0);
    step(5, 0);
    EXPECT_EQ(boar->hint.wanted, 0);
    step(5, controlButtonBit(BTN_FCDOWN));
    stage.tick();
    EXPECT_EQ(getNamedFlag(&stage.world, "%talked"), 1);
    EXPECT_EQ(boar->hint.wanted, 0);
    // Another pose switches the hint on again.
    boar->doAction("cigar_up");
    step(5, 0);
    EXPECT_EQ(boar->hint.wanted, 1);
}

TEST_F(GBurstiTest, TalkPicksThePosesVariantEveryOtherLetterAndAlwaysSpeaks)
{
    struct Case
    {
        const char* pose; // the action before talking
        const char* body; // the body's current animation when the letter comes
        uint32_t code;
        const char* started; // null: nothing starts
    };
    const Case cases[] = {
        {"default", "base_chair", 'a', "base_chair_talk_1"},
        {"coinflip", "base_nochair", 0x81, "base_nochair_talk"},
        {"default", "base_chair", 0x180, "base_chair_talk_2"},
        {"desk", "desk_and_chair_only", 'a', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        boar->talkToggle = false;
        boar->doAction(c.pose);
        const size_t voices = sounds.namesOf("playSound").size();
        boar->talk(c.code);
        EXPECT_EQ(boar->mainPart.currentAnimation, hashOf(c.started ? c.started : c.body));
        EXPECT_EQ(boar->talkToggle, c.started != nullptr);
        // The next letter starts nothing and clears the toggle.
        boar->setIdleAnimation(hashOf(c.body));
        boar->talk(c.code);
        EXPECT_EQ(boar->mainPart.currentAnimation, hashOf(c.body));
        EXPECT_FALSE(boar->talkToggle);
        EXPECT_EQ(sounds.namesOf("playSound").size(), voices + 2);
        EXPECT_EQ(sounds.namesOf("playSound").back(), "talk_gb");
    }
    // Leaning: the lean loop's variants.
    boar->talkToggle = false;
    boar->doAction("leanin");
    boar->setIdleAnimation(hashOf("base_lean_loop"));
    boar->talk('b');
    EXPECT_EQ(boar->mainPart.currentAnimation, hashOf("base_lean_talk_2"));
}

TEST_F(GBurstiTest, SpeechAnchorFollowsThePoseAndTheBlobKeepsSixteenFields)
{
    struct Case
    {
        const char* action;
        int32_t x;
    };
    for (const Case& c : {Case {"default", 3 * 32 + 82 - 48}, Case {"leanin", 3 * 32 + 82 - 14},
             Case {"coinflip", 3 * 32 + 82}, Case {"leanin", 3 * 32 + 82}}) {
        boar->doAction(c.action);
        int32_t x = 0, y = 0;
        boar->getSpeechAnchor(x, y);
        EXPECT_EQ(x, c.x) << c.action;
        EXPECT_EQ(y, 32 - 17);
    }
    int32_t col = 0, row = 0, facing = 0;
    boar->getMeetingSpot(col, row, facing);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(facing, BaseNPC::kFacingLeft);

    boar->talkScript = "t";
    boar->touchScript = "u";
    EXPECT_EQ(boar->fields().size(), 16u);
    Bytes blob;
    serializeFields(blob, *boar);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), 20, 0, 0, blob, made, false));
    auto copy = std::dynamic_pointer_cast<GBursti>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->touchScript, "u");
    EXPECT_EQ(copy->talkScript, "t");
    EXPECT_TRUE(copy->coinFlipPose);
    EXPECT_EQ(copy->offsetY, -2);
    EXPECT_EQ(copy->spareLayer.idleAnimation, hashOf("default"));
    EXPECT_EQ(copy->idleLayer.idleAnimation, boar->idleLayer.idleAnimation);
    EXPECT_EQ(copy->facing, BaseNPC::kFacingRight) << "the facing is not stored";
}

} // namespace
