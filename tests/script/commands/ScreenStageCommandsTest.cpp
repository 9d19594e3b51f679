// The screen, stage and checkpoint commands played from script lines on a small stage: fades on
// their layers and how long they hold the script, the stage change with its resume point, the
// ambient light drawn toward its target, the button waits, the checkpoint controls and the shake.
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/ControlButton.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingGameControl.h"
#include "support/ScriptRun.h"
#include "support/StageEdit.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class ScreenStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stage.placePlayer(1, 1);
        screenFades().clear();
    }
    void TearDown() override { screenFades().clear(); }

    std::shared_ptr<CutsceneController> start(const std::string& text) { return startScript(stage.world, text); }
    // The ticks until the script reaches its "SetFlag %after" line.
    int ticksToAfter(const std::string& text)
    {
        start(text + "\nSetFlag %after\n");
        int ticks = 0;
        while (getNamedFlag(&stage.world, "%after") == 0 && ticks < 100) {
            stage.world.stepSequences();
            ++ticks;
        }
        return ticks;
    }

    ObjectStage stage {R"(
        ......
        ......
        ######
    )"};
};

} // namespace

// "FadeOut" pushes its fade (black when the line gives no colour) on the layer its target names,
// whatever its case, and holds the script one tick per 10 frames of fade-in; a shorter fade-in
// ends in its first tick. A target written in the colour's place is used up as the colour.
TEST_F(ScreenStage, FadeOutPushesOnItsLayerAndHoldsByItsFadeIn)
{
    struct Case
    {
        const char* line;
        int layer;
        uint32_t colour;
        int ticks; // until the next line runs
    };
    const Case cases[] = {
        {"FadeOut 30 20", 3, 0xFF000000u, 4},
        {"FadeOut 25 20 #FF102030", 3, 0xFF102030u, 3},
        {"FadeOut 30 20 #FF102030 bg", 0, 0xFF102030u, 4},
        {"FadeOut 30 20 #FF102030 BOAR", 1, 0xFF102030u, 4},
        {"FadeOut 30 20 #FF102030 bgtile", 2, 0xFF102030u, 4},
        {"FadeOut 30 20 bg", 3, 0xFF000000u, 4},
        {"FadeOut 5 20", 3, 0xFF000000u, 2},
        {"FadeOut -40 20", 3, 0xFF000000u, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        screenFades().clear();
        setNamedFlag(&stage.world, "%after", 0);
        EXPECT_EQ(ticksToAfter(c.line), c.ticks);
        const auto& layer = screenFades().fades(c.layer);
        ASSERT_EQ(layer.size(), 1u);
        EXPECT_EQ(layer[0]->colour, c.colour);
        EXPECT_EQ(layer[0]->hold, ScreenFadeManger::kHeldUntilReleased);
    }
}

// "FadeIn" releases the newest fade of its layer and goes on at once; a layer without a fade is
// left as it is.
TEST_F(ScreenStage, FadeInReleasesTheLayerAtOnce)
{
    screenFades().pushFade(1, 0xFF000000u, 30, 20);
    EXPECT_EQ(ticksToAfter("FadeIn bgtile\nFadeIn Boar"), 3);
    EXPECT_TRUE(screenFades().fades(2).empty());
    // Without a target: the whole stage's layer.
    screenFades().pushFade(3, 0xFF000000u, 30, 20);
    start("FadeIn\n");
    stage.world.stepSequences();
    EXPECT_EQ(screenFades().fades(3)[0]->state, ScreenFadeManger::FadingOut);
    EXPECT_TRUE(screenFades().fades(2).empty());
    ASSERT_EQ(screenFades().fades(1).size(), 1u);
    EXPECT_EQ(screenFades().fades(1)[0]->state, ScreenFadeManger::FadingOut);
}

// "ChangeStage" asks the game for the stage and stores the resume point (with the stage left and
// the entry, when given); a name that is not a plain stage name is refused as the script loads.
TEST_F(ScreenStage, ChangeStageGoesThereAndStoresTheResumePoint)
{
    RecordingGameControl control;
    const SaveGame::SaveGameHeader before = saveGame().header();
    struct Case
    {
        const char* line;
        const char* call;
        const char* entry;
    };
    const Case cases[] = {
        {"ChangeStage w2", "goToStage - w2", ""},
        {"ChangeStage w2 pit", "goToStage pit w2", "pit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        control.calls.clear();
        saveGame().setResumePoint("elsewhere", "x", "y");
        start(std::string(c.line) + "\n");
        stage.world.stepSequences();
        EXPECT_EQ(control.calls, std::vector<std::string> {c.call});
        EXPECT_EQ(saveGame().header().resumeStage, "w2");
        EXPECT_EQ(saveGame().header().fromStage, "") << "this world was loaded from no stage";
        EXPECT_EQ(saveGame().header().entryName, c.entry);
    }
    control.calls.clear();
    for (const char* line : {"ChangeStage ../w2", "ChangeStage \"levels/w2\"", "ChangeStage \"\"", "ChangeStage"}) {
        SCOPED_TRACE(line);
        LogCapture log;
        CutsceneController controller(stage.world);
        controller.parseScriptLine(line);
        EXPECT_TRUE(controller.scriptEntries().empty());
        EXPECT_TRUE(log.contains("syntax was invalid")) << log.joined();
    }
    saveGame().setResumePoint(before.resumeStage, before.fromStage, before.entryName);
}

// The light moves from where it stood toward the target as the frames draw it, between ticks too;
// the line ends when its count runs out, short of the target. A count of 1 ends before any frame
// changed anything; a count of 0 or less sets the target in its first tick.
TEST_F(ScreenStage, ChangeAmbientLightIsDrawnTowardItsTarget)
{
    const auto light = [this] {
        return std::vector<int> {stage.world.stageSettings().ambient[0], stage.world.stageSettings().ambient[1],
            stage.world.stageSettings().ambient[2], stage.world.stageSettings().lightMultiplier};
    };
    const auto set = [this](uint16_t value) {
        editStage(stage.world, [&](StageSettings& s) {
            s.ambient.fill(uint16_t(value));
            s.lightMultiplier = value;
        });
    };
    set(100);
    auto controller = start("ChangeAmbientLight #FF50C800 40100 4\nSetFlag %after\n");
    stage.world.stepSequences(); // 3 ticks left, the span the frames draw over
    controller->drawLight(0.5f, 0);
    // p = (3 - (3 - 0.5)) / 3 = 1/6
    EXPECT_EQ(light(), (std::vector<int> {96, 116, 83, 6766}));
    for (int i = 0; i < 2; ++i)
        stage.world.stepSequences();
    controller->drawLight(1.0f, 0); // 1 tick left: p = (3 - 0) / 3
    EXPECT_EQ(light(), (std::vector<int> {80, 200, 0, 40100}));
    stage.world.stepSequences();
    EXPECT_TRUE(controller->runningCommands().empty()) << "ended with its count";

    set(100);
    controller = start("ChangeAmbientLight #FF50C800 40100 1\n");
    stage.world.stepSequences();
    controller->drawLight(0.5f, 0);
    EXPECT_EQ(light(), (std::vector<int> {100, 100, 100, 100}));

    for (const char* count : {"0", "-3"}) {
        set(100);
        start(std::string("ChangeAmbientLight #FF50C800 70000 ") + count + "\n");
        stage.world.stepSequences();
        EXPECT_EQ(light(), (std::vector<int> {80, 200, 0, 65535})) << count;
    }
}

// Each wait holds its line until its own button is pressed on the active device.
TEST_F(ScreenStage, ButtonWaitsEndOnTheirOwnButton)
{
    GameplayFakeDevice pad;
    struct Case
    {
        const char* line;
        int button;
        int other;
    };
    const Case cases[] = {
        {"WaitForInteract", BTN_FCDOWN, BTN_FCRIGHT},
        {"WaitForMap", BTN_FCRIGHT, BTN_SELECT},
        {"WaitForInventory", BTN_SELECT, BTN_FCDOWN},
    };
    int tick = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto controller = start(std::string(c.line) + "\n");
        pad.latch(controlButtonBit(c.other), ++tick);
        stage.world.stepSequences();
        pad.latch(0, ++tick);
        stage.world.stepSequences();
        EXPECT_EQ(controller->runningCommands().size(), 1u);
        pad.latch(controlButtonBit(c.button), ++tick);
        stage.world.stepSequences();
        EXPECT_TRUE(controller->runningCommands().empty());
    }
}

// Disabling and enabling run on in the same tick and drop what was kept; setting saves while
// checkpoints are on; a return blinks, asks the world to restore and restarts its tick count, and
// asks again every tick while the world has not restored.
TEST_F(ScreenStage, CheckpointCommandsDriveTheWorldsCheckpoints)
{
    ASSERT_GT(stage.world.saveCheckpoint(), 0);
    start("DisableCheckpoints\nSetCheckpoint\nEnableCheckpoints\nSetFlag %mid\nSetCheckpoint\n");
    stage.world.stepSequences();
    EXPECT_EQ(stage.world.checkpointCount(), 0) << "disabled, and nothing saved while off";
    EXPECT_FALSE(stage.world.checkpoints().canRestore());
    stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&stage.world, "%mid"), 1) << "enabling ran on in the tick of its line";
    for (int i = 0; i < 2; ++i)
        stage.world.stepSequences();
    EXPECT_EQ(stage.world.checkpointCount(), 1);

    stage.world.setTickCount(40);
    auto controller = start("ReturnToCheckpoint\n");
    stage.world.stepSequences();
    EXPECT_TRUE(stage.world.checkpoints().isRestoreRequested());
    EXPECT_EQ(stage.world.tickCount(), 0);
    ASSERT_EQ(screenFades().fades(3).size(), 1u);
    EXPECT_EQ(screenFades().fades(3)[0]->colour, ScreenFadeManger::kBlinkColour);
    EXPECT_EQ(controller->runningCommands().size(), 1u) << "it waits for the restore";
}

