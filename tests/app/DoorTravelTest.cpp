// Stage changes through doors, played through the real game controller and worlds: the player
// walks to a door, presses the use button, the door fades out, saves and asks the controller for
// the stage, and the next stage places the player at the door that leads back; then back again.
// A locked door refuses, and a door whose stage is missing or damaged leaves the player where they
// stood with a warning and the save as it was.
#include "app/GameCore.h"
#include "characters/Miner.h"
#include "core/GameMode.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "editor/MapEditor.h"
#include "editor/WorldMapEditor.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/FrameClock.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/ScratchStage.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorldsOnlyTasks.h"
#include "ui/TitleMenu.h"
#include "ui/WorldMapViewer.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

const char* const kMap = R"(
    ..........
    ..........
    ##########
)";

// A stage door's record: the editor's way of placing one, through the kind's properties.
ObjectRecord doorAt(int col, const std::string& target, int32_t gems = 0)
{
    auto door = ObjectTypeRegistry::instance().factoryOf(kObjectModeDoor)(scratchStage(), col, 1);
    for (const PropertyDescriptor& row : door->editorProperties()) {
        PropertyValue value;
        if (std::string(row.label) == "Level") {
            value.text = target;
            applyPropertyValue(row, value);
        } else if (std::string(row.label) == "Req Gems") {
            value.number = gems;
            applyPropertyValue(row, value);
        }
    }
    return makeObjectRecord(kObjectModeDoor, *door);
}

// An exit (kind 12) or an entry (kind 31) at a cell of row 1, with its "Level" or "Source Level".
ObjectRecord portalAt(ObjectType kind, int col, const std::string& target)
{
    auto portal = ObjectTypeRegistry::instance().factoryOf(kind)(scratchStage(), col, 1);
    for (const PropertyDescriptor& row : portal->editorProperties()) {
        if (row.kind == PropString) {
            PropertyValue value;
            value.text = target;
            applyPropertyValue(row, value);
        }
    }
    return makeObjectRecord(kind, *portal);
}

LevelHeader startAt(uint32_t col)
{
    LevelHeader h;
    h.startCol = col;
    h.startRow = 1;
    h.music = LevelHeader::kMusicKeep;
    return h;
}

class DoorTravel : public ::testing::Test
{
protected:
    DoorTravel()
    {
        // a: start at column 1, a door to b at 4, a locked door to b at 6, a door to a missing
        // stage at 8, the entry for players coming out of b's exit at 9. b: start at 7, the door
        // back to a at 2, an exit into a at 9.
        stages.writeLevel("a.dat",
            levelBytes(startAt(1), kMap,
                {doorAt(4, "b"), doorAt(6, "b", 5), doorAt(8, "gone"), portalAt(kObjectEntryPortal, 9, "b?pit")}));
        stages.writeLevel("b.dat", levelBytes(startAt(7), kMap, {doorAt(2, "a"), portalAt(12, 9, "a?pit")}));
        saveGame().setResumePoint("a", "", "");
        core.setStartMode(GameMode::Play);
        core.tick(); // the loading frame: resources, tasks, and the save's stage requested
        runTicks(2);
    }
    ~DoorTravel() override { (void)gameplayInput().stopRecording(); }

    World& world() const { return *core.playWorld(); }
    std::string stage() const { return world().levelName() ? world().levelName() : ""; }

    // Frames until the play world has run `ticks` more logic ticks (a stage change starts the
    // count again in the new world).
    void runTicks(int ticks)
    {
        for (int done = 0; done < ticks; ++done) {
            const World* before = core.playWorld();
            const int32_t until = before ? before->tickCount() + 1 : 1;
            for (int frame = 0; frame < 100; ++frame) {
                core.tick();
                if (core.playWorld() != before || core.playWorld()->tickCount() >= until)
                    break;
            }
        }
    }
    // Holds right until the player stands in `col`.
    void walkTo(int col)
    {
        pad.device.nextMask = controlButtonBit(BTN_DPRIGHT);
        for (int tick = 0; tick < 40 && world().player().col() < col; ++tick)
            runTicks(1);
        pad.device.nextMask = 0;
        runTicks(2);
        ASSERT_EQ(world().player().col(), col);
    }
    // Presses and releases the use button, then waits `ticks` ticks.
    void use(int ticks)
    {
        pad.device.nextMask = controlButtonBit(BTN_FCDOWN);
        runTicks(1);
        pad.device.nextMask = 0;
        runTicks(ticks);
    }

    TempUserFolder user;
    StageFolder stages;
    RecordingSoundPlayer sound;
    FrameClock clock {1'000};
    ScopedTileDefs defs {R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})"};
    GameplayFakeDevice pad;
    GameCore core {worldsOnlyTasks()};
};

} // namespace

