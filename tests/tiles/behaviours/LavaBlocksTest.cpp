// Lava played out tick by tick: seeds by position, the shared counter's rate, blurps of three
// sizes, a blurp held down by what stands above, and the player on lava made to recall.
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLavaBlocksDefs = R"({
  "lava": {"BlockGUID": 1, "Actions": {"init": "lava_init", "think": "lava_think"},
           "Reactions": {"occupied": "core_occupied"}},
  "rock": {"BlockGUID": 2, "Reactions": {"occupied": "core_occupied"}}
})";

class LavaBlocksTest : public TileScenarioTest
{
protected:
    LavaBlocksTest()
        : TileScenarioTest(kLavaBlocksDefs, TileLegend().add('L', "lava").add('#', "rock"))
    {
    }
};

} // namespace

TEST_F(LavaBlocksTest, EachCellIsSeededFromItsPosition)
{
    auto s = scenario("...........\n...........\n...........\n...........");
    struct Case
    {
        int col, row;
        uint8_t level, size;
    };
    // (col / 7 * 7 + col % 5 - col / 9 * 9) * row mod 255 and (2 col - col / 3 * 3 - col / 5 * 5) mod 256,
    // kept to a byte where the first is negative.
    const Case cases[] = {{0, 3, 0, 0}, {1, 2, 2, 2}, {4, 3, 12, 5}, {7, 2, 18, 3}, {10, 3, 250, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        s->map().placeTile(c.col, c.row, tileTypeByName("lava"));
        EXPECT_EQ(s->map().tileAt(c.col, c.row).state, c.level);
        EXPECT_EQ(s->map().tileAt(c.col, c.row).state2, c.size);
    }
}

TEST_F(LavaBlocksTest, TheLevelGrowsByAQuarterPlusTheSharedCounterReadBeforeItsSecondStep)
{
    auto s = scenario(".\nL");
    std::vector<int> levels;
    for (int tick = 0; tick < 3; ++tick) {
        s->run(1);
        levels.push_back(s->map().tileAt(0, 1).state);
    }
    // Counter 1 then 2 each tick: 0 + 0 + 1 + 1, 2 + 0 + 3 + 1, 6 + 1 + 5 + 1.
    EXPECT_EQ(levels, (std::vector<int> {2, 6, 13}));
    EXPECT_TRUE(effects.calls().empty());
}

TEST_F(LavaBlocksTest, AReadyCellBlurpsBySizeUnlessSomethingStandsAbove)
{
    auto s = scenario("#....\nLLLLL");
    const uint8_t sizes[] = {0, 5, 6, 10, 11};
    for (int col = 0; col < 5; ++col) {
        s->map().tileDataAt(col, 1).state = 255;
        s->map().tileDataAt(col, 1).state2 = sizes[col];
    }
    s->run(1);
    // The covered cell gives its counter step back, so the next cell sees counter 1.
    EXPECT_EQ(s->map().tileAt(0, 1).state, 255);
    EXPECT_EQ(effects.callsOf("spawnFrontEffect"),
        (std::vector<std::string> {"spawnFrontEffect 1 0 lava_blurp_sml 0 0 -3",
            "spawnFrontEffect 2 0 lava_blurp_med 0 0 -3", "spawnFrontEffect 3 0 lava_blurp_med 0 0 -3",
            "spawnFrontEffect 4 0 lava_blurp_big 0 0 -3"}));
    // Counters 1, 2, 3, 4 at the blurps: level counter mod 5, size (counter mod 3 + size) mod 12.
    const uint8_t levels[] = {1, 2, 3, 4};
    const uint8_t after[] = {6, 8, 10, 0};
    for (int col = 1; col < 5; ++col) {
        EXPECT_EQ(s->map().tileAt(col, 1).state, levels[col - 1]) << col;
        EXPECT_EQ(s->map().tileAt(col, 1).state2, after[col - 1]) << col;
    }
}

TEST_F(LavaBlocksTest, ThePlayerStandingOnLavaIsMadeToRecallEveryTick)
{
    auto s = scenario("@.\nL#");
    s->press({0, 0, 0});
    s->run(3);
    for (const std::string& line : s->trace())
        EXPECT_NE(line.find(" shock/"), std::string::npos) << line;

    auto away = scenario(".@\nL#");
    away->press({0});
    away->run(1);
    EXPECT_EQ(away->trace().at(0).find(" shock/"), std::string::npos) << away->trace().at(0);
}
