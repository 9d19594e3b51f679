// The cutscene container and trigger on stages loaded from level files, with their scripts as loose
// text files: a container's script at stage start (running, or during the load as a start-up
// script), persistence through resets, a trigger's area entered and left, and their blobs, editor
// rows and labels.
#include "objects/kinds/CutsceneContainer.h"
#include "objects/kinds/CutsceneTrigger.h"

#include "characters/Miner.h"
#include "input/InputManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/GroundStageTest.h"
#include "support/LogCapture.h"
#include "support/RecordingFonts.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScratchStage.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the container as a real object and lets makeObjectRecord turn it into a level record, so
// its settings reach the stage through the same stored blob that a level file uses. With both
// switches left false it is the plain kind, which deploys its script once and leaves the stage.
ObjectRecord container(const std::string& file, int col, int row, bool startup = false, bool persist = false)
{
    CutsceneContainer object(col, row);
    object.filename = file;
    object.startupScript = startup;
    object.persist = persist;
    return makeObjectRecord(kObjectCutscene, object);
}

// The area starts at (col, row) and grows right and down: a 2 x 2 trigger at (6, 2) covers columns
// 6 to 7 and rows 2 to 3.
ObjectRecord trigger(const std::string& file, int col, int row, int wide, int high, bool every = false)
{
    CutsceneTrigger object(col, row);
    object.filename = file;
    object.areaWidth = wide;
    object.areaHeight = high;
    object.triggerEveryEntry = every;
    return makeObjectRecord(kObjectCutsceneTrigger, object);
}

// Each test writes any extra scripts, loads its records into the one world, then ticks it and
// reads the outcome from named flags and the number of live scripts. Scripts are found by file
// name during the load, so they have to be written before it.
class CutsceneObjects : public GroundStageTest
{
protected:
    World world;

    void SetUp() override
    {
        stages.writeScript("hello", "SetFlag %hello\n");
        // This script stays alive until a test sets %count, so every firing leaves a controller
        // that can be counted. %seen then tells that it got past its wait.
        stages.writeScript("count", "If %count false wait\nSetFlag %seen\n");
    }
    void load(const std::vector<ObjectRecord>& objects) { loadGroundStage(world, objects); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            tickOnce(world);
    }

    // The cutscene scripts still running.
    size_t controllers() const
    {
        size_t n = 0;
        // Finished sequences may still be in the list, so they are filtered out here. The
        // conditional binds last: a sequence adds 1 only if it is a CutsceneController and has not
        // finished.
        for (const auto& s : world.runningSequences())
            n += dynamic_cast<CutsceneController*>(s.get()) != nullptr && !s->isFinished() ? 1 : 0;
        return n;
    }
    int32_t flag(const char* name) { return getNamedFlag(&world, name); }
};

