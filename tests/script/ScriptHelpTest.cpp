/*
 * Checks how scripts find named markers in a world, how queued commander entries drive the
 * player's scripted controls, and which named flags reach the save. Each test builds its own
 * World, and the marker tests fill its object list and look markers up through the index that
 * follows that list. The current-world pointers and the save outlive a single test, so the tests
 * that change them put them back at the end.
 */
#include "script/ScriptHelp.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/NamedFlags.h"
#include "script/ScriptMarkerIndex.h"
#include "support/RecordingObject.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct ScriptHelpMarkerStage
{
    World world;

    ScriptHelpMarkerStage()
    {
        world.tiles().resize(40, 30);
        world.objects().reset();
    }

    // Name and area are set before the insert, so the marker enters the list complete. The caller
    // shares ownership with the world and can compare pointers or remove the marker later.
    std::shared_ptr<ScriptedSequenceMarker> place(const std::string& name, int col, int row, int wide = 1, int high = 1)
    {
        auto marker = std::make_shared<ScriptedSequenceMarker>(col, row);
        marker->name = name;
        marker->areaWidth = wide;
        marker->areaHeight = high;
        world.objects().insert(kObjectScriptMarker, marker);
        return marker;
    }
};

TEST(ScriptHelpMarkers, FoundByExactNameEarliestInTheListFirst)
{
    ScriptHelpMarkerStage s;
    // Another kind between them, with a marker's name in its text, is never a marker.
    s.world.objects().insert(13, std::make_shared<RecordingObject>(1, 1, std::make_shared<std::vector<std::string>>()));
    auto first = s.place("cage_stop", 4, 5);
    auto door = s.place("door", 9, 2, 3, 2);
    // This one has the smaller column (2 against 4) but joins later, so the expected order {first,
    // second} can only come from the list, not from sorting by column.
    auto second = s.place("cage_stop", 2, 7);

    std::shared_ptr<ScriptedSequenceMarker> out;
    ASSERT_TRUE(ScriptHelp::findMarker(s.world, "cage_stop", out));
    EXPECT_EQ(out, first);
    ASSERT_TRUE(ScriptHelp::findMarker(s.world, "door", out));
    EXPECT_EQ(out, door);
    // Holds the door marker, so that the four misses below, null name included, can be shown to
    // leave the out pointer untouched.
    const auto kept = out;
    EXPECT_FALSE(ScriptHelp::findMarker(s.world, "Door", out)) << "case-sensitive";
    EXPECT_FALSE(ScriptHelp::findMarker(s.world, "doo", out));
    EXPECT_FALSE(ScriptHelp::findMarker(s.world, "", out));
    EXPECT_FALSE(ScriptHelp::findMarker(s.world, nullptr, out));
    EXPECT_EQ(out, kept) << "a miss leaves the pointer alone";
    EXPECT_EQ(ScriptHelp::findCageStopMarkers(s.world),
        (std::vector<std::shared_ptr<ScriptedSequenceMarker>> {first, second}));

    // The index follows the list: a marker that leaves and one that joins through the pending list.
    first->remove();
    // remove() only marks the marker; this takes it off the list, after which the lookup falls
    // through to the second one of that name.
    s.world.objects().dropRemoved();
    ASSERT_TRUE(ScriptHelp::findMarker(s.world, "cage_stop", out));
    EXPECT_EQ(out, second);
    auto late = std::make_shared<ScriptedSequenceMarker>(0, 0);
    late->name = "late";
    ASSERT_TRUE(s.world.objects().queue(kObjectScriptMarker, late));
    EXPECT_FALSE(ScriptHelp::findMarker(s.world, "late", out)) << "still pending";
    s.world.objects().appendPending();
    EXPECT_TRUE(ScriptHelp::findMarker(s.world, "late", out));
    // Four markers were made and the first was dropped, which leaves door, the second cage_stop
    // and late.
    EXPECT_EQ(s.world.scriptMarkers().markerCount(), 3u);

    // Each world answers for its own markers alone, whichever world is shown.
    World other;
    // The stage's world is made current while the other world is asked, so a lookup that used the
    // current world instead of its argument would find the door.
    setCurrentWorlds(&s.world, &s.world);
    EXPECT_FALSE(ScriptHelp::findMarker(other, "door", out));
    EXPECT_TRUE(ScriptHelp::findCageStopMarkers(other).empty());
    // Cleared before the stage goes out of scope, or the pointers would outlive the world.
    setCurrentWorlds(nullptr, nullptr);
}

