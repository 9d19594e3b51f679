// The rival miner: joined to the stage by its dropper, following its waypoint route (walking,
// digging, waiting for a flag, stomping) or the player's input, mirrored if asked; its route's
// rules tick by tick, its steering, and a fresh rival with a fresh route after a checkpoint
// return.
#include "characters/NPCRival.h"

#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/RawInputState.h"
#include "objects/EditorMapFiles.h"
#include "objects/NPCRivalWaypoint.h"
#include "objects/kinds/NPCRivalDropper.h"
#include "script/NamedFlags.h"
#include "support/EditedStage.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "world/WorldMiners.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Objects::NPCRivalWaypoint;

constexpr ObjectType kDropper = 73;
constexpr ObjectType kWaypoint = 74;

// Rock that breaks under digs.
constexpr const char* kBreakable = R"({"rock": {"BlockGUID": 1, "Reactions": {"impact": "impact_default",
    "damage": "core_damage", "break_tile": "core_break", "occupied": "core_occupied"},
    "Actions": {"init": "core_init"}}})";

// The case tables fill this by position, so the member order matters: {2, 1, 0, 4, 0, 1, "%go"} is
// a stop at column 2, row 1 with id 0, action 4, no direction, next 1 and the flag "%go". Members
// left off the end keep their defaults.
struct Stop
{
    // The cases use action 0 to just arrive, 1 to poke, 2 to dig through, 3 to stomp and 4 to wait
    // for a flag; direction is 0 for none, 1 right, 2 left, 3 down.
    int col, row, id, action, direction;
    int next = -1;
    std::string flag = {};
    int flagNext = -1;
    bool inverted = false;
};

// A stage with a dropper and the waypoints, started as a load starts it: the rival joins.
class RivalStage
{
public:
    // The order matters: the player is placed first and so is miner 0, the waypoints are complete
    // before the rival looks for a route, and the dropper's reset comes last because it is what
    // brings the rival in and gives rivalIndex its value.
    RivalStage(std::string_view picture, int col, int row, const std::vector<Stop>& stops)
        : stage(picture, kBreakable)
    {
        stage.placePlayer(0, 0);
        for (const Stop& s : stops) {
            auto w = stage.make<NPCRivalWaypoint>(kWaypoint, s.col, s.row);
            EXPECT_TRUE(w);
            // The id has to be in place before afterLoad, which derives a missing link from it: a
            // stop with id 0 and next left at -1 comes out linked to 1, and if no stop has id 1
            // the route ends there.
            w->id = s.id;
            w->action = s.action;
            w->direction = s.direction;
            w->next = s.next;
            w->flag = s.flag;
            w->flagNext = s.flagNext;
            w->flagInverted = s.inverted;
            // As a level load leaves it: a waypoint without a next link goes on to the id above.
            w->afterLoad();
            placed.push_back(w);
        }
        dropper = stage.make<NPCRivalDropper>(kDropper, col, row);
        EXPECT_TRUE(dropper);
        dropper->reset();
    }

    // Looks the rival up through the dropper's index on every call, so a test that makes the rival
    // join again gets the new one. A reference kept from an earlier call would still mean the old
    // miner.
    NPCRival& rival() const
    {
        auto* found = dynamic_cast<NPCRival*>(stage.world.miners().at(dropper->rivalIndex));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // One route call, as the rival's tick makes it.
    MinerControls route() const
    {
        MinerControls out;
        // Starts one control off nonzero so that a caller can tell whether followRoute clears what
        // it was handed or merely adds to it.
        out.calm = 1;
        rival().followRoute(out);
        return out;
    }

    // Mutable because rival() and route() are const but need the world's miners as changeable
    // objects.
    mutable ObjectStage stage;
    std::shared_ptr<NPCRivalDropper> dropper;
    // Shares ownership of the waypoints, which keeps them alive for as long as the fixture holds
    // them. The checkpoint test empties this list before it checks that they are gone.
    std::vector<std::shared_ptr<NPCRivalWaypoint>> placed;
};

// Rows 0 and 1 are open and rows 2 and 3 are rock, so a rival walks in row 1. Digging down at
// column 3 opens (3, 2), and the rock in row 3 is left to stand on.
constexpr std::string_view kFloor = R"(
    ..........
    ..........
    ##########
    ##########
)";

} // namespace