TEST_F(CutsceneObjects, KindsAreRegisteredAndTheirBlobsKeepTheirOrder)
{
    ObjectTypeRegistry& kinds = ObjectTypeRegistry::instance();
    EXPECT_EQ(kinds.typeByName("cutscene"), kObjectCutscene);
    EXPECT_EQ(kinds.typeByName("trigger_cutscene"), kObjectCutsceneTrigger);

    // The trigger's blob: file name, width, height, player inside, every entry.
    CutsceneTrigger area(0, 0);
    EXPECT_EQ(area.areaWidth, 1);
    EXPECT_EQ(area.areaHeight, 1);
    EXPECT_EQ(area.inside, 0);
    EXPECT_FALSE(area.triggerEveryEntry);
    area.filename = "ab";
    area.areaWidth = 3;
    // Two different non-zero bytes make a wrong byte order visible: the height is stored as 2, 1,
    // 0, 0.
    area.areaHeight = 0x0102;
    area.inside = 1;
    area.triggerEveryEntry = true;
    Bytes blob;
    serializeFields(blob, area);
    const Bytes expected {2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 2, 1, 0, 0, 1, 1};
    // A string is its length and bytes as the blob writer stores it; compare through a read-back.
    std::shared_ptr<Objects::GameObject> made;
    // made owns the object behind the raw pointer back. The container created further down takes
    // its place in made, so the trigger's checks must come first.
    ASSERT_TRUE(kinds.createFromProperties(scratchStage(), kObjectCutsceneTrigger, 4, 5, blob, made, false));
    auto* back = dynamic_cast<CutsceneTrigger*>(made.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->filename, "ab");
    EXPECT_EQ(back->areaWidth, 3);
    EXPECT_EQ(back->areaHeight, 0x0102);
    EXPECT_EQ(back->inside, 1);
    EXPECT_TRUE(back->triggerEveryEntry);
    EXPECT_EQ(back->col, 4);
    ASSERT_GE(blob.size(), 10u);
    // Only the last ten bytes are compared: 4 for the width, 4 for the height and 1 for each of
    // the two switches. How the name is stored is left to the read-back.
    EXPECT_EQ(Bytes(blob.end() - 10, blob.end()), Bytes(expected.end() - 10, expected.end()))
        << "width, height, inside and every entry follow the name in that order";

    CutsceneContainer box(0, 0);
    box.filename = "intro";
    box.startupScript = false;
    box.persist = true;
    Bytes boxBlob;
    serializeFields(boxBlob, box);
    ASSERT_TRUE(kinds.createFromProperties(scratchStage(), kObjectCutscene, 1, 2, boxBlob, made, false));
    auto* boxBack = dynamic_cast<CutsceneContainer*>(made.get());
    ASSERT_NE(boxBack, nullptr);
    EXPECT_EQ(boxBack->filename, "intro");
    EXPECT_FALSE(boxBack->startupScript);
    EXPECT_TRUE(boxBack->persist);
    // The two switches were given different values, so swapped fields would show as 1, 0.
    EXPECT_EQ(Bytes(boxBlob.end() - 2, boxBlob.end()), (Bytes {0, 1}));

    // Editor rows, in order, with their limits.
    const auto boxRows = CutsceneContainer(0, 0).editorProperties();
    ASSERT_EQ(boxRows.size(), 3u);
    EXPECT_STREQ(boxRows[0].label, "Filename");
    EXPECT_EQ(boxRows[0].max, 32);
    EXPECT_STREQ(boxRows[1].label, "Startup Script?");
    EXPECT_EQ(std::string(boxRows[2].label),
        "Persist through resets?\nScript will be redeployed after reset.\nExecution state is NOT saved!");
    const auto areaRows = CutsceneTrigger(0, 0).editorProperties();
    ASSERT_EQ(areaRows.size(), 4u);
    EXPECT_STREQ(areaRows[1].label, "Trigger every entry");
    EXPECT_STREQ(areaRows[2].label, "Width");
    // A size of 0 can be chosen in the editor; the walk-in test shows that such a trigger covers
    // nothing.
    EXPECT_EQ(areaRows[2].min, 0);
    EXPECT_EQ(areaRows[2].max, 32);
    EXPECT_EQ(areaRows[3].defaultValue, 1);
}

TEST_F(CutsceneObjects, AContainerRunsItsScriptOnceUnlessItPersists)
{
    load({container("hello", 5, 1), container("count", 6, 1, false, true)});
    // The load's settling tick is the scripts' first.
    EXPECT_EQ(flag("%hello"), 1);
    tick();
    EXPECT_EQ(controllers(), 1u) << "the hello script ran out";
    const auto left = world.objects().ofType(kObjectCutscene);
    ASSERT_EQ(left.size(), 1u) << "the plain one left the stage";
    EXPECT_TRUE(dynamic_cast<CutsceneContainer&>(*left[0]).persist);

    // The persistent one deploys a fresh script at every reset.
    left[0]->reset();
    // The first script still waits on %count, and the reset adds another without ending it.
    // Setting the flag once then releases both, since they read the same world's flag.
    EXPECT_EQ(controllers(), 2u);
    setNamedFlag(&world, "%count", 1);
    tick(3);
    EXPECT_EQ(flag("%seen"), 1);
    EXPECT_EQ(controllers(), 0u);
}

