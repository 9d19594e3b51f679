// The world's checkpoint: the snapshot a save keeps, and a return after digging, pushing, flags,
// a rival, run-time objects and items, compared with the snapshot; checkpoints off and on; what
// survives a return (story flags, sequences that do not end on reset, a started container); the
// return hooks.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "objects/kinds/FlagTriggers.h"
#include "objects/kinds/ScriptedSequenceContainer.h"
#include "script/NamedFlags.h"
#include "support/GroundStageTest.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The `#` at column 6 of row 3 is the rock the tests dig out; rows 4 and 5 are the ground, so row
// 3 is where the player stands.
const char* const kMap = R"(
    ....................
    ....................
    ....................
    ......#.............
    ####################
    ####################
)";

// The object lives just long enough for its fields to be stored in a record, which is the form the
// stage loader takes.
ObjectRecord flagSetter(const std::string& flag, int col, int row, int32_t setTo)
{
    FlagSetTrigger object(col, row);
    object.flagName = flag;
    object.setTo = setTo;
    return makeObjectRecord(46, object);
}

// Loading a stage with this record starts the named sequence, which the last test relies on.
ObjectRecord container(const std::string& name, int col, int row)
{
    ScriptedSequenceContainer object(col, row);
    object.sequenceName = name;
    return makeObjectRecord(kObjectScriptedSequence, object);
}

ObjectRecord marker(const std::string& name, int col, int row)
{
    ScriptedSequenceMarker object(col, row);
    object.name = name;
    return makeObjectRecord(kObjectScriptMarker, object);
}

// Holds the world under test and compares it with its own snapshot after a return. A return takes
// two steps: the request, then the tick that carries it out.
class Checkpoints : public GroundStageTest
{
protected:
    World world;

    void load(const std::vector<ObjectRecord>& objects) { loadGroundStage(world, objects, 2, kMap); }

    void tick() { tickOnce(world); }

    // The player's cell as the return left it, before the rest of the tick moved it.
    IntPoint returnedTo {-9, -9};
    // The hook is added before a stage is loaded and stays for the whole test, so its id is
    // dropped. `returnedTo` starts outside the map, so a return that did not happen cannot pass
    // for one.
    void SetUp() override
    {
        (void)world.checkpoints().addReturnHook([this](World& w) {
            returnedTo = {w.player().col(), w.player().row()};
        });
    }

    // The restored world against the snapshot: every cell, every object (cell, kind, blob), the
    // stage-local flags and the player's cell.
    void expectMatchesSnapshot()
    {
        const CheckpointState& snapshot = world.checkpoints();
        // The sizes are asserted first, because the loop reads both maps with the same indices.
        ASSERT_EQ(world.tiles().width(), snapshot.tiles.width());
        ASSERT_EQ(world.tiles().height(), snapshot.tiles.height());
        for (int row = 0; row < world.tiles().height(); ++row)
            for (int col = 0; col < world.tiles().width(); ++col)
                EXPECT_EQ(world.tiles().tileAt(col, row).type, snapshot.tiles.tileAt(col, row).type)
                    << "cell " << col << "," << row;
        const auto& listed = world.objects().list();
        // Equal lengths are needed before the loop indexes the snapshot by the live list's
        // positions.
        ASSERT_EQ(listed.size(), snapshot.objects().size());
        for (size_t i = 0; i < listed.size(); ++i) {
            const SavedObject& saved = snapshot.objects()[i];
            EXPECT_EQ(listed[i].type, saved.type) << i;
            EXPECT_EQ(listed[i].object->col, saved.col) << i;
            EXPECT_EQ(listed[i].object->row, saved.row) << i;
            // Writing the live object out again and comparing bytes covers its stored fields
            // without the test knowing its kind.
            Bytes blob;
            serializeFields(blob, *listed[i].object);
            const auto kept = snapshot.blobOf(saved);
            EXPECT_EQ(blob, Bytes(kept.begin(), kept.end())) << "object " << i;
        }
        EXPECT_EQ(world.localFlags(), snapshot.localFlags);
        // The cell noted by the hook is compared, since the player may have moved in the rest of
        // the tick.
        EXPECT_EQ(returnedTo.x, snapshot.playerCol);
        EXPECT_EQ(returnedTo.y, snapshot.playerRow);
    }
};