TEST_F(DoorTravel, WalkIntoADoorArriveAtTheDoorBackAndReturn)
{
    ASSERT_EQ(core.mode(), GameMode::Play);
    ASSERT_EQ(stage(), "a");
    EXPECT_EQ(world().player().col(), 1);
    walkTo(4);
    const World* first = core.playWorld();
    use(10);
    ASSERT_NE(core.playWorld(), first) << "a new world for the new stage";
    ASSERT_EQ(stage(), "b");
    // Arrived from a: at the door of b that leads to a.
    EXPECT_EQ(world().player().col(), 2);
    EXPECT_EQ(saveGame().getFlag("a:b"), 1);
    EXPECT_EQ(saveGame().header().resumeStage, "b");
    EXPECT_EQ(saveGame().header().fromStage, "a");
    EXPECT_TRUE(std::filesystem::exists(user.savedGames() + "/" + saveGame().slotFileName()));
    EXPECT_TRUE(saveGame().levelRecord(NameHash("b").value).isVisited());

    // Back through the same door: in a, at the first door that leads to b.
    use(10);
    ASSERT_EQ(stage(), "a");
    EXPECT_EQ(world().player().col(), 4);
    EXPECT_EQ(saveGame().getFlag("b:a"), 1);
    EXPECT_EQ(saveGame().header().resumeStage, "a");
    EXPECT_EQ(saveGame().header().fromStage, "b");
}

// Out through b's exit: the player arrives in a at the entry named after b and the exit's entry.
TEST_F(DoorTravel, ExitLeadsToTheEntryNamedAfterIt)
{
    walkTo(4);
    use(10);
    ASSERT_EQ(stage(), "b");
    pad.device.nextMask = controlButtonBit(BTN_DPRIGHT);
    for (int tick = 0; tick < 20 && stage() == "b"; ++tick)
        runTicks(1);
    pad.device.nextMask = 0;
    runTicks(2);
    ASSERT_EQ(stage(), "a");
    EXPECT_EQ(world().player().col(), 9);
    EXPECT_EQ(saveGame().getFlag("b:a?pit"), 1);
    EXPECT_EQ(saveGame().header().entryName, "pit");
}

TEST_F(DoorTravel, LockedDoorRefuses)
{
    walkTo(6);
    const World* here = core.playWorld();
    use(10);
    EXPECT_EQ(core.playWorld(), here);
    EXPECT_EQ(stage(), "a");
    EXPECT_EQ(world().player().col(), 6);
    EXPECT_FALSE(saveGame().hasFlag("a:b"));
    // Five gems open it once the stage starts again.
    saveGame().setFakeGemCountEnabled(true);
    saveGame().setFakeGemCount(5);
    core.goToStage(nullptr, "a", false);
    runTicks(2);
    walkTo(6);
    use(10);
    EXPECT_EQ(stage(), "b");
    saveGame().setFakeGemCountEnabled(false);
}

// A door to a stage that is missing, or whose objects are cut short or mis-tagged (so that it
// holds no door back), leaves the player in place with a warning and the save as it was.
TEST_F(DoorTravel, DoorToAMissingOrDamagedStageLeavesThePlayerInPlaceWithAWarning)
{
    walkTo(8);
    const std::string slot = user.savedGames() + "/" + saveGame().slotFileName();
    std::filesystem::remove(slot);
    // "gone": the stage b, with its objects chunk damaged.
    const Bytes whole = levelBytes(startAt(7), kMap, {doorAt(2, "a")});
    const std::string tag = "1jbo"; // 'obj1' as it lies in the file
    const size_t chunk = std::string(whole.begin(), whole.end()).rfind(tag);
    ASSERT_NE(chunk, std::string::npos);
    Bytes misTagged = whole;
    misTagged[chunk] = 'x';
    const struct
    {
        const char* what;
        std::optional<Bytes> level;
        const char* warning;
    } cases[] = {
        {"missing", std::nullopt, "cannot be found"},
        {"objects cut short", Bytes(whole.begin(), whole.end() - 3), "runs past the end of the file"},
        {"objects mis-tagged", misTagged, "instead of \"obj1\""},
        {"no objects chunk", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(chunk)), "no whole objects chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(stages.path() + "/levels/gone.dat");
        if (c.level)
            (void)stages.writeLevel("gone.dat", *c.level);
        LogCapture log;
        const World* here = core.playWorld();
        use(10);
        EXPECT_TRUE(log.contains("\"gone\"")) << log.joined();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_EQ(core.playWorld(), here);
        EXPECT_EQ(stage(), "a");
        EXPECT_EQ(world().player().col(), 8);
        EXPECT_EQ(saveGame().header().resumeStage, "a");
        EXPECT_FALSE(saveGame().hasFlag("a:gone"));
        EXPECT_FALSE(std::filesystem::exists(slot));
    }
    // The player can walk on.
    walkTo(9);
}
