// The sleeping giant on a small stage with the demo "varaha" sheet: its waking scene played by a
// script to its end, the talk from its script area only, the layers it fills in, its size and
// looks, and the blob.
#include "characters/npcs/Varaha.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutsceneController.h"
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
#include <vector>

namespace {

// Each test starts with the giant at column 6, row 0. Its three rows stand above the floor row,
// and the player is at the far left, on none of its cells.
class VarahaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("varaha"); }
    void SetUp() override
    {
        // The sheet must be loaded before this, which SetUpTestSuite does once for the suite.
        // Visuals are built and reset before the first tick, so a test may look at the layers at
        // once.
        giant = stage.make<Varaha>(ObjectTypeRegistry::instance().typeByName("varaha"), 6, 0);
        ASSERT_NE(giant, nullptr);
        giant->buildVisuals();
        giant->reset();
        stage.placePlayer(0, 2);
    }
    // Puts down the marker the giant goes by. Its name must be Varaha::kInteractArea, and the
    // width counts cells from col.
    void addArea(int col, int row, int wide)
    {
        auto marker = std::make_shared<ScriptedSequenceMarker>(col, row);
        marker->name = Varaha::kInteractArea;
        marker->areaWidth = wide;
        stage.insert(22, marker);
    }

    // Members are built from the top down and destroyed in reverse, so the folder, renderer and
    // sound player are there before the stage is built and until after it is gone.
    StageFolder folder;
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {R"(
        ............
        ............
        ............
        ############
    )"};
    std::shared_ptr<Varaha> giant;
};

TEST_F(VarahaTest, ItSleepsUntilAScriptSurprisesYawnsAndWakesItThroughToTheEnd)
{
    // As placed: asleep, arms going up and down.
    EXPECT_EQ(giant->mainPart.idleAnimation, hashOf("vbody"));
    EXPECT_EQ(giant->faceLayer.idleAnimation, hashOf("vsleep"));
    EXPECT_EQ(giant->faceLayer.currentAnimation, hashOf("vsleep"));
    EXPECT_EQ(giant->armsLayer.idleAnimation, hashOf("varms_updown"));

    // The scene: a surprise that falls back asleep, a yawn, then awake.
    auto script = startScript(stage.world,
        "AnimateActor varaha surprise\nWait 6\nAnimateActor varaha zorm\nWait 6\nAnimateActor varaha awake\n"
        "SetFlag %woke\n");
    // Records a face only when it differs from the last one. The script's first command has taken
    // effect by the first look, so the list starts with the surprise and not with the sleep seen
    // above.
    std::vector<uint32_t> faces;
    // The limit of 40 ticks turns a script that never ends into a failed assertion instead of a
    // hang.
    for (int tick = 0; tick < 40 && !script->isFinished(); ++tick) {
        stage.tick();
        if (faces.empty() || faces.back() != giant->faceLayer.currentAnimation)
            faces.push_back(giant->faceLayer.currentAnimation);
    }
    ASSERT_TRUE(script->isFinished());
    EXPECT_EQ(getNamedFlag(&stage.world, "%woke"), 1);
    // Surprise and yawn play once and drop back to the idle face within their six-tick waits,
    // hence a "vsleep" after each. Waking changes the idle face itself, so nothing follows
    // "vblink".
    const std::vector<uint32_t> expected
        = {hashOf("vsuprise"), hashOf("vsleep"), hashOf("vzorm"), hashOf("vsleep"), hashOf("vblink")};
    EXPECT_EQ(faces, expected);
    EXPECT_EQ(giant->faceLayer.idleAnimation, hashOf("vblink"));
    EXPECT_EQ(giant->armsLayer.idleAnimation, hashOf("varms_inout"));
    EXPECT_EQ(giant->mainPart.idleAnimation, hashOf("vbody"));

    // Back to sleep; a name it does not know leaves everything, even the body.
    giant->doAction("sleep");
    EXPECT_EQ(giant->faceLayer.currentAnimation, hashOf("vsleep"));
    EXPECT_EQ(giant->armsLayer.idleAnimation, hashOf("varms_updown"));
    // The body gets an idle other than "vbody" first. Otherwise an unknown action that put "vbody"
    // back would go unnoticed.
    giant->setIdleAnimation(hashOf("default"));
    giant->doAction("dance");
    EXPECT_EQ(giant->mainPart.idleAnimation, hashOf("default"));
    EXPECT_EQ(giant->faceLayer.idleAnimation, hashOf("vsleep"));
}

