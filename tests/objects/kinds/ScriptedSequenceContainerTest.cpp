/*
 * Exercises two stage objects together: a container that holds a sequence's name and starts it,
 * and a named rectangle of cells that a running sequence can look up. Records built by two helpers
 * go through a stage load, and the tests then read the world's list of running sequences, a named
 * flag and the player's state after a counted number of ticks. Other tests work without a loaded
 * stage and check the stored bytes, the editor's defaults and the recorded draw calls. The last
 * two give the load a sequence that does not finish and check that the load still completes.
 */
#include "objects/kinds/ScriptedSequenceContainer.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "input/InputManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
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

// The object is filled in first and then packed, because the record takes its fields from a live
// object. Passing started as true imitates a container saved after it had already run.
ObjectRecord container(const std::string& name, int col, int row, bool started = false)
{
    ScriptedSequenceContainer object(col, row);
    object.sequenceName = name;
    object.started = started;
    return makeObjectRecord(kObjectScriptedSequence, object);
}

// The area is counted in cells from (col, row) to the right and down, so marker("gate_lever", 6,
// 0, 2, 4) covers columns 6 to 7 and rows 0 to 3.
ObjectRecord marker(const std::string& name, int col, int row, int wide, int high)
{
    ScriptedSequenceMarker object(col, row);
    object.name = name;
    object.areaWidth = wide;
    object.areaHeight = high;
    return makeObjectRecord(kObjectScriptMarker, object);
}

// Load first, then tick: a container starts its sequence during the load, so the tests can count
// running sequences before the first tick.
class ScriptObjects : public GroundStageTest
{
protected:
    void load(World& world, const std::vector<ObjectRecord>& objects, uint32_t startCol = 2)
    {
        loadGroundStage(world, objects, startCol);
    }

    static void tick(World& world) { tickOnce(world); }
};

TEST_F(ScriptObjects, KindsAreRegisteredAndTheirBlobsRoundTrip)
{
    ObjectTypeRegistry& kinds = ObjectTypeRegistry::instance();
    EXPECT_EQ(kinds.typeByName("scripted_sequence"), kObjectScriptedSequence);
    EXPECT_EQ(kinds.typeByName("script_marker"), kObjectScriptMarker);

    std::shared_ptr<Objects::GameObject> made;
    // The marker is packed at cell (0, 0) but created at (7, 8), so the column check below can
    // tell the passed cell from one read out of the blob.
    ASSERT_TRUE(kinds.createFromProperties(
        scratchStage(), kObjectScriptMarker, 7, 8, marker("gate", 0, 0, 3, 2).blob, made, false));
    auto* gate = dynamic_cast<ScriptedSequenceMarker*>(made.get());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->name, "gate");
    EXPECT_EQ(gate->col, 7) << "the cell travels beside the blob";
    EXPECT_EQ(gate->areaWidth, 3);
    EXPECT_EQ(gate->areaHeight, 2);

    // The same pointer is reused for the next object, which releases the marker, so gate must not
    // be read again until it is reassigned.
    ASSERT_TRUE(kinds.createFromProperties(
        scratchStage(), kObjectScriptedSequence, 1, 2, container("doomclock", 0, 0, true).blob, made, false));
    auto* box = dynamic_cast<ScriptedSequenceContainer*>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sequenceName, "doomclock");
    EXPECT_TRUE(box->started);

    // A cut blob keeps what it holds; the rest stays at the constructor's values.
    Bytes cut = marker("gate", 0, 0, 3, 2).blob;
    // Six bytes off the end reach into both area fields and leave the name whole. A partly stored
    // field counts as absent, so width and height both read 1 instead of 3 and 2.
    cut.resize(cut.size() - 6);
    ASSERT_TRUE(kinds.createFromProperties(scratchStage(), kObjectScriptMarker, 0, 0, cut, made, false));
    gate = dynamic_cast<ScriptedSequenceMarker*>(made.get());
    EXPECT_EQ(gate->name, "gate");
    EXPECT_EQ(gate->areaWidth, 1);
    EXPECT_EQ(gate->areaHeight, 1);

    // The editor's rows and the defaults a new object gets from them.
    ScriptedSequenceMarker fresh(0, 0);
    const auto rows = fresh.editorProperties();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].label, "Name");
    EXPECT_EQ(rows[0].max, 32);
    EXPECT_EQ(rows[0].defaultText, "marker_");
    EXPECT_STREQ(rows[2].label, "Height");
    EXPECT_EQ(rows[2].max, 512);
    // Applying the rows unedited writes their default texts into the object, which is why the name
    // becomes "marker_" without being set here.
    applyUnchangedProperties(fresh.editorProperties(), false);
    EXPECT_EQ(fresh.name, "marker_");
    ScriptedSequenceContainer placed(0, 0);
    applyUnchangedProperties(placed.editorProperties(), false);
    EXPECT_EQ(placed.sequenceName, "opening_01");
}