// Runs the whole stage for a number of ticks and compares the cell where the rival ends up, so
// movement, digging and falling all take part. A new stage per case keeps dug rock and set flags
// from leaking into the next.
TEST(RivalRoute, ScenariosWalkDigWaitForAFlagAndStomp)
{
    const struct
    {
        const char* name;
        std::string_view picture;
        int startCol;
        std::vector<Stop> stops;
        int ticks;
        int col, row;
        bool setFlagThenGoOn; // after the ticks: still waiting, then "%go" is set and it goes on
        // Last so that cases starting in row 1 can leave it out. The two ledge cases start in row
        // 0 over the same two-cell drop: with the stop in row 2 the rival goes down to it, with
        // the stop in row 0 it halts at column 3, the last cell of the ledge.
        int startRow = 1;
    } cases[] = {
        {"walks right along the floor", kFloor, 1, {{6, 1, 0, 0, 0}}, 8, 6, 1, false},
        {"walks left", kFloor, 7, {{2, 1, 0, 0, 0}}, 8, 2, 1, false},
        {"walks on from stop to stop", kFloor, 1, {{4, 1, 0, 0, 0}, {2, 1, 1, 0, 0}, {8, 1, 2, 0, 0}}, 16, 8, 1, false},
        {"digs through a rock, then walks on", R"(
            ..........
            .....#....
            ##########
            ##########
        )",
            1, {{4, 1, 0, 2, 1}, {7, 1, 1, 0, 0}}, 24, 7, 1, false},
        {"digs down and drops into the hole", kFloor, 3, {{3, 1, 0, 2, 3}, {3, 2, 1, 0, 0}}, 20, 3, 2, false},
        {"walks off a ledge toward a lower stop", R"(
            ..........
            ####......
            ####......
            ##########
        )",
            1, {{7, 2, 0, 0, 0}}, 12, 7, 2, false, 0},
        {"will not drop two cells on level ground", R"(
            ..........
            ####......
            ####......
            ##########
        )",
            1, {{7, 0, 0, 0, 0}}, 12, 3, 0, false, 0},
        {"waits for a stage flag, then goes on", kFloor, 1, {{2, 1, 0, 4, 0, 1, "%go"}, {6, 1, 1, 0, 0}}, 8, 2, 1,
            true},
        {"stomps and goes on", kFloor, 1, {{1, 1, 0, 3, 0, 1}, {5, 1, 1, 0, 0}}, 12, 5, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RivalStage s(c.picture, c.startCol, c.startRow, c.stops);
        s.stage.tick(c.ticks);
        EXPECT_EQ(s.rival().col(), c.col);
        EXPECT_EQ(s.rival().row(), c.row);
        EXPECT_EQ(s.dropper->col, c.col) << "the dropper follows its rival";
        // The checks above have already shown the rival held at column 2 after 8 ticks. Setting
        // the flag must release it, and another 8 ticks take it to the last stop at column 6.
        if (c.setFlagThenGoOn) {
            setNamedFlag(&s.stage.world, "%go", 1);
            s.stage.tick(c.ticks);
            EXPECT_EQ(s.rival().col(), c.stops.back().col);
        }
    }
}

