// The tile map's cells, bounds, copies, clamps, geometry queries and editor operations.
#include "tiles/TileMap.h"

#include "core/FatalError.h"
#include "support/AsciiTileMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const TileLegend& tileMapLegend()
{
    static const TileLegend l = TileLegend().add('#', uint16_t(1)).add('S', uint16_t(2)).add('o', uint16_t(3));
    return l;
}

// A cell whose every byte differs from a new cell's, so copies and flips can be told apart.
TileCell markedCell(uint16_t type)
{
    TileCell c;
    c.type = type;
    c.spare = 1;
    c.flags = 2;
    c.health = 300;
    c.fallCounter = 4;
    c.state = 5;
    c.fillTag = 6;
    c.state2 = 7;
    c.image = 8;
    c.blendImage = 9;
    c.crust[0] = 10;
    c.crust[3] = 13;
    return c;
}

std::vector<std::pair<int, int>> cellsOf(const std::vector<IntPoint>& points)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

} // namespace

TEST(TileMapTest, NewMapHasFreshCellsInEveryGrid)
{
    TileMap map(3, 2);
    EXPECT_EQ(map.width(), 3);
    EXPECT_EQ(map.height(), 2);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(map.tileAt(col, row).type, 0);
            EXPECT_EQ(map.tileAt(col, row).health, 0xffff);
            EXPECT_EQ(map.tileAt(col, row), TileCell {});
            EXPECT_EQ(map.backTileDataAt(col, row), BackTileCell {});
            EXPECT_EQ(map.activityAt(col, row).originCol, -1);
            EXPECT_EQ(map.activityAt(col, row).originRow, -1);
            EXPECT_EQ(map.prevActivityAt(col, row).carried.health, 0xffff);
        }
    }
    int32_t x0 = 9, x1 = 9, y0 = 9, y1 = 9;
    map.activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(map.backTint(), 0xff606090u);
    EXPECT_FALSE(map.stageFlag());
    EXPECT_TRUE(map.clipsToCamera());
    EXPECT_TRUE(map.drawsBackOnlyBehindTransparent());
}

TEST(TileMapTest, TileAtOutsideTheMapAnswersTheSharedEmptyCell)
{
    TileMap map = tileMapFromAscii("###\n###", tileMapLegend());
    for (auto [col, row] : {std::pair {-1, 0}, {3, 0}, {0, 2}, {0, -1}, {-2147483647 - 1, 2147483647}}) {
        const TileCell& cell = map.tileAt(col, row);
        EXPECT_EQ(&cell, &TileMap::emptyTile()) << col << "," << row;
        EXPECT_EQ(cell.type, 0);
        EXPECT_EQ(cell.health, 0xffff);
    }
    EXPECT_EQ(map.tileAt(2, 1).type, 1);
}

TEST(TileMapTest, EveryOtherAccessorStopsOutsideItsGrid)
{
    TileMap map(3, 2);
    const std::vector<std::pair<const char*, std::function<void()>>> accesses = {
        {"activityAt", [&] { map.activityAt(3, 0); }},
        {"prevActivityAt", [&] { map.prevActivityAt(0, 2); }},
        {"tileDataAt", [&] { map.tileDataAt(-1, 0); }},
        {"setTileCell", [&] { map.setTileCell(0, -1, TileCell {}); }},
        {"backTileAt", [&] { (void)map.backTileAt(3, 1); }},
        {"backTileDataAt", [&] { map.backTileDataAt(0, 2); }},
        {"setBackTile", [&] { map.setBackTile(5, 5, 1); }},
    };
    for (const auto& [name, access] : accesses)
        EXPECT_THROW(access(), FatalErrorException) << name;
    EXPECT_FALSE(map.contains(3, 0));
    EXPECT_TRUE(map.contains(2, 1));
}

