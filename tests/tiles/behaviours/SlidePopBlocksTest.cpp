// Slide tiles and poppers played out tick by tick: stomps and turns setting a slide tile off,
// pushing what is in its way and its rider, a stable block stopping it, and poppers flinging the
// player or shoving a block.
#include "characters/Miner.h"
#include "support/TileScenarioTest.h"
#include "tiles/BlockBases.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kSlidePopBlocksDefs = R"({
  "slide": {"BlockGUID": 1, "Actions": {"think": "stomp_adjc_on_trigger"},
            "Reactions": {"stomp": "slide_stomp", "activate": "rotate_slide_tile_ccw", "charge": "rotate_slide_tile_cw",
                          "piston": "piston_vict_move", "occupied": "core_occupied"}},
  "block": {"BlockGUID": 2, "Actions": {"think": "fall_never_think"},
            "Reactions": {"piston": "piston_vict_move", "occupied": "core_occupied"}},
  "stable": {"BlockGUID": 3, "Reactions": {"piston": "piston_vict_stable", "occupied": "core_occupied"}},
  "crate": {"BlockGUID": 4, "Reactions": {"push": "push", "occupied": "core_occupied"}},
  "popper": {"BlockGUID": 5, "Actions": {"think": "pop_things_think"}, "Reactions": {"occupied": "core_occupied"}},
  "floor": {"BlockGUID": 6, "Reactions": {"occupied": "core_occupied"}}
})";

constexpr uint8_t kFaceRight = 6;

TileLegend slidePopBlocksLegend()
{
    TileLegend symbols;
    symbols.add('s', "slide").add('b', "block").add('x', "stable").add('c', "crate").add('P', "popper");
    return symbols.add('#', "floor");
}

class SlidePopBlocksTest : public TileScenarioTest
{
protected:
    SlidePopBlocksTest()
        : TileScenarioTest(kSlidePopBlocksDefs, slidePopBlocksLegend())
    {
    }

    std::unique_ptr<TileScenario> facingRight(const char* picture, int col, int row)
    {
        auto s = scenario(picture);
        s->map().tileDataAt(col, row).image = kFaceRight;
        return s;
    }
};

} // namespace

TEST_F(SlidePopBlocksTest, AStompedSlideTileWaitsATickThenSlidesOnceAndStompsItsNeighbours)
{
    auto s = facingRight("sb..\n####", 0, 0);
    s->at(0, stomp(0, 0)).at(0, stomp(0, 0)); // the second finds it already set off
    s->run(2);
    EXPECT_EQ(s->picture(), asciiPicture("sb..\n####"));
    s->run(1); // pushes the block in its way as a piston would, then moves
    EXPECT_EQ(s->picture(), asciiPicture(".sb.\n####"));
    s->run(1); // moved: stomps its neighbours
    EXPECT_EQ(s->map().tileAt(1, 0).flags & 0x84, 0);
    s->run(5);
    EXPECT_EQ(s->picture(), asciiPicture(".sb.\n####"));
}

TEST_F(SlidePopBlocksTest, AStableBlockTakesTheTriggerAwayAndARiderIsPushedAlong)
{
    auto stopped = facingRight("sx.\n###", 0, 0);
    stopped->at(0, stomp(0, 0));
    stopped->run(4);
    EXPECT_EQ(stopped->picture(), asciiPicture("sx.\n###"));
    EXPECT_EQ(stopped->map().tileAt(0, 0).flags & 0x85, 0);

    auto carried = facingRight("c..\ns..\n###", 0, 1);
    carried->at(0, stomp(0, 1));
    carried->run(3);
    EXPECT_EQ(carried->picture(), asciiPicture(".c.\n.s.\n###"));
}

TEST_F(SlidePopBlocksTest, TurnsGoRoundTheFourFacingsAndALargeImageIsReset)
{
    struct Case
    {
        uint8_t image;
        TileTrigger turn;
        uint8_t after;
    };
    // Counter-clockwise: down, right, up, left; clockwise the other way.
    const Case cases[] = {{0, TileTrigger::Activate, 6}, {6, TileTrigger::Activate, 4}, {2, TileTrigger::Activate, 0},
        {0, TileTrigger::Charge, 2}, {6, TileTrigger::Charge, 0}};
    for (const Case& c : cases) {
        auto s = scenario("s");
        s->map().tileDataAt(0, 0).image = c.image;
        s->at(0, trigger(0, 0, c.turn, {0, 0, 0}));
        s->run(1);
        EXPECT_EQ(s->map().tileAt(0, 0).image, c.after) << int(c.image);
    }

    auto large = scenario("s.\n##");
    large->map().tileDataAt(0, 0).image = 9;
    large->at(0, stomp(0, 0));
    large->run(3);
    EXPECT_EQ(large->map().tileAt(0, 0).image, 0);
    EXPECT_EQ(large->picture(), asciiPicture("s.\n##"));
}

TEST_F(SlidePopBlocksTest, APopperHoldsThenFlingsThePlayerToTheLastFreeCellInItsReach)
{
    struct Case
    {
        const char* picture;
        int landingCol;
    };
    const Case cases[] = {
        {"P@.....\n#######", 4}, // all free: the reach
        {"P@.#...\n#######", 2}, // stopped by a block
        {"P@#....\n#######", 1}, // a block right beyond: not moved
        {"P@..\n####", 3}, // the map's edge stops it as a block would
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto s = facingRight(c.picture, 0, 0);
        s->run(1);
        EXPECT_FALSE(s->world().miners().list()[0]->isPlayerControlled()); // held
        EXPECT_NE(s->map().tileAt(0, 0).flags & 0x04, 0);
        s->run(1);
        EXPECT_EQ(s->world().miners().list()[0]->col(), c.landingCol);
        EXPECT_EQ(s->world().miners().list()[0]->row(), 0);
        EXPECT_EQ(s->map().tileAt(0, 0).flags & 0x04, 0);
    }
}

TEST_F(SlidePopBlocksTest, APopperHoldsThenShovesTheBlockInFront)
{
    auto s = facingRight("Pb.....\n.......", 0, 0);
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture("Pb.....\n......."));
    s->run(1);
    EXPECT_EQ(s->picture(), asciiPicture("P....b.\n......."));
}