// Values a spring could never settle with are brought into the shake's ranges: after a few seconds
// of frames every kick has died away, and nothing became infinite or no number.
TEST_F(ScreenStage, ShakeScreenValuesThatCannotSettleAreClamped)
{
    struct Case
    {
        const char* line;
        float stiffness;
        float damping;
    };
    const Case cases[] = {
        {"ShakeScreen 1 3 10 20 -0.5 0.8", ScreenShake::kMinStiffness, 0.8f}, // pushed away, ever faster
        {"ShakeScreen 1 3 10 20 0 0.8", ScreenShake::kMinStiffness, 0.8f}, // never pulled back
        {"ShakeScreen 1 3 10 20 0.5 1.5", 0.5f, ScreenShake::kMaxDamping}, // gains speed every frame
        {"ShakeScreen 1 3 10 20 0.5 1", 0.5f, ScreenShake::kMaxDamping}, // never loses any
        {"ShakeScreen 1e30 1e30 -1e30 1e30 1e30 0.8", ScreenShake::kMaxStiffness, 0.8f}, // huge
        {"ShakeScreen 1 3 10 20 nan nan", ScreenShake::kMinStiffness, 0.0f},
        {"ShakeScreen inf -inf inf 20 inf -inf", ScreenShake::kMaxStiffness, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        stage.world.camera().shake().reset();
        start(std::string(c.line) + "\n");
        stage.world.stepSequences();
        const ScreenShake& shake = stage.world.camera().shake();
        ASSERT_EQ(shake.allSprings().size(), 1u);
        EXPECT_EQ(shake.allSprings().begin()->first.stiffness, c.stiffness);
        EXPECT_EQ(shake.allSprings().begin()->first.damping, c.damping);
        const ShakeSpring& kicked = shake.allSprings().begin()->second;
        EXPECT_LE(std::fabs(kicked.velocityX), ScreenShake::kMaxKick);
        EXPECT_LE(std::fabs(kicked.velocityY), ScreenShake::kMaxKick);
        // Ten seconds of the longest frames the world credits, and then of ordinary ones.
        for (int frame = 0; frame < 600; ++frame)
            stage.world.camera().shake().step(frame < 300 ? 55'555 : 16'666);
        EXPECT_EQ(shake.offsetX(), 0.0f);
        EXPECT_EQ(shake.offsetY(), 0.0f);
    }
}

// The kick goes to the spring of the line's stiffness and damping, drawn in the line's ranges.
TEST_F(ScreenStage, ShakeScreenKicksTheSpringOfItsKey)
{
    gameSrand(7);
    start("ShakeScreen 1 3 10 20 0.5 0.8\n");
    stage.world.stepSequences();
    ScreenShake expected;
    gameSrand(7);
    expected.randomImpulse(1, 3, 10, 20, 0.5f, 0.8f);
    const auto& springs = stage.world.camera().shake().allSprings();
    ASSERT_EQ(springs.size(), 1u);
    EXPECT_EQ(springs.begin()->first.stiffness, 0.5f);
    EXPECT_EQ(springs.begin()->first.damping, 0.8f);
    const ShakeSpring& kicked = springs.begin()->second;
    EXPECT_EQ(kicked.velocityX, expected.allSprings().begin()->second.velocityX);
    EXPECT_EQ(kicked.velocityY, expected.allSprings().begin()->second.velocityY);
    EXPECT_GE(kicked.velocityY, 10.0f);
    EXPECT_LE(kicked.velocityX, 3.0f);
}