TEST(TileMapTest, AssignmentCopiesCellsAndRegionsButKeepsFlagsAndTint)
{
    TileMap source = tileMapFromAscii("#S.\n.o#", tileMapLegend());
    source.setTileCell(1, 1, markedCell(3));
    source.setBackTile(2, 0, 2);
    source.setActiveRegion(0, 2, 0, 1);
    source.activityAt(1, 0).pushed = 1; // becomes the previous grid's at the next rotation
    source.setActiveRegion(1, 1, 0, 1);
    source.activityAt(0, 1).arrival = 1;
    source.setLevelBackTint();
    source.setStageFlag(1);
    source.setClipsToCamera(false);

    TileMap target(1, 1);
    target.setDrawsBackOnlyBehindTransparent(false);
    target = source;
    EXPECT_EQ(tileMapToAscii(target, tileMapLegend()), "#S.\n.o#");
    EXPECT_EQ(target.tileAt(1, 1), markedCell(3));
    EXPECT_EQ(target.backTileAt(2, 0), 2);
    EXPECT_EQ(target.activityAt(0, 1).arrival, 1);
    EXPECT_EQ(target.prevActivityAt(1, 0).pushed, 1);
    int32_t x0, x1, y0, y1;
    target.activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({1, 1, 0, 1}));
    target.previousActiveRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({0, 2, 0, 1}));
    // The target's own flags and tint stay.
    EXPECT_EQ(target.backTint(), TileMap::kNewMapBackTint);
    EXPECT_EQ(target.stageFlag(), 0);
    EXPECT_TRUE(target.clipsToCamera());
    EXPECT_FALSE(target.drawsBackOnlyBehindTransparent());

    // A copy owns its cells.
    target.tileDataAt(0, 0).health = 5;
    EXPECT_EQ(source.tileAt(0, 0).health, 0xffff);

    // A copy-constructed map starts as a new one: its flags and tint are a new map's.
    TileMap copy(source);
    EXPECT_EQ(copy.backTint(), TileMap::kNewMapBackTint);
    EXPECT_TRUE(copy.clipsToCamera());
    EXPECT_EQ(tileMapToAscii(copy, tileMapLegend()), "#S.\n.o#");
}

// A snapshot of a map (a checkpoint's) reads the same back cells until either map changes them;
// then the one that writes gets cells of its own and the other keeps what it had.
TEST(TileMapTest, CopiesShareTheBackLayerUntilEitherChangesIt)
{
    const std::vector<std::pair<const char*, std::function<void(TileMap&)>>> writes = {
        {"setBackTile", [](TileMap& m) { m.setBackTile(1, 0, 3); }},
        {"backTileDataAt", [](TileMap& m) { m.backTileDataAt(0, 1).crust[2] = 7; }},
        {"flipHorizontal", [](TileMap& m) { m.flipHorizontal(); }},
        {"copyTilesToBackLayer", [](TileMap& m) { m.copyTilesToBackLayer(); }},
        {"copyRegionFrom itself", [](TileMap& m) { m.copyRegionFrom(m, 0, 0, 1, 2, 2, 0); }},
        {"copyRegionMirroredFrom", [](TileMap& m) { m.copyRegionMirroredFrom(TileMap(m), 0, 0, 3, 1, 0, 1); }},
        {"resize", [](TileMap& m) { m.resize(3, 2); }},
        {"load", [](TileMap& m) { ASSERT_TRUE(m.load(TileMap(3, 2).save(), 0, TileMap::OnLoad::Skip)); }},
    };
    for (const auto& [name, write] : writes) {
        for (const bool writeTheCopy : {true, false}) {
            TileMap original = tileMapFromAscii("#S.\n.o#", tileMapLegend());
            setBackLayerFromAscii(original, "S.o\n#..", tileMapLegend());
            original.backTileDataAt(2, 1).crust[0] = 5;
            const std::string back = backLayerToAscii(original, tileMapLegend());
            TileMap snapshot(1, 1);
            snapshot = original;
            // Not copied: the very same cells.
            ASSERT_EQ(&snapshot.backCellAt(0, 0), &original.backCellAt(0, 0)) << name;

            TileMap& writer = writeTheCopy ? snapshot : original;
            const TileMap& other = writeTheCopy ? original : snapshot;
            write(writer);
            EXPECT_EQ(backLayerToAscii(other, tileMapLegend()), back) << name << (writeTheCopy ? " on the copy" : "");
            EXPECT_EQ(other.backCellAt(2, 1).crust[0], 5) << name;
            EXPECT_EQ(other.backCellAt(0, 1).crust[2], 0) << name;
            if (writer.contains(0, 0)) {
                EXPECT_NE(&writer.backCellAt(0, 0), &other.backCellAt(0, 0)) << name;
            }
        }
    }
    // A copy-constructed map shares too, and reading never copies.
    TileMap source = tileMapFromAscii("#S", tileMapLegend());
    const TileMap copy(source);
    EXPECT_EQ(source.backTileAt(1, 0), copy.backTileAt(1, 0));
    EXPECT_EQ(&copy.backCellAt(1, 0), &source.backCellAt(1, 0));
}

