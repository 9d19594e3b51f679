// The tile layers drawn as kept chunks by the real sprite render: every frame must show what the
// same map drawn cell by cell shows, on the very frame a cell changes, and the kept pictures stay
// within their bound however far the view travels.
#include "tiles/TileMap.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "render/BasicCamera.h"
#include "support/ScopedTileDefs.h"
#include "support/SpriteDrawScene.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

ScopedTileDefs::Files gameTileDefs() { return ScopedTileDefs::filesIn(SpriteDrawScene::dataFolder() + "/tiledefs/"); }

class TileMapKeptDrawTest : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        initCrustPieceTable();
        ASSERT_TRUE(start());
        sheet = textures.registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures.update();
        dirt = tileTypeByName("dirt");
        rock = tileTypeByName("rock");
        crate = tileTypeByName("crate");
        truss = tileTypeByName("truss");
        ASSERT_NE(dirt, 0);
        ASSERT_NE(rock, 0);
        ASSERT_NE(crate, 0);
        ASSERT_NE(truss, 0);
        // The play view: 640 x 360 world pixels on the 1280 x 720 targets.
        camera.setZoom(BasicCamera::kZoomIn, 2);
    }
    // Ground of three heights with crusts, damage, a few holes and back tiles behind glass-like
    // truss cells: every kind of item the passes draw.
    void fill(TileMap& map) const
    {
        const uint16_t kinds[] = {dirt, rock, crate, dirt, truss};
        for (int32_t row = 0; row < map.height(); ++row)
            for (int32_t col = 0; col < map.width(); ++col) {
                map.setBackTile(col, row, (col + row) % 3 == 0 ? rock : dirt);
                if ((col * 7 + row * 3) % 11 == 0)
                    continue;
                TileCell c;
                c.type = kinds[(col / 2 + row) % 5];
                c.image = uint8_t(col % 2);
                c.blendImage = uint8_t(row % 2);
                c.health = (col + row) % 6 == 0 ? uint16_t(20000) : kTileHealthFull;
                c.crust[TileMap::CrustTop] = uint8_t((col + row) % 4 == 0 ? 1 + col % 5 : 0);
                c.crust[TileMap::CrustLeft] = uint8_t(row % 5 == 0 ? 2 : 0);
                map.setTileCell(col, row, c);
            }
    }

    // Both passes of one frame, as the world draws them, and the three targets read back. With
    // `backdrop`, a background layer over the whole view is drawn first; the kept frame cuts it to
    // what the tiles leave visible, the plain one draws it whole.
    std::array<std::vector<uint8_t>, 3> frame(const TileMap& map, bool keep, bool backdrop = false)
    {
        render.allowKeptBlocks(keep);
        render.setTrimHidden(keep);
        if (backdrop) {
            int left = 0, top = 0;
            camera.getTopLeft(left, top);
            // An opaque cell of the sheet, 22 x 12 times as large.
            constexpr float kCell = 32.0f / 1024.0f;
            const SpriteFrame wide {704, 384, 4 * kCell, kCell, kCell, kCell, 0, 0};
            render.addComplexBG(float(left - 30), float(top - 20), 0, sheet.value, &wide, 0xFFFFFFFF);
        }
        map.drawBackLayer(render, &camera);
        map.drawFrontLayer(render, 0.5f, &camera);
        drawFrame(640, 360);
        return {targets[0], targets[1], targets[2]};
    }

    // Pixels of any target with a channel off by more than 2 (rounding of the kept sums).
    static int differing(const std::array<std::vector<uint8_t>, 3>& a, const std::array<std::vector<uint8_t>, 3>& b)
    {
        int count = 0;
        for (size_t t = 0; t < a.size(); ++t) {
            if (a[t].size() != b[t].size())
                return -1;
            for (size_t i = 0; i + 3 < a[t].size(); i += 4)
                for (size_t c = 0; c < 4; ++c)
                    if (std::abs(int(a[t][i + c]) - int(b[t][i + c])) > 2) {
                        ++count;
                        break;
                    }
        }
        return count;
    }

    ScopedTileDefs defs {gameTileDefs()};
    uint16_t dirt = 0, rock = 0, crate = 0, truss = 0;
    NameHash sheet;
};

} // namespace