TEST_F(Checkpoints, AReturnAfterDiggingPushingAndFlagsRebuildsTheSnapshot)
{
    // The prefix picks the store: `%` is a flag of this stage, kept under the hash of the name
    // without the prefix, and `$` is a story flag that outlives a return.
    load({flagSetter("%seen", 12, 3, 4), flagSetter("$story_seen", 13, 3, 1), marker("far", 18, 0)});
    ASSERT_EQ(world.checkpoints().savedCount(), 1) << "loading keeps the first checkpoint";
    setNamedFlag(&world, "%before", 3);
    world.player().placeAt(4, 3);
    // Set before the save, so the snapshot holds 0x1; the 0x3 written later must go back to it.
    saveGame().levelRecord(world.stageHash()).collectedBits = 0x1;
    ASSERT_EQ(world.saveCheckpoint(), 2);
    const CheckpointState& snapshot = world.checkpoints();
    EXPECT_EQ(snapshot.playerCol, 4);
    EXPECT_EQ(snapshot.objects().size(), 3u);
    EXPECT_EQ(snapshot.localFlags.at(NameHash("before").value), 3);

    // Dig the rock, push the far marker two cells on and change what a trigger writes, walk over
    // both triggers, take an item, bring a rival and leave an object pending.
    const uint16_t rock = world.tiles().tileAt(6, 3).type;
    ASSERT_NE(rock, 0);
    (void)world.tiles().placeTile(6, 3, 0);
    (void)world.tiles().placeTile(8, 2, rock);
    // The list keeps the order of the records, so 0 is the first trigger and 2 the marker. Moving
    // the one and changing the other's `setTo` from 4 to 99 makes both differ from their saved
    // cell or blob.
    auto pushed = world.objects().list()[2].object;
    pushed->setCol(pushed->col + 2);
    dynamic_cast<FlagSetTrigger&>(*world.objects().list()[0].object).setTo = 99;
    // One tick on each trigger's cell is enough to write its flag.
    world.player().placeAt(12, 3);
    tick();
    world.player().placeAt(13, 3);
    tick();
    ASSERT_EQ(getNamedFlag(&world, "%seen"), 99);
    ASSERT_EQ(getNamedFlag(&world, "$story_seen"), 1);
    setNamedFlag(&world, "%before", 8);
    saveGame().levelRecord(world.stageHash()).collectedBits = 0x3;
    (void)world.miners().add(std::make_unique<Miner>(1, 3));
    ASSERT_TRUE(world.objects().spawn(46, 5, 3) == false) << "a run-time trigger without a flag is refused";
    // The marker waits in the pending list, which a return has to empty as well, or the object
    // would appear in the restored stage.
    ASSERT_TRUE(world.objects().spawn(kObjectScriptMarker, 5, 3));

    // The request resets the tick count at once, but the stage is rebuilt in the next tick.
    world.requestCheckpointRestore();
    EXPECT_EQ(world.tickCount(), 0);
    tick();

    expectMatchesSnapshot();
    EXPECT_EQ(world.tiles().tileAt(6, 3).type, rock) << "the dug rock is back";
    EXPECT_EQ(world.tiles().tileAt(8, 2).type, 0);
    EXPECT_EQ(world.objects().list()[2].object->col, 18) << "the pushed marker is back";
    EXPECT_FALSE(world.localFlags().contains(NameHash("seen").value)) << "a local flag set since is gone";
    EXPECT_EQ(getNamedFlag(&world, "%before"), 3);
    EXPECT_EQ(getNamedFlag(&world, "$story_seen"), 1) << "story flags are not part of a checkpoint";
    EXPECT_EQ(saveGame().levelRecord(world.stageHash()).collectedBits, 0x1) << "an item taken since counts again";
    EXPECT_EQ(world.miners().size(), 1u) << "the rival is dropped";
    EXPECT_TRUE(world.objects().pending().empty());
    EXPECT_EQ(world.checkpoints().restartCount(), 1);
    EXPECT_EQ(world.camera().targetCell().x, 10) << "the camera settles on the player, clamped";

    // A second death after more digging comes back to the same snapshot.
    (void)world.tiles().placeTile(6, 3, 0);
    // The snapshot must not be used up or altered by the first return, so the same comparison has
    // to hold again.
    world.requestCheckpointRestore();
    tick();
    expectMatchesSnapshot();
    EXPECT_EQ(world.checkpoints().restartCount(), 2);
}

TEST_F(Checkpoints, OffMeansNoSaveAndNoReturnUntilOnAgain)
{
    load({});
    // Turning checkpoints off also drops the one kept at the load, so the count falls from 1 to 0.
    world.disableCheckpoints();
    EXPECT_FALSE(world.checkpoints().hasCheckpoint());
    EXPECT_EQ(world.checkpointCount(), 0);
    EXPECT_EQ(world.saveCheckpoint(), 0);
    (void)world.tiles().placeTile(6, 3, 0);
    // Any value but zero will do: it makes the reset by the request visible.
    world.setTickCount(40);
    world.requestCheckpointRestore();
    EXPECT_EQ(world.tickCount(), 0) << "the request still resets the tick count";
    tick();
    EXPECT_EQ(world.tiles().tileAt(6, 3).type, 0) << "nothing restored";
    EXPECT_EQ(world.checkpoints().restartCount(), 0);

    world.enableCheckpoints();
    EXPECT_FALSE(world.checkpoints().hasCheckpoint()) << "turning them on keeps nothing yet";
    EXPECT_EQ(world.saveCheckpoint(), 1) << "the count starts again";
    (void)world.tiles().placeTile(7, 3, 1);
    // The tile at (7, 3) was placed after the save, so a real return takes it away again.
    world.requestCheckpointRestore();
    tick();
    EXPECT_EQ(world.tiles().tileAt(7, 3).type, 0);
    EXPECT_EQ(world.checkpoints().restartCount(), 1);
}

TEST_F(Checkpoints, AStartedContainerDoesNotStartItsSequenceAgainAndHooksHearEveryReturn)
{
    // The lever lies far from the player, so the gate's sequence keeps waiting.
    load({container("demo_gate_rumble", 1, 1), marker("gate_lever", 19, 0)});
    ASSERT_EQ(world.runningSequences().size(), 1u) << "the container started its sequence at load";
    ASSERT_EQ(world.saveCheckpoint(), 2);
    int heard = 0;
    // This hook's id is kept so that the test can remove it and show that a third return goes
    // unheard.
    const int32_t hook = world.checkpoints().addReturnHook([&heard](World& w) {
        ++heard;
        EXPECT_EQ(w.objects().list().size(), 2u) << "the stage is rebuilt before the hooks hear it";
    });
    // If the container started its sequence again at each return, the count would grow to 2 and
    // then 3 instead of staying at 1.
    for (int death = 1; death <= 2; ++death) {
        world.requestCheckpointRestore();
        tick();
        EXPECT_EQ(world.runningSequences().size(), 1u) << "death " << death;
        EXPECT_EQ(heard, death);
    }
    world.checkpoints().removeReturnHook(hook);
    world.requestCheckpointRestore();
    tick();
    EXPECT_EQ(heard, 2);
}

} // namespace