TEST(TileMapTest, MoveHandsTheGridsOverAndLeavesTheSourceEmpty)
{
    TileMap source = tileMapFromAscii("#S\no.", tileMapLegend());
    TileMap moved(std::move(source));
    EXPECT_EQ(tileMapToAscii(moved, tileMapLegend()), "#S\no.");
    EXPECT_EQ(source.width(), 0);
    EXPECT_EQ(source.height(), 0);
    EXPECT_FALSE(source.contains(0, 0));
    EXPECT_THROW(source.activityAt(0, 0), FatalErrorException);

    TileMap target(5, 5);
    target = std::move(moved);
    EXPECT_EQ(target.width(), 2);
    EXPECT_EQ(moved.width(), 0);
    EXPECT_EQ(target.activityAt(1, 1).originCol, -1);
}

TEST(TileMapTest, ResizeRemakesEveryGridEmpty)
{
    TileMap map = tileMapFromAscii("##\n##", tileMapLegend());
    map.activityAt(0, 0).arrival = 1;
    map.resize(4, 1);
    EXPECT_EQ(tileMapToAscii(map, tileMapLegend()), "....");
    EXPECT_EQ(map.activityAt(3, 0), TileActivity {});
    EXPECT_EQ(map.prevActivityAt(3, 0), TileActivity {});
    EXPECT_EQ(map.backTileDataAt(3, 0), BackTileCell {});
}

TEST(TileMapTest, UsedExtentTakesColumnAndRowSeparately)
{
    TileMap map(10, 12);
    int32_t maxCol = -1, maxRow = -1;
    map.usedExtent(maxCol, maxRow);
    EXPECT_EQ(std::pair(maxCol, maxRow), std::pair(0, 0));
    map.tileDataAt(3, 9); // touching a cell does not make it used
    TileCell tile;
    tile.type = 4;
    map.setTileCell(3, 9, tile);
    map.setTileCell(7, 2, tile);
    map.usedExtent(maxCol, maxRow);
    EXPECT_EQ(std::pair(maxCol, maxRow), std::pair(7, 9));
}

TEST(TileMapTest, ClampsPullBoundsInside)
{
    TileMap map(10, 6);
    struct Case
    {
        int32_t x0, x1, y0, y1;
        int32_t ex0, ex1, ey0, ey1;
    };
    for (const Case& c :
        {Case {-3, 20, -1, 9, 0, 9, 0, 5}, Case {2, 4, 1, 3, 2, 4, 1, 3}, Case {12, 15, 7, 8, 12, 9, 7, 5}}) {
        int32_t x0 = c.x0, x1 = c.x1, y0 = c.y0, y1 = c.y1;
        map.clampRect(x0, x1, y0, y1);
        EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({c.ex0, c.ex1, c.ey0, c.ey1}));
    }
    int32_t col = -4, row = 99;
    map.clampCell(col, row);
    EXPECT_EQ(std::pair(col, row), std::pair(0, 5));
    col = 11;
    row = -1;
    map.clampCell(col, row);
    EXPECT_EQ(std::pair(col, row), std::pair(9, 0));

    map.setActiveRegion(2, 7, 1, 4);
    int32_t x0 = 0, x1 = 9, y0 = 3, y1 = 3;
    map.clampToActiveRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({2, 7, 3, 3}));
}

