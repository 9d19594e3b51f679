// Pistons played out tick by tick: arming and pushing on alternate push phases, rows of blocks,
// stable blocks, the map's edge, an empty front, the rider of a pushed block and blocks that only
// fall once pushed down. Scenario tick t is the world's tick t + 1, so odd scenario ticks are the
// holding phase and even ones the pushing phase.
#include "support/TileScenarioTest.h"
#include "tiles/BlockBases.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 'P' a piston, 'b' a block it can move that never falls by itself, 'x' a block that refuses, 'c'
// a crate pushed along by whatever moves under it, '#' the floor.
constexpr const char* kPistonBlocksDefs = R"({
  "piston": {"BlockGUID": 1, "Actions": {"think": "piston_think"},
             "Reactions": {"activate": "piston_charge", "piston": "piston_vict_stable", "fall": "fall_slow",
                           "occupied": "core_occupied"}},
  "block": {"BlockGUID": 2, "Actions": {"think": "fall_never_think"},
            "Reactions": {"piston": "piston_vict_move", "fall": "fall_fast", "occupied": "core_occupied"}},
  "stable": {"BlockGUID": 3, "Reactions": {"piston": "piston_vict_stable", "occupied": "core_occupied"}},
  "crate": {"BlockGUID": 4, "Actions": {"think": "fall_think"},
            "Reactions": {"push": "push", "fall": "fall_fast", "occupied": "core_occupied"}},
  "floor": {"BlockGUID": 5, "Reactions": {"occupied": "core_occupied"}}
})";

TileLegend pistonBlocksLegend()
{
    TileLegend symbols;
    symbols.add('P', "piston").add('b', "block").add('x', "stable").add('c', "crate").add('#', "floor");
    return symbols;
}

constexpr uint8_t kFaceDown = 1, kFaceLeft = 2, kFaceRight = 3;
// The state bits a test reads: active, armed and waiting.
constexpr uint8_t kActive = 0x01, kArmed = 0x04, kWaiting = 0x10;

class PistonBlocksTest : public TileScenarioTest
{
protected:
    PistonBlocksTest()
        : TileScenarioTest(kPistonBlocksDefs, pistonBlocksLegend())
    {
    }

    // A scenario whose piston at (col, row) faces by `image` and is set off after tick 0.
    std::unique_ptr<TileScenario> started(const char* picture, int col, int row, uint8_t image)
    {
        auto s = scenario(picture);
        s->map().tileDataAt(col, row).image = image;
        s->at(0, flag(col, row, TileFlag::Triggered));
        return s;
    }
};

} // namespace

TEST_F(PistonBlocksTest, OneTriggerArmsOnOnePushPhaseAndActsOnTheNext)
{
    struct Case
    {
        const char* what;
        const char* picture;
        int pistonCol;
        uint8_t image;
        uint8_t stateAfterFirstPushPhase; // scenario tick 2
        uint8_t stateAfterSecondPushPhase; // tick 4
        uint8_t stateAfterThirdPushPhase; // tick 6
        const char* after; // the picture after tick 6
    };
    const Case cases[] = {
        {"one block", "Pb..\n####", 0, kFaceRight, kActive | kArmed, 0, 0, "P.b.\n####"},
        {"facing left", "..bP\n####", 3, kFaceLeft, kActive | kArmed, 0, 0, ".b.P\n####"},
        {"five blocks", "Pbbbbb.\n#######", 0, kFaceRight, kActive | kArmed, 0, 0, "P.bbbbb\n#######"},
        {"six blocks", "Pbbbbbb.\n########", 0, kFaceRight, kActive | kArmed, kActive | kArmed | kWaiting, kWaiting,
            "Pbbbbbb.\n########"},
        {"a stable block", "Pbx.\n####", 0, kFaceRight, kActive | kArmed, kActive | kArmed | kWaiting, kWaiting,
            "Pbx.\n####"},
        {"the map's edge", "..P\n###", 2, kFaceRight, 0, 0, 0, "..P\n###"},
        {"an empty cell", "P..\n###", 0, kFaceRight, kActive | kWaiting, 0, 0, "P..\n###"},
        {"a block at the edge", ".Pb\n###", 1, kFaceRight, kActive | kArmed, 0, 0, ".Pb\n###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = started(c.picture, c.pistonCol, 0, c.image);
        const auto state
            = [&] { return uint8_t(s->map().tileAt(c.pistonCol, 0).state2 & (kActive | kArmed | kWaiting)); };
        s->run(3);
        EXPECT_EQ(state(), c.stateAfterFirstPushPhase);
        s->run(2);
        EXPECT_EQ(state(), c.stateAfterSecondPushPhase);
        s->run(2);
        EXPECT_EQ(state(), c.stateAfterThirdPushPhase);
        EXPECT_EQ(s->picture(), asciiPicture(c.after));
    }
}

TEST_F(PistonBlocksTest, ASidewaysPushTakesTheRiderAlongAndABlockInTheAirStaysThere)
{
    auto s = started(R"(
        .c...
        Pb...
        #....
    )",
        0, 1, kFaceRight);
    s->run(5);
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ..c..
        P.b..
        #....
    )"));
    EXPECT_EQ(s->map().activityAt(2, 1).carried.fallCounter, 0);
    s->run(20); // pushed sideways, the block never starts a fall and the crate stays on it
    EXPECT_EQ(s->picture(), asciiPicture(R"(
        ..c..
        P.b..
        #....
    )"));
}

TEST_F(PistonBlocksTest, ABlockPushedDownStartsFalling)
{
    auto s = started(R"(
        P
        b
        .
        .
        .
        #
    )",
        0, 0, kFaceDown);
    s->run(5);
    EXPECT_EQ(s->map().activityAt(0, 2).carried.type, tileTypeByName("block"));
    EXPECT_EQ(s->map().activityAt(0, 2).carried.fallCounter, 13);
    s->run(6);
    // The block fell to the floor; the piston, idle and unsupported, slowly follows.
    EXPECT_EQ(s->map().tileAt(0, 4).type, tileTypeByName("block"));
}

TEST_F(PistonBlocksTest, AnIdlePistonSkipsItsFirstIdleTickThenFalls)
{
    auto s = scenario("P\n.\n.\n#");
    s->run(1);
    EXPECT_NE(s->map().tileAt(0, 0).flags & 0x80, 0);
    EXPECT_EQ(s->map().tileAt(0, 0).fallCounter, 0);
    s->run(1);
    EXPECT_EQ(s->map().tileAt(0, 0).fallCounter, 1);
    // Activation starts it again like the triggered bit does, and clears the idle bit.
    s->at(2, trigger(0, 0, TileTrigger::Activate, {0, 0, 0}));
    s->run(1);
    EXPECT_EQ(s->map().tileAt(0, 0).state2 & kActive, kActive);
    EXPECT_EQ(s->map().tileAt(0, 0).flags & 0x80, 0);
    EXPECT_EQ(s->map().tileAt(0, 0).fallCounter, 0);
}
