// Hover crates and over blocks played out tick by tick: rising to the miner above, hovering under
// it, falling otherwise; flying toward the player level with the block, hovering beside it, and
// drifting back after a pause.
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kHoverBlocksDefs = R"({
  "hover": {"BlockGUID": 1, "Actions": {"think": "hover_think"},
            "Reactions": {"fall": "fall_fast", "push": "hover_push", "occupied": "core_occupied"}},
  "over": {"BlockGUID": 2, "Actions": {"think": "over_think_left"}, "Reactions": {"occupied": "core_occupied"}},
  "rock": {"BlockGUID": 3, "Reactions": {"occupied": "core_occupied"}}
})";

class HoverBlocksTest : public TileScenarioTest
{
protected:
    HoverBlocksTest()
        : TileScenarioTest(kHoverBlocksDefs, TileLegend().add('h', "hover").add('o', "over").add('#', "rock"))
    {
    }
};

} // namespace

TEST_F(HoverBlocksTest, AHoverCrateRisesToTheMinerAboveHoversUnderItAndOtherwiseFalls)
{
    struct Case
    {
        const char* what;
        const char* picture;
        const char* after;
        uint8_t image;
        std::size_t sounds;
    };
    const Case cases[] = {
        {"two rows below the miner: rises one", "@\n.\nh\n.\n#", "@\nh\n.\n.\n#", 1, 1},
        {"right under the miner: hovers", "@\nh\n.\n.\n#", "@\nh\n.\n.\n#", 1, 0},
        {"a miner diagonally above", ".@\n..\nh.\n..\n##", ".@\nh.\n..\n..\n##", 1, 1},
        // Two miners as near, one above and one below: the left column's is the one followed.
        {"a tie: the left miner above", "@..\n#..\n.h.\n...\n..@\n###", "@..\n#h.\n...\n...\n..@\n###", 1, 1},
        {"a tie: the left miner below", "..@\n..#\n.h.\n...\n@..\n###", "..@\n..#\n.h.\n...\n@..\n###", 0, 0},
        {"a rock between: falls", "@\n#\nh\n.\n.\n#", "@\n#\nh\n.\n.\n#", 0, 0},
        {"the miner below: falls", "h\n.\n.\n@\n#", "h\n.\n.\n@\n#", 0, 0},
        {"no miner near: falls", "h..@\n....\n....", "h..@\n....\n....", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sounds.clear();
        auto s = scenario(c.picture);
        s->run(1);
        EXPECT_EQ(s->picture(), asciiPicture(c.after));
        EXPECT_EQ(sounds.namesOf("playSound").size(), c.sounds);
        // The crate's cell after the tick, wherever it went.
        for (int row = 0; row < s->map().height(); ++row) {
            for (int col = 0; col < s->map().width(); ++col) {
                const TileActivity& activity = s->map().activityAt(col, row);
                const TileCell& here = activity.arrival ? activity.carried : s->map().tileAt(col, row);
                if (here.type == tileTypeByName("hover")) {
                    EXPECT_EQ(here.image, c.image);
                    EXPECT_EQ(here.fallCounter, c.image == 1 ? 0 : 1); // a falling crate shakes
                }
            }
        }
    }
}

TEST_F(HoverBlocksTest, AnOverBlockFliesToThePlayerHoversBesideItAndDriftsBackAfterAPause)
{
    auto flying = scenario("@..o");
    flying->run(1);
    EXPECT_EQ(flying->picture(), asciiPicture("@o.."));
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"hover"});
    flying->run(5); // beside the player: stays, lifted
    EXPECT_EQ(flying->picture(), asciiPicture("@o.."));
    EXPECT_EQ(flying->map().tileAt(1, 0).image, 1);
    EXPECT_EQ(flying->map().tileAt(1, 0).fallCounter, 0);

    auto drifting = scenario(".o...\n@....");
    drifting->run(13); // out of the player's row: sheds chunks while the counter runs to 13
    EXPECT_EQ(drifting->picture(), asciiPicture(".o...\n@...."));
    EXPECT_EQ(effects.callsOf("spawnTileChunks").size(), 13u);
    EXPECT_EQ(effects.callsOf("spawnTileChunks").at(0), "spawnTileChunks 2 1 0 4");
    drifting->run(1);
    EXPECT_EQ(drifting->picture(), asciiPicture("..o..\n@...."));
    drifting->run(2); // one cell a tick, up to the region's last column, which does not count
    EXPECT_EQ(drifting->picture(), asciiPicture("...o.\n@...."));
    EXPECT_EQ(drifting->map().tileAt(3, 0).fallCounter, 0);
}