TEST_F(VarahaTest, TheAreaNotTheGiantsCellsIsWhereThePlayerTalksToIt)
{
    folder.writeScript("varaha_talk", "SetFlag %talked\n");
    giant->talkScript = "varaha_talk";
    GameplayFakeDevice pad;
    int tick = 0;
    // One step moves the player, latches the buttons under a tick number of its own and runs the
    // stage for two ticks. A mask of 0 means that nothing is pressed.
    const auto step = [&](int col, int row, uint32_t mask) {
        stage.placePlayer(col, row);
        stage.world.setTickCount(++tick);
        pad.latch(mask, tick);
        stage.tick();
        stage.tick();
    };
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    // No area on the stage: never a hint, use does nothing, even on the giant's own cells.
    step(7, 2, use);
    EXPECT_EQ(giant->hint.wanted, 0);
    EXPECT_EQ(getNamedFlag(&stage.world, "%talked"), 0);
    // The area starts at column 1 and is three cells wide, so column 2 lies inside it and column
    // 7, on the giant, does not.
    addArea(1, 2, 3);
    step(7, 2, 0);
    EXPECT_EQ(giant->hint.wanted, 0) << "on the giant, outside the area";
    step(2, 2, 0);
    EXPECT_EQ(giant->hint.wanted, 1);
    step(2, 2, use);
    EXPECT_EQ(getNamedFlag(&stage.world, "%talked"), 1);
    // Without a talk script the area shows no hint and use does nothing.
    setNamedFlag(&stage.world, "%talked", 0);
    // The flag was cleared just before, so a 1 at the end could only come from the last step. The
    // same script now hangs on touch, which shows that the area does not start that one.
    giant->talkScript.clear();
    giant->touchScript = "varaha_talk";
    step(2, 2, use);
    EXPECT_EQ(giant->hint.wanted, 0);
    EXPECT_EQ(getNamedFlag(&stage.world, "%talked"), 0) << "the touch script is never started";
}

TEST_F(VarahaTest, SizeLooksAndTheBlobKeepTheThreeLayers)
{
    int32_t w = 0, h = 0;
    giant->getSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    // The far ends are the start plus the size: 6 + 3 = 9 and 0 + 3 = 3. Columns 5 and 10 are the
    // first ones outside.
    EXPECT_TRUE(giant->occupies(9, 3)) << "both ends of the area are included";
    EXPECT_FALSE(giant->occupies(10, 0));
    EXPECT_FALSE(giant->occupies(5, 0));
    int32_t x = 0, y = 0, col = 0, row = 0, facing = 0;
    giant->getSpeechAnchor(x, y);
    EXPECT_EQ(x, 6 * 32);
    EXPECT_EQ(y, 40);
    giant->getMeetingSpot(col, row, facing);
    // Column 2 is four cells left of the giant's own column, so facing right means facing the
    // giant.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(facing, BaseNPC::kFacingRight);
    std::string text;
    giant->getNameKey(text);
    EXPECT_EQ(text, "varaha name");
    giant->talk('a');
    EXPECT_EQ(sounds.namesOf("playSound").back(), "talk_dean");
    EXPECT_EQ(giant->offsetX, 32);
    EXPECT_EQ(giant->offsetY, 60);

    // Awake gives the layers values other than the sleeping ones, so a copy that fell back to its
    // defaults would be told apart below.
    giant->doAction("awake");
    giant->touchScript = "a";
    giant->talkScript = "b";
    Bytes blob;
    serializeFields(blob, *giant);
    // Each one-letter script name takes two bytes and is followed by nine four-byte values, 40
    // bytes in all.
    EXPECT_EQ(blob.size(), 2u + 2u + 9u * 4u);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), 81, 0, 0, blob, made, false));
    auto copy = std::dynamic_pointer_cast<Varaha>(made);
    ASSERT_NE(copy, nullptr);
    // Building the visuals may fill in layers that are unset but must not replace those read from
    // the blob.
    copy->buildVisuals();
    EXPECT_EQ(copy->touchScript, "a");
    EXPECT_EQ(copy->talkScript, "b");
    EXPECT_EQ(copy->faceLayer.idleAnimation, hashOf("vblink")) << "a stored face is kept";
    EXPECT_EQ(copy->armsLayer.idleAnimation, hashOf("varms_inout"));
}

} // namespace
