// The stage-end item, as the demo's stage-end sequence places it at its marker: the player reaching
// it hears the fanfare, the stage is recorded as finished in the saved file, the results panel
// slides in with the relic and the gems of this visit, and the use button leads on.
#include "objects/EndStageItem.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "objects/ObjectRecord.h"
#include "objects/ScriptedSequenceMarker.h"
#include "objects/kinds/ScriptedSequenceContainer.h"
#include "support/GameplayFakeDevice.h"
#include "support/GroundStageTest.h"
#include "support/ScopedTileDefs.h"
#include "support/StageFolder.h"
#include "world/LevelHeader.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItemCol = 6;
constexpr int kItemRow = 3;

// Runs the item in a real world, one step() per tick. The save is one object shared by all tests,
// so the fixture copies it on construction and puts it back on destruction; otherwise a stage
// finished in one test would count as finished in the next.
class StageEnd : public GroundStageTest
{
protected:
    SaveGame kept = saveGame();
    // The ground is solid: the item stands on it.
    ScopedTileDefs defs {R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})"};
    GameplayFakeDevice pad;
    World world;
    int tick = 0;

    ~StageEnd() override { saveGame() = kept; }

    // Loads the ground stage with the stage-end sequence and its marker, and lets the sequence
    // place the item.
    std::shared_ptr<EndStageItem> load()
    {
        // The container names the sequence and the marker names the spot: the item is expected in
        // the marker's cell, not the container's.
        ScriptedSequenceContainer container(1, 1);
        container.sequenceName = "demo_stage_end";
        ScriptedSequenceMarker marker(kItemCol, kItemRow);
        marker.name = "stage_end";
        loadGroundStage(world,
            {makeObjectRecord(kObjectScriptedSequence, container), makeObjectRecord(kObjectScriptMarker, marker)});
        // The item is looked up only after two ticks, the time the sequence is given to place it.
        step();
        step();
        return item();
    }
    // Finds the placed item among the objects filed under kObjectInvalid, where the cast tells it
    // from others. A removed item is passed over, so after remove() the answer is a replacement or
    // null.
    std::shared_ptr<EndStageItem> item() const
    {
        for (const auto& object : world.objects().ofType(kObjectInvalid))
            if (auto found = std::dynamic_pointer_cast<EndStageItem>(object); found && !found->isRemoved())
                return found;
        return nullptr;
    }
    // Sets the tick count and latches the buttons under the same number before the world runs, so
    // that the tick sees this mask. A call without a mask releases the buttons, which lets a later
    // press count as new.
    void step(uint32_t mask = 0)
    {
        world.setTickCount(++tick);
        pad.latch(mask, tick);
        tickOnce(world);
    }
    // Refers into the shared save, so writing through it changes the save itself. The key is the
    // stage hash, so the world must be loaded first.
    SaveGame::LevelSaveData& record() { return saveGame().levelRecord(world.stageHash()); }
};

} // namespace

