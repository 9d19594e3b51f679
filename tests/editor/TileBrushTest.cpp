// The editor's tile brush: the cells a square and a round brush cover, the map's edge, and what
// painting and erasing do on each layer (the tile's init and postInit actions on the front layer,
// none on the back layer; the chosen images only when asked for).
#include "editor/TileBrush.h"

#include "core/NameHash.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileMap.h"

#include "support/ScopedTileDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Init marks the state byte; postInit records in the second state byte whether init ran before it
// (2) or not (1), and what image the cell had by then in the spare byte.
struct MarkInit : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        map.tileDataAt(col, row).state = 9;
        return 0;
    }
};
struct MarkPostInit : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        TileCell& cell = map.tileDataAt(col, row);
        cell.state2 = cell.state == 9 ? 2 : 1;
        cell.spare = cell.image;
        return 0;
    }
};

const BlockRegistry& registry()
{
    static const BlockRegistry made = [] {
        BlockRegistry r;
        r.registerAction(NameHash("brush_mark_init"), [] { return std::make_unique<MarkInit>(); });
        r.registerAction(NameHash("brush_mark_post_init"), [] { return std::make_unique<MarkPostInit>(); });
        return r;
    }();
    return made;
}

constexpr const char* kTileBrushDefs = R"({
    "rock": {"BlockGUID": 1, "ImageIDs": [5, 6, 7],
             "Actions": {"init": "brush_mark_init", "postInit": "brush_mark_post_init"}}
})";
constexpr uint16_t kRock = 1;

using Cells = std::set<std::pair<int, int>>;

Cells covered(const TileBrush& brush, const TileMap& map, int col, int row)
{
    Cells cells;
    for (const IntPoint& cell : brush.cells(map, col, row))
        cells.insert({cell.x, cell.y});
    return cells;
}

class TileBrushTest : public ::testing::Test
{
protected:
    ScopedTileDefs defs {kTileBrushDefs, registry()};
    TileMap map {20, 12};
};

TEST_F(TileBrushTest, CoversASquareOrTheDiscInsideItAndOnlyCellsOfTheMap)
{
    struct Case
    {
        int size;
        bool round;
        int col, row;
        size_t cells;
        const char* what;
    };
    // Counted by hand: a round brush of size 3 keeps the 5 x 5 square's cells within distance 2
    // (5 + 2 x (3 + 1)); of size 5 the 9 x 9 square's within distance 4 (9 + 2 x (7 + 7 + 5 + 1)).
    const Case cases[] = {
        {1, false, 5, 5, 1, "size 1"},
        {1, true, 5, 5, 1, "size 1, round"},
        {3, false, 5, 5, 25, "size 3: a 5 x 5 square"},
        {3, true, 5, 5, 13, "size 3, round: the corners stay"},
        {5, true, 9, 6, 49, "size 5, round"},
        {10, false, 9, 5, 19 * 12, "size 10: 19 columns, clipped at the top and the bottom"},
        {3, false, 0, 0, 9, "at the corner: the inside quarter"},
        {3, false, -1, -1, 4, "a cell off the map still paints what the brush reaches inside"},
        {3, false, 19, 11, 9, "the far corner"},
        {3, false, -50, 5, 0, "far outside: nothing"},
        {2, false, 5, 100, 0, "below the map: nothing"},
        {0, false, 5, 5, 1, "a size below 1 is 1"},
        {40, false, 0, 0, 10 * 10, "a size above 10 is 10"},
    };
    for (const Case& c : cases) {
        TileBrush brush;
        brush.size = c.size;
        brush.round = c.round;
        const Cells cells = covered(brush, map, c.col, c.row);
        EXPECT_EQ(cells.size(), c.cells) << c.what;
        for (const auto& [col, row] : cells)
            EXPECT_TRUE(map.contains(col, row)) << c.what;
    }
    TileBrush round;
    round.size = 3;
    round.round = true;
    const Cells disc = covered(round, map, 5, 5);
    for (const std::pair<int, int>& corner : {std::pair {3, 3}, {7, 3}, {3, 7}, {7, 7}})
        EXPECT_FALSE(disc.contains(corner));
    for (const std::pair<int, int>& edge : {std::pair {5, 3}, {3, 5}, {7, 5}, {5, 7}, {4, 4}, {6, 6}})
        EXPECT_TRUE(disc.contains(edge));
}

TEST_F(TileBrushTest, PaintsEachLayerWithItsActionsAndTheImagesAskedFor)
{
    TileBrush brush;
    brush.type = kRock;
    brush.interiorImage = 2;
    brush.edgeImage = 1;

    // Fore: init, the images asked for (none), then postInit; the back layer stays empty.
    brush.layer = EditorToolChoices::kForeLayer;
    brush.paint(map, 2, 2);
    EXPECT_EQ(map.tileAt(2, 2).type, kRock);
    EXPECT_EQ(map.tileAt(2, 2).state2, 2) << "postInit after init";
    EXPECT_EQ(map.tileAt(2, 2).image, 0);
    EXPECT_EQ(map.backTileAt(2, 2), 0);

    // Both, with the images: postInit sees them already in place.
    brush.layer = EditorToolChoices::kBothLayers;
    brush.applyInterior = true;
    brush.applyEdge = true;
    brush.paint(map, 6, 2);
    EXPECT_EQ(map.tileAt(6, 2).type, kRock);
    EXPECT_EQ(map.tileAt(6, 2).image, 2);
    EXPECT_EQ(map.tileAt(6, 2).blendImage, 1);
    EXPECT_EQ(map.tileAt(6, 2).spare, 2) << "the images are set before postInit";
    EXPECT_EQ(map.tileAt(6, 2).state2, 2);
    EXPECT_EQ(map.backCellAt(6, 2).type, kRock);
    EXPECT_EQ(map.backCellAt(6, 2).image, 2);
    EXPECT_EQ(map.backCellAt(6, 2).blendImage, 1);

    // Back: the back cell only, and no action runs (not even the front rock's).
    TileCell rock;
    rock.type = kRock;
    map.setTileCell(10, 2, rock);
    brush.layer = EditorToolChoices::kBackLayer;
    brush.applyEdge = false;
    brush.paint(map, 10, 2);
    EXPECT_EQ(map.backCellAt(10, 2).type, kRock);
    EXPECT_EQ(map.backCellAt(10, 2).image, 2);
    EXPECT_EQ(map.backCellAt(10, 2).blendImage, 0);
    EXPECT_EQ(map.tileAt(10, 2), rock) << "the front cell is untouched";

    // Erasing: Fore empties the front cell, Back the back cell's type, Both both.
    brush.layer = EditorToolChoices::kForeLayer;
    brush.erase(map, 6, 2);
    EXPECT_EQ(map.tileAt(6, 2), TileCell {});
    EXPECT_EQ(map.backTileAt(6, 2), kRock);
    brush.layer = EditorToolChoices::kBackLayer;
    brush.erase(map, 6, 2);
    EXPECT_EQ(map.backTileAt(6, 2), 0);
    brush.layer = EditorToolChoices::kBothLayers;
    brush.paint(map, 14, 8);
    brush.erase(map, 14, 8);
    EXPECT_EQ(map.tileAt(14, 8), TileCell {});
    EXPECT_EQ(map.backTileAt(14, 8), 0);
}

} // namespace
