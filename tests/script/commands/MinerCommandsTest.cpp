// The commands that show, hide, stomp and place the player or the rival, played on a small stage;
// the rival forms on a stage without a rival warn and let the script go on.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/ScriptRun.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct MinerStage
{
    MinerStage() { stage.placePlayer(2, 1); }
    ObjectStage stage {"..........\n..........\n##########"};
};

} // namespace

// Showing, hiding and stomping never hold the script: the whole script runs in one tick.
TEST(MinerCommands, ShowHideAndStompActOnTheirMinerInOneTick)
{
    MinerStage s;
    Miner& player = s.stage.world.player();
    Miner& rival = *s.stage.world.miners().at(s.stage.world.miners().add(std::make_unique<Miner>(6, 1)));
    startScript(s.stage.world, "HideMiner\nHideRival\nStompRival\nSetFlag %after\n");
    s.stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
    EXPECT_EQ(player.visible, 0);
    EXPECT_EQ(rival.visible, 0);
    EXPECT_EQ(rival.scriptedControls.stomp, 1);
    EXPECT_EQ(player.scriptedControls.stomp, 0);
    startScript(s.stage.world, "ShowRival\nStompMiner\n");
    s.stage.world.stepSequences();
    EXPECT_EQ(player.visible, 0);
    EXPECT_EQ(rival.visible, 1);
    EXPECT_EQ(player.scriptedControls.stomp, 1);
}

// Relocating places the miner with the facing and puts the camera's target there.
TEST(MinerCommands, RelocatePlacesTheMinerAndTheCamera)
{
    MinerStage s;
    Miner& rival = *s.stage.world.miners().at(s.stage.world.miners().add(std::make_unique<Miner>(6, 1)));
    startScript(s.stage.world, "RelocateMiner (7, 1) left\nRelocateRival (1, 0) right\n");
    s.stage.world.stepSequences();
    EXPECT_EQ(s.stage.world.player().col(), 7);
    EXPECT_EQ(s.stage.world.player().row(), 1);
    EXPECT_EQ(s.stage.world.player().facing(), 2);
    s.stage.world.stepSequences();
    EXPECT_EQ(rival.col(), 1);
    EXPECT_EQ(rival.row(), 0);
    EXPECT_EQ(rival.facing(), 1);
    WorldCamera expected(s.stage.world.tiles);
    expected.setCell(1, 0);
    EXPECT_EQ(s.stage.world.camera().targetCell(), expected.targetCell());
}

TEST(MinerCommands, RivalFormsWithoutARivalWarnAndGoOn)
{
    MinerStage s;
    LogCapture log;
    startScript(s.stage.world, "HideRival\nStompRival\nRelocateRival (1, 1) left\nSetFlag %after\n");
    for (int i = 0; i < 3; ++i)
        s.stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
    EXPECT_TRUE(log.contains("ShowRival/HideRival: the stage has no rival; the line ends.")) << log.joined();
    EXPECT_TRUE(log.contains("StompRival: the stage has no rival")) << log.joined();
    EXPECT_TRUE(log.contains("RelocateRival: the stage has no rival")) << log.joined();
    EXPECT_EQ(s.stage.world.player().col(), 2);
}

// "MoveMiner" forces the direction on the player for its ticks, then the next line runs.
TEST(MinerCommands, MoveMinerWalksThePlayerForItsTicks)
{
    MinerStage s;
    Miner& player = s.stage.world.player();
    startScript(s.stage.world, "MoveMiner left 3\nSetFlag %after\n");
    for (int tick = 1; tick <= 3; ++tick) {
        s.stage.world.stepSequences();
        EXPECT_EQ(player.scriptedControls.direction, 2) << tick;
        EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 0) << tick;
    }
    s.stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
}

// Suspending takes the player's input through its script lock with the letterbox bars; resuming
// gives it back and lets the bars go; "true" leaves the bars alone.
TEST(MinerCommands, SuspendAndResumeControlPairThroughTheLockAndTheLetterbox)
{
    MinerStage s;
    gScreenFades.clear();
    Miner& player = s.stage.world.player();
    auto script = startScript(s.stage.world, "SuspendPlayerControl\nSuspendPlayerControl true\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_EQ(player.scriptLock, 2);
    const auto& bars = gScreenFades.fades(ScreenFadeManger::kLetterBoxLayer);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->state, ScreenFadeManger::FadingIn);
    script = startScript(s.stage.world, "ResumePlayerControl true\nResumePlayerControl\nResumePlayerControl\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_EQ(player.scriptLock, 0) << "never below 0";
    EXPECT_EQ(gScreenFades.fades(ScreenFadeManger::kLetterBoxLayer).back()->state, ScreenFadeManger::FadingOut);
    gScreenFades.clear();
}

// "AnimateMiner" holds the player playing the animation for its ticks, one without a count.
TEST(MinerCommands, AnimateMinerHoldsThePlayerForItsTicks)
{
    MinerStage s;
    Miner& player = s.stage.world.player();
    startScript(s.stage.world, "AnimateMiner wave 2\nSetFlag %two\nAnimateMiner nod\nSetFlag %one\n");
    s.stage.world.stepSequences();
    EXPECT_EQ(player.requestedAnimation(), NameHash("wave").value);
    EXPECT_EQ(player.scriptedControls.freeze, 1);
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%two"), 0);
    s.stage.world.stepSequences();
    s.stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%two"), 1);
    s.stage.world.stepSequences();
    EXPECT_EQ(player.requestedAnimation(), NameHash("nod").value);
    s.stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%one"), 1) << "one tick without a count";
}