TEST(TileMapTest, SettingTheActiveRegionClampsItAndRotatesTheActivityGrids)
{
    TileMap map(10, 6);
    map.setActiveRegion(-5, 4, 2, 40);
    map.activityAt(3, 3).arrival = 1;
    map.setActiveRegion(20, 30, 1, 2); // entirely right of the map: empty, x0 > x1
    int32_t x0, x1, y0, y1;
    map.activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({20, 9, 1, 2}));
    map.previousActiveRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({0, 4, 2, 5}));
    EXPECT_EQ(map.prevActivityAt(3, 3).arrival, 1);
    EXPECT_EQ(map.activityAt(3, 3), TileActivity {});
}

TEST(TileMapTest, CellsInRadiusGoColumnByColumnWithinTheSquaredRadius)
{
    TileMap map(10, 10);
    EXPECT_EQ(map.cellsInRadius(0, 0, 1), (std::vector<CellDistance> {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}}));
    const auto disc = map.cellsInRadius(5, 5, 2);
    EXPECT_EQ(disc.size(), 13u); // the 5 x 5 square less its four corners
    EXPECT_EQ(disc.front(), (CellDistance {3, 5, 4}));
    EXPECT_EQ(disc[1], (CellDistance {4, 4, 2}));
    EXPECT_TRUE(map.cellsInRadius(5, 5, -1).empty());
    EXPECT_TRUE(map.cellsInRadius(40, 40, 3).empty());
    // A radius far beyond the map stays inside it.
    EXPECT_EQ(map.cellsInRadius(2, 2, 2147483647).size() <= 100u, true);
}

TEST(TileMapTest, CellsInConeOpenTowardTheDirection)
{
    TileMap map(20, 20);
    const auto down = map.cellsInCone(3, 5, 5);
    ASSERT_GE(down.size(), 4u);
    EXPECT_EQ(std::vector<CellDistance>(down.begin(), down.begin() + 4),
        (std::vector<CellDistance> {{5, 5, 0}, {4, 6, 2}, {5, 6, 1}, {6, 6, 2}}));
    std::set<std::pair<int, int>> seen;
    for (const auto& c : down) {
        EXPECT_LE(c.distanceSquared, 64);
        EXPECT_GE(c.row, 5);
        EXPECT_LE(std::abs(c.col - 5), c.row - 5); // one cell wider on each side per step
        EXPECT_TRUE(seen.insert({c.col, c.row}).second);
    }
    EXPECT_TRUE(seen.count({5, 13})); // distance 64 is still inside
    EXPECT_FALSE(seen.count({6, 13})); // 65 is not

    // Sideways: rows top to bottom at each column step.
    const auto left = map.cellsInCone(2, 10, 10);
    EXPECT_EQ(std::vector<CellDistance>(left.begin(), left.begin() + 4),
        (std::vector<CellDistance> {{10, 10, 0}, {9, 9, 2}, {9, 10, 1}, {9, 11, 2}}));
    for (const auto& c : left)
        EXPECT_LE(c.col, 10);

    EXPECT_TRUE(map.cellsInCone(0, 5, 5).empty());
    EXPECT_TRUE(map.cellsInCone(5, 5, 5).empty());
    // An origin above the map walks no row downward from outside the box.
    EXPECT_TRUE(map.cellsInCone(3, 5, -3).empty());
    // At the map's edge the wedge is cut by the map.
    for (const auto& c : map.cellsInCone(4, 0, 2))
        EXPECT_TRUE(map.contains(c.col, c.row));
}