TEST_F(CutsceneObjects, APersistentContainerDeploysItsScriptAgainAtEveryReturnToACheckpoint)
{
    load({container("hello", 5, 1), container("count", 6, 1, false, true)});
    tick();
    ASSERT_EQ(controllers(), 1u);
    // The snapshot is taken with %count and %seen unset and the plain container already gone,
    // which is the state that each return below must bring back.
    ASSERT_GT(world.saveCheckpoint(), 0);
    // The running script is finished off after the snapshot, so a controller found after a return
    // must be a newly deployed one.
    setNamedFlag(&world, "%count", 1);
    tick(3);
    ASSERT_EQ(flag("%seen"), 1);
    ASSERT_EQ(controllers(), 0u);

    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        world.requestCheckpointRestore();
        // The restore is only requested above; this tick carries it out.
        tick();
        EXPECT_EQ(controllers(), 1u) << "the persistent container deployed a fresh script";
        EXPECT_EQ(flag("%seen"), 0) << "the flags came back from the snapshot";
        EXPECT_EQ(world.objects().ofType(kObjectCutscene).size(), 1u) << "the plain container stays gone";
        // The restore also took %count back to its unset value, so it has to be set again to let
        // the fresh script go on.
        setNamedFlag(&world, "%count", 1);
        tick(3);
        EXPECT_EQ(flag("%seen"), 1) << "the fresh script runs to its end";
        EXPECT_EQ(controllers(), 0u);
    }
}

TEST_F(CutsceneObjects, AStartUpScriptRunsToItsEndDuringTheLoad)
{
    stages.writeScript("startup", "Wait 3\nSetFlag %ready\n");
    load({container("startup", 5, 1, true)});
    // No tick comes between the load and this check, so the load itself must have run the script
    // through its wait.
    EXPECT_EQ(flag("%ready"), 1);
    EXPECT_EQ(controllers(), 0u);
    EXPECT_TRUE(world.loadingSequences().empty());
}

TEST_F(CutsceneObjects, AContainerWithoutAScriptEndsAtOnce)
{
    // The capture has to exist before the load, because that is when the failures are logged.
    LogCapture log;
    load({container("", 5, 1), container("../levels/w1", 6, 1)});
    EXPECT_TRUE(log.contains("Cutscene  failed to load")) << log.joined();
    EXPECT_TRUE(log.contains("Cutscene ../levels/w1 failed to load")) << log.joined();
    tick();
    for (const auto& s : world.runningSequences())
        EXPECT_TRUE(s->isFinished());
    tick();
    EXPECT_EQ(controllers(), 0u);
}

TEST_F(CutsceneObjects, ATriggerFiresWhenThePlayerWalksIn)
{
    load({trigger("hello", 6, 2, 2, 2), trigger("count", 10, 3, 1, 1, true), trigger("hello", 14, 3, 0, 4),
        trigger("hello", 15, 3, 4, 0)});
    // Nothing has placed the player yet, so these ticks run at the stage's start cell, left of all
    // four areas.
    tick(3);
    EXPECT_EQ(controllers(), 0u) << "nothing fires while the player stands outside";

    // Once: the first tick inside starts the script and the trigger leaves the stage.
    world.player().placeAt(7, 3);
    tick();
    EXPECT_EQ(controllers(), 1u);
    tick(2);
    EXPECT_EQ(flag("%hello"), 1);
    EXPECT_EQ(controllers(), 0u);
    // A tick outside comes first, so the next placement would count as a new entry if the trigger
    // were still there.
    world.player().placeAt(2, 3);
    tick();
    world.player().placeAt(6, 2);
    tick();
    EXPECT_EQ(controllers(), 0u) << "gone after its first entry";

    // Every entry: one script per tick inside, none outside, more after coming back.
    world.player().placeAt(10, 3);
    tick(3);
    // The "count" scripts never end here because %count stays unset, so the number of controllers
    // equals the number of firings: 3 now, 4 after the return.
    EXPECT_EQ(controllers(), 3u);
    world.player().placeAt(12, 3);
    tick(2);
    EXPECT_EQ(controllers(), 3u);
    world.player().placeAt(10, 3);
    tick();
    EXPECT_EQ(controllers(), 4u);

    // Width or height 0 covers nothing.
    setNamedFlag(&world, "%hello", 0);
    for (int col : {14, 15, 16})
        for (int row : {2, 3}) {
            world.player().placeAt(col, row);
            tick();
        }
    EXPECT_EQ(flag("%hello"), 0);
    // The every-entry trigger and the two empty ones remain; only the first has left.
    EXPECT_EQ(world.objects().ofType(kObjectCutsceneTrigger).size(), 3u);
}

