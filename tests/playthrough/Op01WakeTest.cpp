// op01's wake scene, which bridges the second pit and its grinder, played from the keyboard without
// the window: it must start however the hero comes past the first pit, and again in a second new
// game played in the same process. A hero who rides the mine lift by the start lands past the
// first pit; were the scene's trigger left behind the landing, the next steps would lead into the
// grinder with the pit unbridged.
#include "core/SaveGame.h"
#include "support/KeyStagePlay.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

namespace {

using Op01Wake = KeyStagePlay;

// The truss the scene lays over the second pit, at the cell the grinder's row rose to.
constexpr int32_t kBridgeCol = 28;
constexpr int32_t kBridgeRow = 7;

// From the start, the use key rides the mine lift past the first pit; the scene steps the hero off
// the lift and waits for the use key before it changes the stage.
constexpr const char* kRideTheLift = R"(until stage op01
expect cell 4 6
press Return
wait 40
expect cell 20 6
press Return
wait 30
)";

TEST_F(Op01Wake, TheLiftPastTheFirstPitLandsInTheWakeAndTheSecondPitIsBridged)
{
    start("op01");
    ASSERT_EQ(world().tiles().tileAt(kBridgeCol, kBridgeRow).type, 0) << "the pit is open before the scene";
    ASSERT_TRUE(playText(kRideTheLift));
    EXPECT_EQ(world().tiles().tileAt(kBridgeCol, kBridgeRow).type, tileTypeByName("truss"));

    // A second new game in the same process: nothing of the first keeps the scene from starting.
    keys().releaseHeldKeys();
    saveGame().reset();
    ASSERT_TRUE(core->goToStage(nullptr, "op01", false));
    runTicks(1);
    ASSERT_EQ(stage(), "op01");
    ASSERT_EQ(world().tiles().tileAt(kBridgeCol, kBridgeRow).type, 0) << "the second game's pit is open";
    ASSERT_TRUE(playText(kRideTheLift));
    EXPECT_EQ(world().tiles().tileAt(kBridgeCol, kBridgeRow).type, tileTypeByName("truss"));
}

} // namespace