TEST_F(StageEnd, ReachingItRecordsTheStageAsFinishedShowsTheResultsAndLeadsOn)
{
    const auto end = load();
    ASSERT_TRUE(end) << "the sequence placed the item at its marker";
    EXPECT_EQ(end->col, kItemCol);
    EXPECT_EQ(end->row, kItemRow);
    EXPECT_FALSE(end->finishedBefore);
    EXPECT_EQ(end->gemsAtStart, 0);
    EXPECT_EQ(end->destination, "mine_puzzles");
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(end->phase, EndStageItem::Waiting) << "nothing until the player comes";

    // A gem taken on the way, then the player at the item.
    record().collectedBits |= 1;
    world.player().placeAt(kItemCol, kItemRow);
    step();
    EXPECT_EQ(end->phase, EndStageItem::Scene);
    EXPECT_EQ(sound.namesOf("playMusic"), std::vector<std::string> {"fanafare"});
    EXPECT_TRUE(record().isCompleted());
    // A second SaveGame reads the slot again, which proves that the file was written and not just
    // the shared save changed in memory.
    SaveGame reread;
    ASSERT_EQ(reread.load(), SaveGame::LoadResult::Loaded) << "saved to the slot";
    EXPECT_TRUE(reread.levelRecord(world.stageHash()).isCompleted()) << "the saved file has the stage finished";
    ASSERT_EQ(end->resultLines.size(), 2u);
    EXPECT_EQ(end->resultLines[0].key, "ed relic get");
    EXPECT_EQ(end->resultLines[0].value, "relic 1");
    EXPECT_FALSE(end->resultLines[0].literal);
    // The one gem bit set after loading, against a gemsAtStart of 0, gives a count of 1.
    EXPECT_EQ(end->resultLines[1].key, "ed gem get");
    EXPECT_EQ(end->resultLines[1].value, "1");
    EXPECT_EQ(end->resultKind, EndStageItem::SomeGems) << "one gem of a stage without holders counted";

    int ticks = 0;
    // The limit of 40 ticks bounds the wait: should the panel not arrive, the assertion after the
    // loop fails instead of the test hanging.
    while (end->phase != EndStageItem::PanelShown && ticks < 40) {
        step();
        ++ticks;
        EXPECT_EQ(world.player().col(), kItemCol) << "held at the item";
    }
    ASSERT_EQ(end->phase, EndStageItem::PanelShown);
    EXPECT_TRUE(end->hidden) << "the picture went into the bag";
    renderer.sprites.reset();
    end->drawOverlay(0.0f, 16666);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_GE(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].x, 296.0f) << "on the right half while the player is left of column 10";
    EXPECT_EQ(sprites[0].y, 72.0f);
    EXPECT_EQ(sprites[0].frame.width, 288.0f);
    EXPECT_EQ(sprites[1].colour, 0xD0FFFFFFu);

    // The use button leads on as a door does: the save, written, resumes in the next stage.
    stages.writeLevel("mine_puzzles.dat", levelBytes(LevelHeader {}, "....\n####"));
    // rfind from position 0 matches only at the start, so this says that the last call was no
    // goToStage. The empty test comes first because back() on an empty container is undefined.
    EXPECT_TRUE(control.calls.empty() || control.calls.back().rfind("goToStage", 0) != 0);
    step(controlButtonBit(BTN_FCDOWN));
    ASSERT_FALSE(control.calls.empty());
    EXPECT_EQ(control.calls.back(), "goToStage - mine_puzzles");
    SaveGame saved;
    ASSERT_EQ(saved.load(), SaveGame::LoadResult::Loaded);
    EXPECT_EQ(saved.header().resumeStage, "mine_puzzles");
    EXPECT_EQ(saved.header().fromStage, "w1");
    EXPECT_EQ(saved.getFlag("w1:mine_puzzles"), 1) << "the passage is recorded as a door's";
}

TEST_F(StageEnd, AFinishedStageShowsTheGoalBehindAndTimeAttackListsTheTimes)
{
    // The ground stage is "w1".
    saveGame().levelRecord(NameHash("w1").value).flags |= SaveGame::LevelSaveData::kCompletedBit;
    // The completed bit was set before this load, and by the hash of the name because the world
    // has no stage yet.
    auto end = load();
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->finishedBefore);
    renderer.sprites.reset();
    end->drawFront(0.0f, 16666);
    EXPECT_TRUE(renderer.sprites.sprites().empty()) << "the picture is gone once the stage was finished";
    end->drawBackest(0.0f, 16666);
    ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
    EXPECT_EQ(renderer.sprites.sprites()[0].frame.width, 64.0f);
    // 6 * 32 - 16 = 176: a picture 64 wide, centred on a cell 32 wide, hangs out 16 on each side.
    EXPECT_EQ(renderer.sprites.sprites()[0].x, float(kItemCol * 32 - 16));

    // Set before the player arrives, since the result lines are made on arrival; three time lines
    // then replace the relic and gem lines.
    world.setStageMode(3);
    world.player().placeAt(kItemCol, kItemRow);
    step();
    ASSERT_EQ(end->resultLines.size(), 3u);
    EXPECT_EQ(end->resultLines[0].key, "ed ta 1");
    EXPECT_EQ(end->resultLines[1].key, "ed ta 2");
    EXPECT_EQ(end->resultLines[2].key, "ed ta 3");
    EXPECT_EQ(end->resultKind, EndStageItem::TimeAttack);

    // 3750 / 60 is 62.5 seconds, so 1 minute 2.5. 215999 is one sixtieth short of an hour, and the
    // largest value shows that minutes run on past 59 with no hours split off.
    const struct
    {
        uint32_t sixtieths;
        const char* shown;
    } times[] = {{0, "00'00.000''"}, {3750, "01'02.500''"}, {59, "00'00.983''"}, {215999, "59'59.983''"},
        {0xFFFFFFFFu, "1193046'28.250''"}};
    for (const auto& t : times)
        EXPECT_EQ(EndStageItem::formatTime(t.sixtieths), t.shown);
}

TEST_F(StageEnd, TheSequencePlacesTheItemAgainWhenItIsGone)
{
    auto first = load();
    ASSERT_TRUE(first);
    first->remove();
    step();
    step();
    const auto second = item();
    ASSERT_TRUE(second);
    // first still holds the removed item, so its address cannot be reused and a different pointer
    // means a new object.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->col, kItemCol);
}