TEST_F(CutsceneObjects, ATriggerStoredWithThePlayerInsideWaitsForTheNextEntry)
{
    // Over the start cell, stored as if the player was inside when the blob was taken.
    ObjectRecord inside = trigger("hello", 2, 0, 1, 8);
    // The blob ends with one byte for the player being inside and one for every entry, so the
    // second from the end is the inside mark.
    inside.blob[inside.blob.size() - 2] = 1;
    load({inside});
    tick(3);
    EXPECT_EQ(flag("%hello"), 0);
    // Confirms that the player stood in the area's column during those ticks; otherwise the unset
    // flag would prove nothing.
    ASSERT_EQ(world.player().col(), 2);
    world.player().placeAt(5, 3);
    // The trigger has to see the player outside for a tick before coming back counts as an entry.
    tick();
    world.player().placeAt(2, 3);
    tick(2);
    EXPECT_EQ(flag("%hello"), 1);
}

TEST_F(CutsceneObjects, EditorLabelsAreATintedBoxTheTagAndTheFileName)
{
    ScopedFonts fonts;
    CutsceneContainer box(2, 1);
    box.filename = "intro";
    CutsceneTrigger area(4, 3);
    area.filename = "door";
    area.areaWidth = 3;
    area.areaHeight = 2;
    // The casts give both list elements one pointer type. None of the three gameplay passes may
    // draw anything, as the label belongs to the editor alone.
    for (auto* object : {static_cast<Objects::GameObject*>(&box), static_cast<Objects::GameObject*>(&area)}) {
        object->drawBack(0.5f, 16'666);
        object->drawFront(0.5f, 16'666);
        object->drawOverlay(0.5f, 16'666);
    }
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    box.drawEditorLabel(0, 0);
    area.drawEditorLabel(0, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u) << renderer.sprites.describe();
    // Boxes are placed and sized in 32-pixel cells: column 2 gives 64, and the trigger at (4, 3)
    // with 3 x 2 cells gives 128, 96 and a 96 x 64 frame.
    EXPECT_EQ(sprites[0].x, 64);
    EXPECT_EQ(sprites[0].frame.width, 32);
    EXPECT_EQ(sprites[1].x, 128);
    EXPECT_EQ(sprites[1].y, 96);
    EXPECT_EQ(sprites[1].frame.width, 96);
    EXPECT_EQ(sprites[1].frame.height, 64);
    for (const auto& sprite : sprites)
        EXPECT_EQ(sprite.colour, 0x40206FFFu);
    ASSERT_EQ(fonts.fonts.calls.size(), 4u);
    // rfind from position 0 is a starts-with test, so the rest of the recorded call is ignored.
    // The text begins 4 pixels inside its box: 64 + 4 = 68, and 128 + 4 = 132 for the trigger.
    EXPECT_EQ(fonts.fonts.calls[0].rfind("Cutscene @68.0", 0), 0u) << fonts.fonts.calls[0];
    EXPECT_EQ(fonts.fonts.calls[1].rfind("intro @68.0", 0), 0u) << fonts.fonts.calls[1];
    EXPECT_EQ(fonts.fonts.calls[2].rfind("TrigCut @132.0", 0), 0u) << fonts.fonts.calls[2];
    EXPECT_EQ(fonts.fonts.calls[3].rfind("door @132.0", 0), 0u) << fonts.fonts.calls[3];
}

} // namespace