TEST(TileMapTest, NeighbourCellsListAndStampInTheirOrder)
{
    TileMap map = tileMapFromAscii(R"(
        ##S
        #S.
        ...
    )",
        tileMapLegend());
    EXPECT_EQ(cellsOf(map.neighbourCells(0, 0, false, false)), (std::vector<std::pair<int, int>> {{1, 0}, {0, 1}}));
    EXPECT_EQ(map.activityAt(1, 0).visitStamp, map.searchStamp());
    // Left, right, below, above.
    EXPECT_EQ(cellsOf(map.neighbourCells(1, 1, false, false)),
        (std::vector<std::pair<int, int>> {{0, 1}, {2, 1}, {1, 2}, {1, 0}}));
    EXPECT_TRUE(map.neighbourCells(-1, 0, false, false).empty());

    // Same type only; unvisited only skips cells holding the current stamp (0 on a new map, which is
    // why the searches raise the stamp first).
    TileMap fresh = tileMapFromAscii("##S\n#S.", tileMapLegend());
    EXPECT_EQ(cellsOf(fresh.neighbourCells(0, 0, true, false)), (std::vector<std::pair<int, int>> {{1, 0}, {0, 1}}));
    EXPECT_TRUE(fresh.neighbourCells(0, 0, true, true).empty());
    EXPECT_EQ(cellsOf(fresh.neighbourCells(1, 1, true, false)), (std::vector<std::pair<int, int>> {}));
}

