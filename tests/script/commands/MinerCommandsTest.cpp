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
#include "support/StubActor.h"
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
    WorldCamera expected(s.stage.world.tiles());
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
    screenFades().clear();
    Miner& player = s.stage.world.player();
    auto script = startScript(s.stage.world, "SuspendPlayerControl\nSuspendPlayerControl true\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_EQ(player.scriptLock, 2);
    const auto& bars = screenFades().fades(ScreenFadeManger::kLetterBoxLayer);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->state, ScreenFadeManger::FadingIn);
    script = startScript(s.stage.world, "ResumePlayerControl true\nResumePlayerControl\nResumePlayerControl\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_EQ(player.scriptLock, 0) << "never below 0";
    EXPECT_EQ(screenFades().fades(ScreenFadeManger::kLetterBoxLayer).back()->state, ScreenFadeManger::FadingOut);
    screenFades().clear();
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

namespace {

// A character whose talking spot is fixed, counting how often it is asked.
class SpotActor : public StubActor
{
public:
    SpotActor(int32_t col, int32_t row, int32_t facing)
        : StubActor(col, row)
        , spot {col + (facing == 2 ? 1 : -1), row, facing}
    {
    }
    void getMeetingSpot(int32_t& col, int32_t& row, int32_t& facing) override
    {
        ++asked;
        col = spot[0];
        row = spot[1];
        facing = spot[2];
    }
    int32_t spot[3];
    int asked = 0;
};

constexpr ObjectType kMinerCommandsHammKind = 50;

} // namespace

// Walking to a cell: the record forced in each update (toward the column, up held when the cell is
// higher; on the cell, toward the facing) and when the line is done; no facing given keeps the one
// the miner had as the script loaded. Then a real walk on the world's ticks.
TEST(MinerCommands, MinerToLocationWalksTurnsAndStopsInTheColumn)
{
    const struct
    {
        const char* line;
        int startFacing;
        int direction, climb;
        bool done;
    } cases[] = {
        {"MinerToLocation (5, 1) right", 1, 1, 0, false},
        {"MinerToLocation (0, 0) left", 1, 2, 1, false},
        {"MinerToLocation (2, 3) left", 1, 0, 0, true}, // the column, another row: stops there
        {"MinerToLocation (2, 0) right", 1, 0, 0, true},
        {"MinerToLocation (2, 1) left", 1, 2, 0, false}, // the cell, the other facing: turns
        // No facing: the one it had as the script loaded, so it turns back to it.
        {"MinerToLocation (2, 1)", 2, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MinerStage s;
        Miner& player = s.stage.world.player();
        player.setFacing(c.startFacing);
        auto script = startScript(s.stage.world, std::string(c.line) + "\nSetFlag %after\n");
        player.setFacing(1);
        s.stage.world.stepSequences();
        EXPECT_EQ(player.scriptedPending, 1);
        EXPECT_EQ(player.scriptedControls.direction, c.direction);
        EXPECT_EQ(player.scriptedControls.climb, c.climb);
        s.stage.world.stepSequences();
        EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), c.done ? 1 : 0);
    }

    MinerStage s;
    Miner& player = s.stage.world.player();
    auto script = startScript(s.stage.world, "MinerToLocation (6, 1) left\nSetFlag %after\n");
    for (int tick = 0; tick < 20 && getNamedFlag(&s.stage.world, "%after") == 0; ++tick)
        s.stage.tick();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
    EXPECT_EQ(player.col(), 6);
    EXPECT_EQ(player.facing(), 2);
}

// Walking to a character: its talking spot is asked for once, then the miner walks there, on the
// world's real ticks; the rival form steers the second miner; an unknown character ends the line.
TEST(MinerCommands, MinerAndRivalToActorWalkToTheTalkingSpot)
{
    MinerStage s;
    auto hamm = std::make_shared<SpotActor>(7, 1, 2);
    s.stage.insert(kMinerCommandsHammKind, hamm);
    Miner& player = s.stage.world.player();
    auto script = startScript(s.stage.world, "MinerToActor hamm\nSetFlag %after\n");
    for (int tick = 0; tick < 20 && getNamedFlag(&s.stage.world, "%after") == 0; ++tick)
        s.stage.tick();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
    EXPECT_EQ(player.col(), 8);
    EXPECT_EQ(player.facing(), 2);
    EXPECT_EQ(hamm->asked, 1);

    Miner& rival = *s.stage.world.miners().at(s.stage.world.miners().add(std::make_unique<Miner>(1, 1)));
    rival.active = 1;
    hamm->spot[0] = 4;
    hamm->spot[2] = 1;
    script = startScript(s.stage.world, "RivalToActor hamm\nSetFlag %rival\n");
    for (int tick = 0; tick < 20 && getNamedFlag(&s.stage.world, "%rival") == 0; ++tick)
        s.stage.tick();
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%rival"), 1);
    EXPECT_EQ(rival.col(), 4);
    EXPECT_EQ(rival.facing(), 1);
    EXPECT_EQ(player.col(), 8) << "the player stays";

    LogCapture log;
    script = startScript(s.stage.world, "MinerToActor nobody\nRivalToLocation (4, 5)\nSetFlag %done\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_TRUE(log.contains("Actor not found!")) << log.joined();
    EXPECT_EQ(player.col(), 8);
}

TEST(MinerCommands, WalkingTheRivalWithoutARivalWarnsAndGoesOn)
{
    MinerStage s;
    auto hamm = std::make_shared<SpotActor>(7, 1, 2);
    s.stage.insert(kMinerCommandsHammKind, hamm);
    LogCapture log;
    auto script = startScript(s.stage.world, "RivalToLocation (5, 1) left\nRivalToActor hamm\nSetFlag %after\n");
    ASSERT_TRUE(stepScriptToEnd(s.stage.world, *script));
    EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
    EXPECT_TRUE(log.contains("RivalToLocation: the stage has no rival")) << log.joined();
    EXPECT_TRUE(log.contains("RivalToActor: the stage has no rival")) << log.joined();
}