// In the editor each draws the objects sheet's box over its area in the script tint, its tag and its
// text; in play neither draws anything.
TEST_F(ScriptObjects, EditorLabelsAreATintedBoxTheTagAndTheText)
{
    ScopedFonts fonts;
    ScriptedSequenceMarker gate(3, 2);
    gate.name = "gate";
    gate.areaWidth = 2;
    gate.areaHeight = 4;
    ScriptedSequenceContainer box(5, 1);
    box.sequenceName = "doomclock";
    // All five in-play passes run on both objects before any label is drawn, so the empty
    // recordings prove that play draws nothing. Moving a label call above this loop would break
    // that check.
    for (auto* object : {static_cast<Objects::GameObject*>(&gate), static_cast<Objects::GameObject*>(&box)}) {
        object->drawBackest(0.5f, 16'666);
        object->drawBack(0.5f, 16'666);
        object->drawFront(0.5f, 16'666);
        object->drawOverlay(0.5f, 16'666);
        object->drawLight(0.5f, 16'666);
    }
    EXPECT_TRUE(renderer.sprites.sprites().empty()) << renderer.sprites.describe();
    EXPECT_TRUE(fonts.fonts.calls.empty());

    gate.drawEditorLabel(0, 0);
    box.drawEditorLabel(0, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u) << renderer.sprites.describe();
    const SpriteFrame cell1 = SpriteGrid(1024.0f, 1024.0f, 32.0f).cellFrame(1);
    struct Box
    {
        float x, y, w, h;
    };
    // Cells are 32 pixels: the marker at (3, 2) starts at 96, 64 and its 2 by 4 cells give 64 by
    // 128. The container has no area of its own and gets one cell at 160, 32.
    const Box boxes[] = {{96, 64, 64, 128}, {160, 32, 32, 32}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sprites[i].call, RecordedSprite::Call::Complex);
        EXPECT_EQ(sprites[i].x, boxes[i].x);
        EXPECT_EQ(sprites[i].y, boxes[i].y);
        EXPECT_EQ(sprites[i].frame.width, boxes[i].w);
        EXPECT_EQ(sprites[i].frame.height, boxes[i].h);
        EXPECT_EQ(sprites[i].frame.u, cell1.u) << "cell 1 of the sheet";
        EXPECT_EQ(sprites[i].frame.v, cell1.v);
        EXPECT_EQ(sprites[i].texture, NameHash("objects").value);
        // The top byte is the alpha, 0x40 of 0xFF, so about a quarter of the tint covers what lies
        // beneath.
        EXPECT_EQ(sprites[i].colour, 0x4000FFFFu);
    }
    // The style is read from the shared text style instead of being written out, so changing that
    // style's colour or scale does not break this test.
    const std::string style
        = " colour " + std::to_string(gTextStyleLeft.colour) + " scale " + std::to_string(gTextStyleLeft.scale);
    // The tag sits 4 right and 8 down from the box's corner, and the text 20 below the tag: 96 + 4
    // = 100, 64 + 8 = 72, then 92. The order matters too, tag before text and marker before
    // container.
    const std::vector<std::string> texts {
        "Marker @100.000000,72.000000" + style,
        "gate @100.000000,92.000000" + style,
        "Script @164.000000,40.000000" + style,
        "doomclock @164.000000,60.000000" + style,
    };
    EXPECT_EQ(fonts.fonts.calls, texts);
}

TEST_F(ScriptObjects, ContainerStartsItsSequenceOnceAndAnUnknownNameOnlyMarksIt)
{
    World world;
    load(world,
        {container("demo_gate_rumble", 5, 1), container("no_such_sequence", 6, 1),
            container("demo_gate_rumble", 7, 1, true)});
    ASSERT_EQ(world.objects().ofType(kObjectScriptedSequence).size(), 3u);
    // The flag is set even where the name is unknown, so it means the start was tried, not that a
    // sequence is running.
    for (const auto& object : world.objects().ofType(kObjectScriptedSequence))
        EXPECT_TRUE(dynamic_cast<ScriptedSequenceContainer&>(*object).started);
    EXPECT_EQ(world.runningSequences().size(), 1u)
        << "one start: the unknown name starts nothing, the one stored as started stays so";

    // A return to a checkpoint resets the objects; a started container does not start again.
    for (const auto& object : world.objects().ofType(kObjectScriptedSequence))
        object->reset();
    // This is a request, so a tick follows to let the world act on it before the sequences are
    // counted again.
    world.requestCheckpointRestore();
    tick(world);
    EXPECT_EQ(world.runningSequences().size(), 1u);
}

TEST_F(ScriptObjects, DemoGateRumblesWhenThePlayerReachesTheLeverThenOpens)
{
    World world;
    // The player starts in column 2, outside the lever's columns 6 and 7, so the first four ticks
    // must leave the flag alone.
    load(world, {container("demo_gate_rumble", 1, 1), marker("gate_lever", 6, 0, 2, 4), marker("gate", 12, 2, 1, 2)});
    ASSERT_EQ(world.runningSequences().size(), 1u);
    for (int i = 0; i < 4; ++i)
        tick(world);
    EXPECT_EQ(getNamedFlag(&world, "%phase_blue"), 0) << "nothing happens away from the lever";
    EXPECT_EQ(world.runningSequences().size(), 1u);

    // Cell (7, 3) is the lever area's last column and last row, so this also checks that the far
    // edges count as inside.
    world.player().placeAt(7, 3);
    for (int i = 0; i < 5; ++i)
        tick(world);
    EXPECT_EQ(getNamedFlag(&world, "%phase_blue"), 0) << "the rumble lasts six ticks";
    // The sixth tick at the lever sets the flag. The sequence is still listed then and goes on the
    // seventh, so the list must not be checked for emptiness before one more tick.
    tick(world);
    EXPECT_EQ(getNamedFlag(&world, "%phase_blue"), 1);
    tick(world);
    EXPECT_TRUE(world.runningSequences().empty()) << "finished, and dropped at the next walk";
}

TEST_F(ScriptObjects, LoadSequenceThatNeverEndsIsDroppedAndTheStageLoads)
{
    // Its update only counts and never marks the sequence as finished, so nothing but the load's
    // own limit can end it.
    struct Endless : ScriptedSequence
    {
        uint32_t updates = 0;
        void update() override { ++updates; }
    };
    LogCapture log;
    World world;
    // The test keeps its own shared pointer, so the count can still be read after the world has
    // dropped the sequence.
    auto endless = std::make_shared<Endless>();
    world.addLoadSequence(endless);
    load(world, {});
    // An exact match shows that the limit itself ended the run, neither one update early nor one
    // late.
    EXPECT_EQ(endless->updates, World::kMaxLoadSequenceUpdates);
    EXPECT_TRUE(world.loadingSequences().empty());
    EXPECT_TRUE(log.contains("a load sequence did not finish")) << log.joined();
    EXPECT_EQ(world.checkpoints().savedCount(), 1) << "the load went on to its end";
}

// A start-up script that takes the player's controls and never ends is dropped by the load, and
// gives them back with its letterbox: the stage starts playable. A conversation gives back the
// script lock it holds as well (the load places the player before its scripts run, so nothing
// else would lift that lock).
TEST_F(ScriptObjects, ADroppedStartUpScriptGivesBackTheControlsItTook)
{
    LogCapture log;
    // The fades are shared by the whole program, so they are cleared before and after. Bars left
    // by another test would otherwise be taken for this script's.
    screenFades().clear();
    World world;
    auto script = std::make_shared<CutsceneController>(world);
    script->bindSelf(NameHash("hildi").value);
    // Control is suspended twice, with and without an argument, so the release has to undo both.
    // The long wait keeps the script unfinished until the load gives up on it.
    script->loadScriptText("SuspendPlayerControl\nSuspendPlayerControl true\nWait 1000000\n");
    world.addLoadSequence(script);
    load(world, {});
    EXPECT_TRUE(log.contains("a load sequence did not finish")) << log.joined();
    EXPECT_FALSE(script->holdsScriptLock());
    EXPECT_EQ(world.player().scriptLock, 0);
    EXPECT_TRUE(world.player().isPlayerControlled());
    EXPECT_EQ(script->controlsHeld(), 0);
    EXPECT_FALSE(script->letterboxHeld());
    const auto& bars = screenFades().fades(ScreenFadeManger::kLetterBoxLayer);
    ASSERT_FALSE(bars.empty());
    // Giving up the letterbox does not remove the bars at once. They stay in their layer while
    // sliding out, so the layer is expected to hold a fade, not to be empty.
    EXPECT_EQ(bars.back()->state, ScreenFadeManger::FadingOut) << "the bars slide out";
    screenFades().clear();
}

} // namespace