TEST(TileMapTest, RegionSearchAndFloodFillFollowSameTypeTiles)
{
    TileMap map = tileMapFromAscii(R"(
        ###.S
        #.#SS
        #.###
    )",
        tileMapLegend());
    map.setActiveRegion(0, 5, 0, 3);
    EXPECT_EQ(cellsOf(map.regionSearch(0, 0, 1)), (std::vector<std::pair<int, int>> {{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(map.regionSearchCount(0, 0, 100), 9u); // every "#" is connected
    // The region's upper bounds count as outside.
    map.setActiveRegion(0, 3, 0, 2);
    EXPECT_TRUE(map.regionSearch(0, 2, 5).empty());

    const auto filled = map.floodFill(4, 0, 77);
    EXPECT_EQ(cellsOf(filled), (std::vector<std::pair<int, int>> {{4, 0}, {4, 1}, {3, 1}}));
    EXPECT_EQ(map.searchStamp(), 77);
    EXPECT_EQ(map.tileAt(3, 1).fillTag, 77);
    EXPECT_EQ(map.tileAt(2, 1).fillTag, 0);
    EXPECT_TRUE(map.floodFill(9, 9, 1).empty());
}

TEST(TileMapTest, FlipMirrorsBothLayersAndResetsActivity)
{
    TileMap map = tileMapFromAscii("#S.\n.o#", tileMapLegend());
    setBackLayerFromAscii(map, "S..\n..o", tileMapLegend());
    map.setTileCell(0, 1, markedCell(2));
    map.activityAt(1, 1).arrival = 1;
    map.prevActivityAt(0, 0).pushed = 1;
    map.flipHorizontal();
    EXPECT_EQ(tileMapToAscii(map, tileMapLegend()), ".S#\n#oS");
    EXPECT_EQ(backLayerToAscii(map, tileMapLegend()), "..S\no..");
    EXPECT_EQ(map.tileAt(2, 1), markedCell(2));
    EXPECT_EQ(map.activityAt(1, 1), TileActivity {});
    EXPECT_EQ(map.prevActivityAt(0, 0), TileActivity {});
}

TEST(TileMapTest, CopyTilesToBackLayerKeepsTheBackCrust)
{
    TileMap map(2, 1);
    map.setTileCell(0, 0, markedCell(3));
    map.backTileDataAt(0, 0).crust[1] = 4;
    map.backTileDataAt(1, 0).type = 9;
    map.copyTilesToBackLayer();
    const BackTileCell& b = map.backTileDataAt(0, 0);
    EXPECT_EQ(b.type, 3);
    EXPECT_EQ(b.image, 8);
    EXPECT_EQ(b.blendImage, 9);
    EXPECT_EQ(b.crust[1], 4);
    EXPECT_EQ(b.crust[0], 0);
    EXPECT_EQ(map.backTileAt(1, 0), 0);
}

TEST(TileMapTest, RegionCopiesSkipCellsOutsideEitherMap)
{
    const TileMap source = tileMapFromAscii(R"(
        #So
        oS#
    )",
        tileMapLegend());
    TileMap target(4, 3);
    target.copyRegionFrom(source, 1, 0, 5, 5, -1, 1);
    EXPECT_EQ(tileMapToAscii(target, tileMapLegend()), asciiPicture(R"(
        ....
        o...
        #...
    )"));

    TileMap mirrored(4, 2);
    mirrored.copyRegionMirroredFrom(source, 0, 0, 3, 2, 1, 0);
    EXPECT_EQ(tileMapToAscii(mirrored, tileMapLegend()), ".oS#\n.#So");

    // Far outside both maps nothing is touched and nothing overflows.
    mirrored.copyRegionFrom(source, 2147483647, 0, 2147483647, 2, -2147483647 - 1, 0);
    EXPECT_EQ(tileMapToAscii(mirrored, tileMapLegend()), ".oS#\n.#So");

    Grid2D<TileActivity> small(2, 1), big(3, 3);
    big.at(1, 0).arrival = 1;
    big.at(0, 2).arrival = 1;
    small.copyOverlap(big);
    EXPECT_EQ(small.at(1, 0).arrival, 1);
    EXPECT_EQ(small.at(0, 0).arrival, 0);
}

// A map loaded with a copy, as a stage keeps its first checkpoint: the copy holds the cells as read,
// and a save and returns between the two afterwards give exactly the cells of the moment of the
// save, however many rows far apart either side wrote in between.
TEST(TileMapTest, ACopyTakenByTheLoadSavesAndReturnsExactlyTheSavedCells)
{
    // 41 x 101 cells: a short last block of the read, rows in 13 bands, every cell its own.
    TileMap source(41, 101);
    for (int32_t row = 0; row < source.height(); ++row)
        for (int32_t col = 0; col < source.width(); ++col) {
            TileCell cell = markedCell(uint16_t(1 + (col + row) % 3));
            cell.health = uint16_t(col * 131 + row);
            cell.state = uint8_t(row);
            source.setTileCell(col, row, cell);
        }
    const Bytes blob = source.save();

    TileMap map;
    TileMap snapshot(7, 3); // an older checkpoint of another stage
    snapshot.setTileCell(1, 1, markedCell(3));
    ASSERT_TRUE(map.load(blob, 0, TileMap::OnLoad::Skip, &snapshot));
    EXPECT_EQ(map.save(), blob);
    EXPECT_EQ(snapshot.save(), blob);

    const auto writeRows = [](TileMap& m, std::initializer_list<int32_t> rows, uint16_t health) {
        for (const int32_t row : rows) {
            m.tileDataAt(int32_t(row) % m.width(), row).health = health;
            m.setTileCell(m.width() - 1, row, markedCell(2));
        }
    };
    // The stage's first tick writes a few rows, then the checkpoint is saved.
    writeRows(map, {0, 50, 100}, 11);
    snapshot = map;
    const Bytes saved = map.save();
    EXPECT_EQ(snapshot.save(), saved);

    // Play writes rows in several bands; the return gives back the saved cells.
    writeRows(map, {3, 9, 50, 77, 100}, 22);
    map.clearTile(40, 0);
    map = snapshot;
    EXPECT_EQ(map.save(), saved);

    // Both sides written since, in bands of their own and shared ones.
    writeRows(snapshot, {17, 64}, 33);
    writeRows(map, {18, 64, 95}, 44);
    TileMap expected;
    ASSERT_TRUE(expected.load(saved, 0, TileMap::OnLoad::Skip));
    writeRows(expected, {17, 64}, 33);
    map = snapshot;
    EXPECT_EQ(map.save(), expected.save());
    EXPECT_EQ(snapshot.save(), expected.save());

    // A refused blob leaves both as they were.
    Bytes cut(blob.begin(), blob.begin() + 100);
    EXPECT_FALSE(map.load(cut, 0, TileMap::OnLoad::Skip, &snapshot));
    EXPECT_EQ(map.save(), expected.save());
    EXPECT_EQ(snapshot.save(), expected.save());
}

// A snapshot and its map copied back and forth (a checkpoint saved and returned to): whatever
// wrote the cells in between, each copy leaves the two equal, also when both were written, when
// a third copy came between, and when rows far apart changed.
TEST(TileMapTest, CopiesBackAndForthStayEqualWhateverWroteTheCells)
{
    const auto equalFronts = [](const TileMap& a, const TileMap& b) {
        if (a.width() != b.width() || a.height() != b.height())
            return false;
        for (int32_t row = 0; row < a.height(); ++row)
            for (int32_t col = 0; col < a.width(); ++col)
                if (!(a.tileAt(col, row) == b.tileAt(col, row)))
                    return false;
        return true;
    };
    const Bytes blob = [] {
        TileMap other(12, 40);
        other.setTileCell(5, 30, markedCell(2));
        return other.save();
    }();
    // Rows 0, 17 and 39 lie in different bands of rows.
    const std::vector<std::pair<const char*, std::function<void(TileMap&)>>> writes = {
        {"setTileCell", [](TileMap& m) { m.setTileCell(3, 17, markedCell(2)); }},
        {"tileDataAt", [](TileMap& m) { m.tileDataAt(11, 39).health = 9; }},
        {"placeTile", [](TileMap& m) { (void)m.placeTile(0, 0, 3); }},
        {"clearTile", [](TileMap& m) { m.clearTile(2, 2); }},
        {"floodFill", [](TileMap& m) { (void)m.floodFill(2, 2, 7); }},
        {"commitMovedTiles",
            [](TileMap& m) {
                m.setActiveRegion(0, 11, 0, 39);
                m.moveTile(4, 20, 4, 38);
                m.setActiveRegion(0, 11, 0, 39);
                m.commitMovedTiles();
            }},
        {"flipHorizontal", [](TileMap& m) { m.flipHorizontal(); }},
        {"copyRegionFrom", [](TileMap& m) { m.copyRegionFrom(TileMap(m), 0, 0, 4, 4, 7, 30); }},
        {"load", [&blob](TileMap& m) { ASSERT_TRUE(m.load(blob, 0, TileMap::OnLoad::Skip)); }},
        {"resize", [](TileMap& m) { m.resize(12, 40); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        TileMap map(12, 40);
        for (int32_t col = 0; col < 12; ++col)
            for (int32_t row = 2; row < 40; row += 3)
                map.setTileCell(col, row, markedCell(uint16_t(1 + col % 3)));
        map.setTileCell(4, 20, markedCell(2));
        TileMap snapshot(map);

        // Changed and returned to.
        write(map);
        const TileMap changed(map);
        map = snapshot;
        EXPECT_TRUE(equalFronts(map, snapshot));
        EXPECT_FALSE(equalFronts(map, changed)) << "the write changed a cell";

        // Changed and saved: the snapshot takes the change, and a return keeps it.
        write(map);
        snapshot = map;
        EXPECT_TRUE(equalFronts(snapshot, map));
        map = snapshot;
        EXPECT_TRUE(equalFronts(map, snapshot));

        // Both changed since they were last made equal.
        snapshot.setTileCell(1, 0, markedCell(3));
        write(map);
        map = snapshot;
        EXPECT_TRUE(equalFronts(map, snapshot));

        // A third copy between them: the snapshot no longer knows what the map wrote before it.
        write(map);
        const TileMap third(map);
        map.setTileCell(0, 39, markedCell(1));
        map = snapshot;
        EXPECT_TRUE(equalFronts(map, snapshot));
    }
}