TEST(ScriptHelpMarkers, AreaSpansWidthByHeightFromTheTopLeftCell)
{
    ScriptedSequenceMarker marker(10, 4);
    EXPECT_TRUE(marker.name.empty()) << "unnamed until its blob or properties are applied";
    EXPECT_TRUE(marker.occupies(10, 4));
    EXPECT_FALSE(marker.occupies(11, 4));
    marker.areaWidth = 3;
    marker.areaHeight = 2;
    int32_t w = 0, h = 0;
    marker.getSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(marker.width(), 3);
    EXPECT_EQ(marker.height(), 2);
    struct Cell
    {
        int col, row;
        bool inside;
    };
    // Three columns from 10 cover 10 to 12 and two rows from 4 cover 4 to 5, so column 13 and row
    // 6 are the first cells outside.
    for (const Cell c : {Cell {10, 4, true}, Cell {12, 5, true}, Cell {13, 5, false}, Cell {12, 6, false},
             Cell {9, 4, false}, Cell {10, 3, false}}) {
        EXPECT_EQ(marker.occupies(c.col, c.row), c.inside) << c.col << "," << c.row;
    }
    // A width from a blob as large as it gets reaches the end of the row without wrapping around.
    ScriptedSequenceMarker far(INT32_MAX - 1, 0);
    // In 32 bits, start plus width would wrap to -3, and a plain "col < start + width" test would
    // then reject every cell of the area.
    far.areaWidth = INT32_MAX;
    EXPECT_TRUE(far.occupies(INT32_MAX, 0));
    EXPECT_FALSE(far.occupies(0, 0));

    // The area finds the marker through the world's index as well.
    ScriptHelpMarkerStage s;
    auto gate = s.place("gate", 10, 4, 3, 2);
    s.world.objects().rebuildIndex();
    // Cell (12, 5) is the far corner of the area, so a hit shows that the index covers the whole
    // area and not just the cell the marker stands on.
    EXPECT_EQ(s.world.objects().inRect(12, 12, 5, 5).size(), 1u);
    EXPECT_TRUE(s.world.objects().inRect(14, 14, 5, 5).empty());
}

TEST(ScriptHelpCommander, EntriesWriteTheRecordForTheirTicksThenStop)
{
    World world;
    ScriptHelp::BoarCommander commander;
    // The entries last 2, 1 and 1 ticks, so four updates return true and the fifth finds the queue
    // empty.
    commander.pressButtons(1, 2);
    commander.wait(1);
    commander.playAnimation(NameHash("dig").value, 1);
    Miner& player = world.player();
    const auto record = [&] { return player.scriptedControls; };

    ASSERT_TRUE(commander.update(world));
    EXPECT_EQ(record().direction, 1);
    EXPECT_EQ(player.scriptedPending, 1) << "the next update takes the scripted record";
    ASSERT_TRUE(commander.update(world));
    EXPECT_EQ(record().direction, 1);
    // The press entry leaves the queue in the update that uses its second tick; the wait and the
    // animation remain.
    EXPECT_EQ(commander.queue().size(), 2u);
    player.scriptedControls.calm = 7; // leftovers are overwritten
    ASSERT_TRUE(commander.update(world));
    EXPECT_EQ(record().direction, 0);
    EXPECT_EQ(record().calm, 0);
    ASSERT_TRUE(commander.update(world));
    EXPECT_EQ(record().freeze, 1) << "the script-only input byte";
    EXPECT_EQ(player.requestedAnimation(), NameHash("dig").value);
    EXPECT_FALSE(commander.update(world));
    EXPECT_FALSE(commander.update(world)) << "the queue does not loop";
    // Back at zero, so entries added after the queue has run out start with their full count.
    EXPECT_EQ(commander.ticksOnCurrent, 0);

    // A count below 1 is taken as 1, so the entry ends after one update.
    commander.pressButtons(2, 0);
    commander.wait(-5);
    EXPECT_EQ(commander.queue().front().ticks, 1);
    EXPECT_EQ(commander.queue().back().ticks, 1);
    EXPECT_TRUE(commander.update(world));
    EXPECT_EQ(commander.queue().size(), 1u);
    commander.clear();
    EXPECT_TRUE(commander.queue().empty());
}

TEST(NamedFlagsSave, StoryFlagsByNameSurviveASaveRoundTripStageFlagsDoNot)
{
    World world;
    setNamedFlag(&world, "$meta_gate", 4);
    setNamedFlag(&world, "visited_w1", 2);
    // Raises the flag from 4 to 5, the value expected after the load.
    incrementNamedFlag(&world, "$meta_gate");
    setNamedFlag(&world, "%drill_goes_boom", 9);
    Bytes image;
    saveGame().writeToBuffer(image);
    // Emptied between writing and reading, so the values found afterwards must come from the
    // image.
    saveGame().reset();
    EXPECT_EQ(saveGame().flags().count(NameHash("meta_gate").value), 0u);
    ASSERT_TRUE(saveGame().readFrom(image));
    EXPECT_EQ(saveGame().flagNames().at(NameHash("meta_gate").value), "meta_gate");
    EXPECT_EQ(getNamedFlag(&world, "meta_gate"), 5);
    // Set without the "$" and read with it: both spellings reach the same story flag.
    EXPECT_EQ(getNamedFlag(&world, "$visited_w1"), 2);
    EXPECT_FALSE(saveGame().hasFlag("drill_goes_boom")) << "a stage flag never reaches the save";
    EXPECT_EQ(getNamedFlag(&world, "%drill_goes_boom"), 9);
    saveGame().reset();
}

} // namespace