// Makes a single route call without ticking the stage, so the rival stays at (3, 1) and the answer
// is the decision alone. Most first stops lie on that very cell, which makes their action due at
// once.
TEST(RivalRoute, EachTicksControls)
{
    // A rock right of (3, 1) to dig at.
    constexpr std::string_view kRockAside = R"(
        ..........
        ....#.....
        ##########
        ##########
    )";
    const struct
    {
        const char* name;
        std::vector<Stop> stops;
        // Tells a step that uses up the tick from one that does not. A poke at the rock on the
        // right gives 1 although the next stop is to the left; a poke at the empty left side gives
        // 2, because the route has already moved on and is walking to column 1.
        int direction;
        bool stomp;
        // The id the route holds after the call. A stop linked to itself leaves -1, while a link
        // to an id that no waypoint has leaves that id, such as 9.
        int currentAfter;
    } cases[] = {
        {"a stomp takes one tick and only stomps", {{3, 1, 0, 3, 1, 1}, {6, 1, 1, 0, 0}}, 0, true, 1},
        {"dig through presses toward the rock", {{3, 1, 0, 2, 1, 1}, {6, 1, 1, 0, 0}}, 1, false, 0},
        {"dig through toward nothing moves on in the tick", {{3, 1, 0, 2, 2, 1}, {6, 1, 1, 0, 0}}, 1, false, 1},
        {"dig through with no direction tests its own cell for good", {{3, 1, 0, 2, 0, 1}, {6, 1, 1, 0, 0}}, 0, false,
            0},
        {"a poke at the rock keeps its press for the tick", {{3, 1, 0, 1, 1, 1}, {1, 1, 1, 0, 0}}, 1, false, 1},
        {"a poke at nothing moves on in the tick", {{3, 1, 0, 1, 2, 1}, {1, 1, 1, 0, 0}}, 2, false, 1},
        {"a next link to itself ends the route", {{3, 1, 0, 0, 0, 0}, {6, 1, 1, 0, 0}}, 0, false, -1},
        {"a link to no waypoint ends the route", {{3, 1, 0, 0, 0, 9}}, 0, false, 9},
        {"waiting for a flag that is clear", {{3, 1, 0, 4, 0, 1, "%clear"}, {6, 1, 1, 0, 0}}, 0, false, 0},
        {"an inverted wait passes while its flag is clear", {{3, 1, 0, 4, 0, 1, "%clear", -1, true}, {6, 1, 1, 0, 0}},
            1, false, 1},
        {"the flag link is taken while the flag passes",
            {{3, 1, 0, 0, 0, 1, "%clear", 2, true}, {6, 1, 1, 0, 0}, {1, 1, 2, 0, 0}}, 2, false, 2},
        {"a flag link without a flag name is never taken",
            {{3, 1, 0, 0, 0, 1, "", 2}, {6, 1, 1, 0, 0}, {1, 1, 2, 0, 0}}, 1, false, 1},
        {"two waypoints with one id: the later one counts", {{8, 1, 0, 0, 0}, {3, 1, 0, 3, 0, 5}}, 0, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RivalStage s(kRockAside, 3, 1, c.stops);
        const MinerControls out = s.route();
        EXPECT_EQ(out.direction, c.direction);
        EXPECT_EQ(out.stomp, c.stomp ? 1 : 0);
        EXPECT_EQ(out.calm, 0) << "every control is cleared";
        EXPECT_EQ(s.rival().currentWaypoint, c.currentAfter);
    }

    // The route starts at the smallest id, and a stage without waypoints leaves the rival standing
    // for good.
    RivalStage ordered(kFloor, 3, 1, {{6, 1, 7, 0, 0}, {1, 1, 4, 0, 0}});
    // Id 7 is listed first but id 4 is smaller, so the rival at column 3 heads left to column 1.
    // Starting in list order would send it right to column 6.
    EXPECT_EQ(ordered.route().direction, TileDir::Left);
    EXPECT_EQ(ordered.rival().currentWaypoint, 4);
    RivalStage bare(kFloor, 3, 1, {});
    EXPECT_EQ(bare.route(), MinerControls {});
    // Finding no waypoints settles the matter: needsRoute is dropped, so later ticks do not search
    // again, and routeBuilt stays false because there is nothing to follow.
    EXPECT_FALSE(bare.rival().needsRoute);
    EXPECT_FALSE(bare.rival().routeBuilt);
}

