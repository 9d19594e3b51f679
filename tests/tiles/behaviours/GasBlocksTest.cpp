// Gas played out tick by tick: spreading into empty cells, evening out beside other gas, flowing
// down, never rising, and emptying cells that run out.
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kGasBlocksDefs = R"({
  "gas": {"BlockGUID": 1, "Actions": {"init": "gas_init", "think": "gas_think"}},
  "rock": {"BlockGUID": 2, "Reactions": {"occupied": "core_occupied"}}
})";

class GasBlocksTest : public TileScenarioTest
{
protected:
    GasBlocksTest()
        : TileScenarioTest(kGasBlocksDefs, TileLegend().add('g', "gas").add('#', "rock"))
    {
    }

    // The amounts of the map's cells, row by row, '.' for a cell without gas.
    static std::string amounts(TileMap& map)
    {
        std::string out;
        for (int row = 0; row < map.height(); ++row) {
            for (int col = 0; col < map.width(); ++col) {
                const TileCell& cell = map.tileAt(col, row);
                out += cell.type == tileTypeByName("gas") ? std::to_string(cell.state) : std::string(".");
                out += col + 1 < map.width() ? " " : "";
            }
            out += "\n";
        }
        return out;
    }
};

} // namespace

TEST_F(GasBlocksTest, AFreshCellWaitsATickThenGivesOneToEachSideAndBelow)
{
    auto s = scenario("...\n...\n...");
    s->map().placeTile(1, 1, tileTypeByName("gas"));
    s->run(1);
    EXPECT_EQ(amounts(s->map()), ". . .\n. 16 .\n. . .\n");
    EXPECT_EQ(effects.callsOf("spawnPlainMist"), std::vector<std::string> {"spawnPlainMist 1 1"});
    s->run(1);
    EXPECT_EQ(amounts(s->map()), ". . .\n1 13 1\n. 1 .\n");
}

TEST_F(GasBlocksTest, CellsSpreadEvenOutAndFlowByTheirAmounts)
{
    struct Case
    {
        const char* what;
        const char* picture;
        std::vector<uint8_t> start; // amounts of the gas cells in column-major think order
        const char* after; // amounts after one tick
    };
    const Case cases[] = {
        {"one unit flows down, not sideways, and the cell empties", ".g.\n...", {1}, ". . .\n. 1 .\n"},
        {"nine beside four keeps seven and gives six", "gg", {9, 4}, "7 6\n"},
        {"an even total is shared evenly", "gg\n##", {8, 2}, "5 5\n# #\n"},
        {"no cell gives to a side holding as much", "gg\n##", {3, 3}, "3 3\n# #\n"},
        {"gas above a full cell stays", "g\ng", {5, 16}, "5\n16\n"},
        {"gas flows down until the cell below is full", "g\ng", {5, 14}, "3\n16\n"},
        {"gas never rises", ".\ng\n#", {6}, ".\n6\n#\n"},
        {"a cell at the edge uses its neighbours in the map", "g.\n##", {5}, "4 1\n# #\n"},
        // An amount of 0 (a stored level can hold one) would wrap to 255 giving one below.
        {"an empty cell above nothing turns empty and gives nothing", ".g.\n...", {0}, ". . .\n. . .\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = scenario(c.picture);
        std::size_t next = 0;
        for (int col = 0; col < s->map().width(); ++col) {
            for (int row = 0; row < s->map().height(); ++row) {
                if (s->map().tileAt(col, row).type == tileTypeByName("gas")) {
                    s->map().tileDataAt(col, row).state = c.start.at(next++);
                    s->map().tileDataAt(col, row).state2 = 1; // started
                }
            }
        }
        s->run(1);
        std::string expected = c.after;
        for (char& ch : expected)
            ch = ch == '#' ? '.' : ch;
        EXPECT_EQ(amounts(s->map()), expected);
    }
}
