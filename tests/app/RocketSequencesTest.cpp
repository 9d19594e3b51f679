// The rocket sequences on the demo stages, played through the real game controller: the hero walks
// onto the rocket's pad of "op_rocket" with scripted input, rides the rocket up and arrives in
// "office_vault", where the crash breaks the ground, sets the story flag, saves and takes a
// checkpoint; a later visit finds the crash done and changes nothing.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "support/DemoStagePlay.h"

#include <filesystem>

namespace {

// The demo stages' markers.
constexpr int kPadCol = 22, kPadRow = 7;
constexpr int kVaultRocketCol = 11, kVaultRocketRow = 1;

class RocketSequences : public DemoStagePlay
{
protected:
    // Holds right until the player reaches `col` (or `limit` ticks pass).
    void walkRightTo(int col, int limit = 60)
    {
        pad.device.nextMask = controlButtonBit(BTN_DPRIGHT);
        for (int tick = 0; tick < limit && world().player().col() < col; ++tick)
            runTicks(1);
        pad.device.nextMask = 0;
    }
};

} // namespace

TEST_F(RocketSequences, LiftOffFromThePadEndsInTheVaultWhereTheRocketCrashes)
{
    saveGame().setFlag("story_rocket_crash", 1);
    saveGame().setFlag("vault_break", 1);
    saveGame().levelRecord(NameHash("office_vault").value).flags |= SaveGame::LevelSaveData::kCompletedBit;
    start("op_rocket");
    ASSERT_EQ(stage(), "op_rocket");
    ASSERT_EQ(world().runningSequences().size(), 1u);

    // One cell short of the pad the rocket waits.
    walkRightTo(kPadCol - 1);
    runTicks(8);
    ASSERT_EQ(world().player().col(), kPadCol - 1);
    EXPECT_TRUE(world().camera().followsPlayer()) << "no lift-off one cell away";

    // On the pad: the performance, the rumble and the rise, then the vault.
    walkRightTo(kPadCol, 4);
    ASSERT_EQ(world().player().col(), kPadCol);
    ASSERT_EQ(world().player().row(), kPadRow);
    runTicks(1);
    EXPECT_FALSE(world().camera().followsPlayer());
    EXPECT_TRUE(called("playMusic", "rocket"));
    runTicks(1 + 20 + 20);
    ASSERT_EQ(stage(), "op_rocket");
    const int rowBeforeRise = world().player().row();
    runTicks(2);
    EXPECT_LE(world().player().row(), std::max(0, rowBeforeRise - 2)) << "the hero rises with the rocket";
    // Twenty-four rows of rise from row 7: the lift stops at the top row.
    int highest = world().player().row();
    for (int tick = 0; tick < 40 && stage() == "op_rocket"; ++tick) {
        highest = std::min(highest, world().player().row());
        runTicks(1);
    }
    EXPECT_EQ(highest, 0) << "the lift stops at the map's top row";
    ASSERT_EQ(stage(), "office_vault");
    EXPECT_EQ(saveGame().getFlag("story_rocket_crash"), 0);
    EXPECT_EQ(saveGame().getFlag("vault_break"), 0);
    EXPECT_FALSE(saveGame().levelRecord(NameHash("office_vault").value).isCompleted());
    EXPECT_EQ(saveGame().header().resumeStage, "office_vault");
    EXPECT_EQ(saveGame().header().fromStage, "op_rocket");

    // The crash: the hero hidden by the rocket until it lands 18 ticks in.
    EXPECT_EQ(world().player().visible, 0);
    EXPECT_EQ(world().player().col(), kVaultRocketCol + 1);
    EXPECT_EQ(world().player().row(), kVaultRocketRow + 2);
    const uint16_t dirt = tileTypeByName("dirt");
    ASSERT_EQ(world().tiles().tileAt(kVaultRocketCol + 1, 5).type, dirt);
    const int32_t checkpointsBefore = world().checkpointCount();
    const std::string slot = user.savedGames() + "/" + saveGame().slotFileName();
    EXPECT_FALSE(std::filesystem::exists(slot));
    for (int tick = 0; tick < 30 && flag("$story_rocket_crash") == 0; ++tick)
        runTicks(1);
    EXPECT_EQ(flag("$story_rocket_crash"), 1);
    EXPECT_EQ(world().player().visible, 1);
    EXPECT_TRUE(std::filesystem::exists(slot)) << "the game is saved with the crash done";
    EXPECT_TRUE(called("playSound", "crash"));
    EXPECT_NE(world().tiles().tileAt(kVaultRocketCol + 1, 5).type, dirt) << "the ground under the rocket broke";
    runTicks(12);
    EXPECT_GT(world().checkpointCount(), checkpointsBefore) << "a checkpoint after the crash";
    EXPECT_TRUE(called("playMusic", "happy_theme"));
}

TEST_F(RocketSequences, LaterVisitToTheVaultLeavesTheStageAsItIs)
{
    saveGame().setFlag("story_rocket_crash", 1);
    start("office_vault");
    ASSERT_EQ(stage(), "office_vault");
    const uint16_t dirt = tileTypeByName("dirt");
    const int startCol = world().player().col();
    runTicks(40);
    EXPECT_EQ(world().player().visible, 1);
    EXPECT_EQ(world().player().col(), startCol) << "the hero stays where the stage put them";
    EXPECT_EQ(world().tiles().tileAt(kVaultRocketCol + 1, 5).type, dirt);
    EXPECT_FALSE(called("playSound", "crash"));
}