TEST(RivalRoute, ARingOfWaypointsEndsTheTickWithAWarning)
{
    // All three stops lie on the rival's own cell and none uses up the tick: 0 is reached already,
    // 1 pokes left at nothing, and 2 is an inverted wait on a clear flag. The route goes 0, 1, 2
    // and back to 0, and would go round without end if the call did not notice the return.
    RivalStage s(kFloor, 3, 1, {{3, 1, 0, 0, 0, 1}, {3, 1, 1, 1, 2, 2}, {3, 1, 2, 4, 0, 0, "%go", -1, true}});
    LogCapture log;
    const MinerControls out = s.route();
    EXPECT_EQ(out, MinerControls {});
    EXPECT_TRUE(log.contains("lead back to waypoint 0 within one tick")) << log.joined();
    // The next tick takes the ring up again, once.
    (void)s.route();
    // One warning per call, not one per lap: two calls leave two lines.
    EXPECT_EQ(log.lines().size(), 2u);
}

// Calls steerToward directly on a stage without waypoints, so only the terrain and the target cell
// decide the controls.
TEST(RivalSteering, WalksDropsOneCellClimbsAndDigs)
{
    const struct
    {
        const char* name;
        std::string_view picture;
        int col, row, targetCol, targetRow;
        int direction;
        // A control apart from the direction, which lets the rival press sideways and upward in
        // one tick: from (3, 1) toward (6, 0) it gives direction 1 with climb. Going straight up
        // between walls is direction 4 without climb.
        bool climb;
    } cases[] = {
        {"along the floor", kFloor, 3, 1, 6, 1, 1, false},
        {"a drop of one cell", R"(
            ..........
            ####......
            ##########
        )",
            3, 0, 6, 0, 1, false},
        {"no drop of two cells on level ground", R"(
            ..........
            ####......
            ####......
            ##########
        )",
            3, 0, 6, 0, 0, false},
        {"the drop when the stop is lower", R"(
            ..........
            ####......
            ####......
            ##########
        )",
            3, 0, 6, 2, 1, false},
        {"into a wall to dig", R"(
            ..........
            ....#.....
            ##########
        )",
            3, 1, 6, 1, 1, false},
        {"up and sideways together", R"(
            ..........
            ....#.....
            ##########
        )",
            3, 1, 6, 0, 1, true},
        {"one row up: aside onto free ground, the left first", kFloor, 3, 1, 3, 0, 2, false},
        {"one row up: the right when the left is walled", R"(
            ..........
            ..#.......
            ##########
        )",
            3, 1, 3, 0, 1, false},
        {"one row up between walls: up", R"(
            ..........
            ..#.#.....
            ##########
        )",
            3, 1, 3, 0, 4, false},
        {"straight down", kFloor, 3, 1, 3, 3, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RivalStage s(c.picture, c.col, c.row, {});
        MinerControls out;
        s.rival().steerToward(c.targetCol, c.targetRow, out);
        EXPECT_EQ(out.direction, c.direction);
        EXPECT_EQ(out.climb, c.climb ? 1 : 0);
    }
}