TEST_F(TileMapKeptDrawTest, EveryChangedCellShowsOnTheNextFrame)
{
    TileMap map(48, 30);
    fill(map);
    // The view's corner off the chunk grid: chunks are cut by the view's edges.
    camera.setCentre(10 * 32 + 320 + 13, 5 * 32 + 180 + 7);
    const auto first = frame(map, true);
    auto plain = frame(map, false);
    ASSERT_EQ(differing(first, plain), 0) << "a frame that fills every chunk";
    ASSERT_EQ(differing(frame(map, true), plain), 0) << "a frame that lays the kept chunks";

    constexpr int32_t n = TileMap::kKeptChunkCells;
    struct Change
    {
        const char* what;
        std::function<void(TileMap&)> apply;
    };
    const Change changes[] = {{"dug away", [](TileMap& m) { m.clearTile(2 * n + 3, n + 2); }},
        {"a tile placed", [&](TileMap& m) { m.tileDataAt(2 * n + 4, n + 4) = TileCell {crate}; }},
        // A rock under dirt, so the crust is not hidden under a higher tile.
        {"a crust changed", [](TileMap& m) { m.tileDataAt(2 * n + 1, n + 5).crust[TileMap::CrustTop] = 1; }},
        {"a crack deepened", [](TileMap& m) { m.tileDataAt(2 * n + 5, n + 2).health = 0; }},
        // Just left of a chunk's border, next to dirt: its edge blend and crust reach into the next
        // chunk, whose own cells stay as they were.
        {"a tile in the next chunk's margin",
            [&](TileMap& m) {
                m.tileDataAt(3 * n - 1, n + 3) = TileCell {crate};
                m.tileDataAt(3 * n - 1, n + 3).crust[TileMap::CrustRight] = 4;
            }},
        {"a back tile behind a hole", [&](TileMap& m) {
             m.clearTile(2 * n + 6, n + 6);
             m.setBackTile(2 * n + 6, n + 6, crate);
         }}};
    for (const Change& change : changes) {
        change.apply(map);
        const auto kept = frame(map, true);
        const auto now = frame(map, false);
        EXPECT_GT(differing(now, plain), 0) << change.what << " changes nothing in view";
        EXPECT_EQ(differing(kept, now), 0) << change.what;
        plain = now;
    }
}

TEST_F(TileMapKeptDrawTest, KeptPicturesStayBoundedAsTheViewTravels)
{
    TileMap map(240, 24);
    fill(map);
    std::array<std::vector<uint8_t>, 3> last;
    for (int32_t x = 320; x < 240 * 32 - 320; x += 96) {
        camera.setCentre(x, 12 * 32 + 3);
        last = frame(map, true);
        ASSERT_LE(render.keptSlotsInUse(), SpriteRenderQueue::kKeptSlots);
    }
    // Each picture is one chunk of the play view at two render pixels a world pixel.
    const size_t side = size_t(TileMap::kKeptChunkCells) * 32 * 2;
    EXPECT_LE(render.keptPictureBytes(), size_t(SpriteRenderQueue::kKeptSlots) * side * side * 4 * 3);
    EXPECT_GT(render.keptPictureBytes(), 0u);
    // Slots handed from chunk to chunk still show the right ones.
    EXPECT_EQ(differing(last, frame(map, false)), 0);
}

// A kept chunk laid as it is hides what lies under its opaque cells, as the cells themselves do:
// a background layer behind the map is cut to the holes, and a cell dug out of a kept chunk shows
// the background there on the next frame.
TEST_F(TileMapKeptDrawTest, KeptChunksHideTheBackgroundBehindThemAndShowItWhereDug)
{
    TileMap map(48, 30);
    fill(map);
    // Holes through both layers, their edges next to opaque cells across chunk borders.
    constexpr int32_t n = TileMap::kKeptChunkCells;
    for (int32_t row = n; row < n + 6; ++row)
        for (int32_t col = 2 * n - 3; col < 2 * n + 4; ++col)
            if ((col + row) % 3 != 0) {
                map.clearTile(col, row);
                map.setBackTile(col, row, 0);
            }
    camera.setCentre(10 * 32 + 320 + 13, 5 * 32 + 180 + 7);
    const auto plain = frame(map, false, true);
    ASSERT_GT(differing(plain, frame(map, false)), 0) << "the background shows nowhere";
    EXPECT_EQ(differing(frame(map, true, true), plain), 0) << "a frame that fills every chunk";
    EXPECT_EQ(differing(frame(map, true, true), plain), 0) << "a frame that lays the kept chunks";
    EXPECT_FALSE(render.lastOccluders().empty()) << "the kept chunks hide nothing";

    map.clearTile(2 * n + 5, n + 2);
    map.setBackTile(2 * n + 5, n + 2, 0);
    const auto dug = frame(map, false, true);
    ASSERT_GT(differing(dug, plain), 0);
    EXPECT_EQ(differing(frame(map, true, true), dug), 0) << "the frame the cell is dug";
    EXPECT_EQ(differing(frame(map, true, true), dug), 0) << "the next frame";
}