TEST(RivalDropper, ASlavedRivalCopiesThePlayerMirroredIfAsked)
{
    GameplayFakeDevice pad(1);
    const auto mask = [](ControlButton b) { return controlButtonBit(b); };
    const struct
    {
        bool mirrored;
        ControlButton pressed;
        // Mirroring swaps left and right and gives lookX the sign of the swapped direction, 1 for
        // right and -1 for left. Up and down pass through unchanged.
        int direction, lookX;
    } cases[] = {
        {false, BTN_DPLEFT, TileDir::Left, 0},
        {true, BTN_DPLEFT, TileDir::Right, 1},
        {true, BTN_DPRIGHT, TileDir::Left, -1},
        {true, BTN_DPUP, TileDir::Up, 0},
        {true, BTN_DPDOWN, TileDir::Down, 0},
    };
    // Counts on across the cases because the pad outlives the stages, so every latch gets a tick
    // number it has not had before.
    int tick = 0;
    for (const auto& c : cases) {
        RivalStage s(kFloor, 3, 1, {{6, 1, 0, 0, 0}});
        s.dropper->slaveInput = true;
        s.dropper->mirrorInput = c.mirrored;
        // The fixture's constructor has already brought in a rival, before the two input settings
        // were made. That one is removed and the dropper reset again, so the rival under test
        // joins with the settings in place.
        s.stage.world.miners().keepOnlyPlayer();
        s.dropper->reset();
        EXPECT_EQ(s.rival().facing(), c.mirrored ? TileDir::Left : TileDir::Right);
        pad.latch(mask(c.pressed), ++tick);
        MinerControls out;
        s.rival().readControls(out);
        EXPECT_EQ(out.direction, c.direction) << c.mirrored << " " << c.pressed;
        EXPECT_EQ(out.lookX, c.lookX);
        EXPECT_FALSE(s.rival().routeBuilt) << "a slaved rival never builds a route";
    }
}

TEST(RivalDropper, JoinsTheRivalAfterThePlayerWithItsOwnLooks)
{
    for (int32_t character : {0, 1, 2}) {
        // Set before the stage is built, because the rival's looks depend on the player's
        // character when it joins: character 0 meets "hildi", 1 and 2 meet "boar".
        saveGame().setFlag("character", character);
        RivalStage s(kFloor, 3, 1, {});
        s.stage.tick();
        ASSERT_EQ(s.stage.world.miners().size(), 2u);
        EXPECT_EQ(s.dropper->rivalIndex, 1);
        const Miner& player = s.stage.world.player();
        const NPCRival& rival = s.rival();
        EXPECT_NE(rival.sheetName(), player.sheetName()) << "the rival is the character the player is not";
        EXPECT_EQ(rival.sheetName(), character != 0 ? "boar" : "hildi") << character;
        EXPECT_EQ(rival.active, 1);
        EXPECT_EQ(rival.glowColour, NPCRival::kGlowColour);
        EXPECT_EQ(rival.trailColour, NPCRival::kTrailColour);
        EXPECT_EQ(rival.relicEffectsOff, 1);
        EXPECT_TRUE(rival.isActive());
    }
    // The save game is shared by the whole test program, so the character goes back to 0 for the
    // tests that follow.
    saveGame().setFlag("character", 0);
}

TEST(RivalDropper, ACheckpointReturnStartsAFreshRivalWhereTheOldOneStood)
{
    // The first stop holds the rival at column 4 until "%go" is set, which gives the checkpoint a
    // known position and a route that is only half done.
    RivalStage s(kFloor, 1, 1, {{4, 1, 0, 4, 0, 1, "%go"}, {8, 1, 1, 0, 0}});
    s.stage.tick(6);
    ASSERT_EQ(s.rival().col(), 4);
    ASSERT_GT(s.stage.world.saveCheckpoint(), 0);
    std::weak_ptr<NPCRivalWaypoint> oldWaypoint = s.placed.front();
    // The fixture's own references have to go first, or the weak pointer could not expire whatever
    // the old rival did.
    s.placed.clear();
    setNamedFlag(&s.stage.world, "%go", 1);
    s.stage.tick(6);
    ASSERT_EQ(s.rival().col(), 8);

    // The return also takes back "%go", which was set after the checkpoint was kept; otherwise the
    // fresh rival would not wait at column 4 below.
    s.stage.world.restoreCheckpoint();
    EXPECT_TRUE(oldWaypoint.expired()) << "the old rival let its waypoints go";
    ASSERT_EQ(s.stage.world.miners().size(), 2u);
    // Taken from the world by index and not through s.rival(), which relies on the dropper the
    // fixture has held since before the return.
    auto* fresh = dynamic_cast<NPCRival*>(s.stage.world.miners().at(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->col(), 4) << "where the rival stood when the checkpoint was kept";
    // The route is built on the rival's first ticks, not when it joins, so it is still missing
    // here and present two ticks later.
    EXPECT_FALSE(fresh->routeBuilt);
    // Its route starts again from the smallest id: it waits at 4 for the flag, then goes on.
    s.stage.tick(2);
    EXPECT_TRUE(fresh->routeBuilt);
    EXPECT_EQ(fresh->currentWaypoint, 0);
    EXPECT_EQ(fresh->col(), 4);
    setNamedFlag(&s.stage.world, "%go", 1);
    s.stage.tick(6);
    EXPECT_EQ(fresh->col(), 8);
}

TEST(RivalWaypoint, FieldsLinksLabelAndNewIds)
{
    NPCRivalWaypoint w(2, 3);
    EXPECT_EQ(w.id, -1);
    EXPECT_EQ(w.next, -1);
    EXPECT_EQ(w.flagNext, -1);
    w.id = 5;
    w.afterLoad();
    EXPECT_EQ(w.next, 6) << "a loaded waypoint without a link goes on to the id one higher";
    // Put back to -1 before each further afterLoad, since the call before has filled it in and a
    // missing link is the case being tested.
    w.next = -1;
    w.flagNext = 9;
    w.action = NPCRivalWaypoint::ActionKeepsFlagLink;
    w.afterLoad();
    EXPECT_EQ(w.flagNext, 9);
    w.next = -1;
    w.action = NPCRivalWaypoint::ActionStomp;
    w.afterLoad();
    EXPECT_EQ(w.flagNext, -1);
    // A copy must not share its original's id or link, so both go back to -1. The next afterLoad
    // then hands out a new id first and derives the link from it, here 0 and then 1.
    w.onCloned();
    EXPECT_EQ(w.id, -1);
    EXPECT_EQ(w.next, -1);
    w.afterLoad();
    EXPECT_EQ(w.id, 0) << "no waypoint in the editor: the first id";
    EXPECT_EQ(w.next, 1) << "and the link on, as once stored and loaded";

    // The label: the flag's name, "!" before it when inverted, a "%" in the name kept as it is.
    w.flag = "%s%n";
    EXPECT_EQ(w.labelText(), "%s%n");
    w.flagInverted = true;
    EXPECT_EQ(w.labelText(), "!%s%n");
    w.flag = std::string(40, 'f');
    // The name is still inverted, so the limit of 32 covers the "!" as well as the letters.
    EXPECT_EQ(w.labelText().size(), 32u);

    // Stored in order: id, direction, action, flagNext, flag, flagInverted, next.
    NPCRivalWaypoint a(0, 0);
    a.id = 3;
    a.direction = 2;
    a.action = 4;
    a.flagNext = 7;
    a.flag = "$open";
    a.flagInverted = true;
    a.next = 8;
    const SerialFieldList list = a.fields();
    ASSERT_EQ(list.size(), 7u);
    // The targets are untyped pointers, so each cast has to match the field stored at that index.
    // A change in the order shows up here as a wrong value or a wrong type.
    EXPECT_EQ(*static_cast<int32_t*>(list[0].target), 3);
    EXPECT_EQ(*static_cast<int32_t*>(list[1].target), 2);
    EXPECT_EQ(*static_cast<int32_t*>(list[2].target), 4);
    EXPECT_EQ(*static_cast<int32_t*>(list[3].target), 7);
    EXPECT_EQ(*static_cast<std::string*>(list[4].target), "$open");
    EXPECT_EQ(list[5].type, SerialBool);
    EXPECT_EQ(*static_cast<int32_t*>(list[6].target), 8);

    std::vector<PropertyDescriptor> rows = a.editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0].label, "Action");
    ASSERT_EQ(rows[0].choices.size(), 5u);
    EXPECT_EQ(rows[0].choices[2].label, "Dig Though (destroy)");
    // A choice's value is not its place in the list: the second direction offered stores 4.
    EXPECT_EQ(rows[1].choices[1].value, 4) << "Up";
    EXPECT_EQ(rows[2].max, 96);
}

namespace {

// The level editor's side as the waypoint's widget sees it: the map's waypoints and those under
// the cursor.
struct EditorWaypoints : EditorMapFiles
{
    std::vector<std::shared_ptr<NPCRivalWaypoint>> all;
    std::vector<std::shared_ptr<NPCRivalWaypoint>> underCursor;
    std::vector<std::shared_ptr<NPCRivalWaypoint>> rivalWaypoints() override { return all; }
    std::vector<std::shared_ptr<NPCRivalWaypoint>> rivalWaypointsAt() override { return underCursor; }
};

// Presses the key and steps one tick so that the press counts as new. The key stays down, so a
// release has to follow before another key is tried.
void tap(int key)
{
    rawInput().keyDown(key);
    rawInput().advanceTick();
}

// Steps two ticks after letting go, so the key has been up for a full tick before the next tap.
void release(int key)
{
    rawInput().keyUp(key);
    rawInput().advanceTick();
    rawInput().advanceTick();
}

} // namespace

// In the editor: a new waypoint's id is one above the map's largest; "G" links the edited
// waypoint's next and "H" its flag link to the waypoint under the cursor, never taking the key; the
// widget draws an arrow pair for each link, the flag link's in yellow.
TEST(RivalWaypoint, TheWidgetLinksByKeyAndDrawsTheLinks)
{
    EditedStage<EditorWaypoints> editor;
    const auto make = [&](int col, int row, int id) {
        auto w = std::make_shared<NPCRivalWaypoint>(col, row);
        w->attachTo(editor);
        w->id = id;
        editor.all.push_back(w);
        return w;
    };
    auto a = make(1, 1, 3);
    auto b = make(4, 1, 7);
    // The largest id counts, not the number of waypoints: with 3 and 7 on the map the new one is
    // 8, not 2.
    EXPECT_EQ(a->newWaypointId(), 8);
    EXPECT_EQ(NPCRivalWaypoint(0, 0).newWaypointId(), 0) << "a waypoint no editor holds";

    std::shared_ptr<Objects::BaseGameObjectEditorWidget> widget;
    ASSERT_TRUE(a->createEditorWidget(widget));
    EXPECT_FALSE(widget->handleInput()) << "no key";
    tap('G');
    EXPECT_FALSE(widget->handleInput()) << "nothing under the cursor";
    EXPECT_EQ(a->next, -1);
    // No tick has passed since the tap, so the same press of "G" is still new and the second call
    // can act on it, now that a waypoint lies under the cursor.
    editor.underCursor = {b};
    EXPECT_FALSE(widget->handleInput()) << "the key is not taken";
    EXPECT_EQ(a->next, 7);
    release('G');
    tap('H');
    // With two waypoints under the cursor the front one wins, even though it is the edited
    // waypoint itself, so its flag link becomes its own id 3.
    editor.underCursor = {a, b};
    EXPECT_FALSE(widget->handleInput());
    EXPECT_EQ(a->flagNext, 3) << "the first waypoint at the cursor";
    release('H');

    RecordingRenderer renderer;
    // Points the flag link at b like the next link, so that both have a real distance to draw
    // across and share the same ends.
    a->flagNext = 7;
    widget->draw(0.0f);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 4u) << "two links, two arrows each";
    EXPECT_EQ(drawn[0].colour, NPCRivalWaypoint::Widget::kNextColour);
    // Near the target: 12 pixels from b's centre back toward a; near the source: 12 from a's.
    EXPECT_FLOAT_EQ(drawn[0].x, 4 * 32 + 16 - 12.0f);
    // Cells are 32 pixels wide, so a's centre is at x 48 and this arrow at 60; b's centre is at
    // 144 and the arrow before it at 132.
    EXPECT_FLOAT_EQ(drawn[1].x, 1 * 32 + 16 + 12.0f);
    EXPECT_EQ(drawn[2].colour, NPCRivalWaypoint::Widget::kFlagArrowColour);
}
