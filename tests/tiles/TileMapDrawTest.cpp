// The tile passes as the sprite render sees them: which cells, images, overlays, crust pieces and
// positions each pass submits, and in which order.
#include "tiles/TileMap.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "render/BasicCamera.h"
#include "support/AsciiTileMap.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSpriteRender.h"
#include "support/ScopedTileDefs.h"
#include "support/SpriteDrawScene.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Call = RecordedSprite::Call;

// Heights: glass 1 (transparent), moss 1, dirt 2, rock 3, crate 4, marker 2 (transparent, with the
// editor's highlight id first).
constexpr const char* kTileMapDrawDefs = R"({
  "empty": {"BlockGUID": 0, "Transparent": true},
  "dirt": {"BlockGUID": 1, "Height": 2, "ImageIDs": [32, 33], "Smoothness": "lumpy"},
  "rock": {"BlockGUID": 2, "Height": 3, "ImageIDs": [36, 37], "Smoothness": "sharp"},
  "glass": {"BlockGUID": 3, "Height": 1, "ImageIDs": [40, 41], "Transparent": true, "Smoothness": "medium"},
  "moss": {"BlockGUID": 4, "Height": 1, "ImageIDs": [44, 45], "Smoothness": "soft"},
  "crate": {"BlockGUID": 5, "Height": 4, "ImageIDs": [48, 49], "Smoothness": "medium"},
  "marker": {"BlockGUID": 6, "Height": 2, "ImageIDs": [1, 2], "Transparent": true}
})";

const TileLegend& tileMapDrawLegend()
{
    static const TileLegend l = TileLegend()
                                    .add('d', uint16_t(1))
                                    .add('r', uint16_t(2))
                                    .add('g', uint16_t(3))
                                    .add('m', uint16_t(4))
                                    .add('c', uint16_t(5))
                                    .add('x', uint16_t(6));
    return l;
}

// A submitted sprite reduced to what the passes decide.
struct Drawn
{
    Call call;
    float x, y;
    int image, overlay, third; // tile kinds; crusts: image is the 16-pixel cell, the rest 0
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << recordedSpriteCallName(d.call) << " (" << d.x << ", " << d.y << ") " << d.image << "/" << d.overlay
               << "/" << d.third;
}

// Overlay A of a blend: a cell of one of the six mask rows (pieces 0 to 16); crack stages are not.
bool isBlendMask(int overlay)
{
    for (int base : {384, 416, 448, 512, 544, 576})
        if (overlay >= base && overlay <= base + 16)
            return true;
    return false;
}

int crustCellOf(const SpriteFrame& f) { return int(std::lround(f.u * 64)) + 64 * int(std::lround(f.v * 64)); }

class TileMapDrawTest : public ::testing::Test
{
protected:
    void SetUp() override { initCrustPieceTable(); }

    std::vector<Drawn> drawn() const
    {
        std::vector<Drawn> out;
        for (const auto& s : sprites.sprites()) {
            EXPECT_EQ(s.texture, NameHash("tiles").value) << recordedSpriteCallName(s.call);
            if (s.call == Call::Complex || s.call == Call::ComplexBG) {
                EXPECT_EQ(s.frame.width, 16);
                EXPECT_EQ(s.rotation, 0);
                out.push_back({s.call, s.x, s.y, crustCellOf(s.frame), 0, 0});
            } else {
                out.push_back({s.call, s.x, s.y, s.ints[0], s.ints[1], s.ints[2]});
            }
        }
        return out;
    }
    // The tiles among drawn items (blends left out).
    static std::vector<Drawn> drawnOf(Call call, const std::vector<Drawn>& items)
    {
        std::vector<Drawn> out;
        for (const auto& d : items)
            if (d.call == call && !isBlendMask(d.overlay))
                out.push_back(d);
        return out;
    }
    std::vector<Drawn> front(const TileMap& map, float fraction = 0, const BasicCamera* camera = nullptr)
    {
        sprites.reset();
        map.drawFrontLayer(sprites, fraction, camera);
        return drawn();
    }
    std::vector<Drawn> backPass(const TileMap& map, const BasicCamera* camera = nullptr)
    {
        sprites.reset();
        map.drawBackLayer(sprites, camera);
        return drawn();
    }

    ScopedTileDefs defs {kTileMapDrawDefs};
    RecordingSpriteRender sprites;
};

TEST_F(TileMapDrawTest, CrackOverlayFollowsHealthAndGrowsDuringTheHitTick)
{
    struct Case
    {
        uint16_t health;
        bool flash;
        uint16_t before;
        float fraction;
        int overlay;
    };
    const Case cases[] = {
        {0xffff, false, 0, 0.5f, 479}, {0, false, 0, 0.5f, 489}, {65534, false, 0, 0.5f, 481},
        {32768, false, 0, 0.5f, 485}, {0, true, 0xffff, 0.5f, 484}, {0, true, 0xffff, 0.0f, 480},
        {0, true, 0xffff, 0.99f, 488}, {0, true, 0xffff, 1.0f, 489},
        {0xffff, true, 0, 0.5f, 479}, // undamaged: no flash
        {0, true, 0xffff, 7.0f, 489}, // a fraction past the tick is held at its end
    };
    for (const auto& c : cases) {
        TileMap map = tileMapFromAscii("d", tileMapDrawLegend());
        map.tileDataAt(0, 0).health = c.health;
        map.activityAt(0, 0).damageFlash = c.flash ? 1 : 0;
        map.activityAt(0, 0).healthBeforeHit = c.before;
        EXPECT_EQ(front(map, c.fraction), (std::vector<Drawn> {{Call::TileOvrIndexed, 0, 0, 32, c.overlay, 0}}))
            << "health " << c.health << " flash " << c.flash << " fraction " << c.fraction;
    }
}

TEST_F(TileMapDrawTest, CrustsOfACentreCellJoinAtItsFourCornersInLatticeOrder)
{
    // Both layers build crusts the same way from their own bytes; the back pass tints them.
    for (const bool backLayer : {false, true}) {
        TileMap map(3, 3);
        map.setDrawsBackOnlyBehindTransparent(false);
        for (int side = 0; side < 4; ++side)
            (backLayer ? map.backTileDataAt(1, 1).crust[side] : map.tileDataAt(1, 1).crust[side]) = 2;
        const Call call = backLayer ? Call::ComplexBG : Call::Complex;
        const std::vector<Drawn> got = backLayer ? backPass(map) : front(map);
        EXPECT_EQ(got,
            (std::vector<Drawn> {{call, 24, 24, 3980, 0, 0}, {call, 24, 40, 4046, 0, 0}, {call, 24, 56, 4044, 0, 0},
                {call, 40, 24, 3982, 0, 0}, {call, 40, 56, 4047, 0, 0}, {call, 56, 24, 3981, 0, 0},
                {call, 56, 40, 3983, 0, 0}, {call, 56, 56, 4045, 0, 0}}))
            << (backLayer ? "back" : "front");
        for (const auto& s : sprites.sprites())
            EXPECT_EQ(s.colour, backLayer ? map.backTint() : 0xffffffffu);
    }
}

TEST_F(TileMapDrawTest, CrustEdgesCornersAndBorders)
{
    const int s1 = crustImageTable[1][0], s2 = crustImageTable[2][0];
    struct Case
    {
        const char* what;
        int width, height;
        std::vector<std::tuple<int, int, int, int>> crusts; // col, row, side, style
        std::vector<std::tuple<float, float, int>> pieces; // x, y, cell
    };
    const std::vector<Case> cases = {
        // The edge between the cells and its continuations onto both side borders.
        {"top crust of a lower cell under a bare one", 1, 2, {{0, 1, TileMap::CrustTop, 3}},
            {{-8, 24, 3992}, {8, 24, 3992}, {24, 24, 3992}}},
        {"a 1 x 1 map has none", 1, 1,
            {{0, 0, TileMap::CrustTop, 2}, {0, 0, TileMap::CrustBottom, 2}, {0, 0, TileMap::CrustLeft, 2},
                {0, 0, TileMap::CrustRight, 2}},
            {}},
        {"a straight edge is capped at both ends and carried through the corner between", 4, 3,
            {{1, 1, TileMap::CrustTop, 2}, {2, 1, TileMap::CrustTop, 2}},
            {{24, 24, s2 + 6}, {40, 24, s2 + 4}, {56, 24, s2 + 4}, {72, 24, s2 + 4}, {88, 24, s2 + 8}}},
        {"a crust byte past the styles draws nothing", 1, 2, {{0, 1, TileMap::CrustTop, 20}}, {}},
        {"a bottom edge turning down a side is joined by one corner piece", 2, 2,
            {{0, 0, TileMap::CrustBottom, 1}, {1, 1, TileMap::CrustLeft, 1}},
            {{-8, 24, s1 + 64 + 5}, {8, 24, s1 + 64 + 5}, {24, 24, s1 + 1}, {24, 40, s1 + 64 + 4},
                {24, 56, s1 + 64 + 4}}},
    };
    for (const auto& c : cases) {
        TileMap map(c.width, c.height);
        for (const auto& [col, row, side, style] : c.crusts)
            map.tileDataAt(col, row).crust[side] = uint8_t(style);
        std::vector<Drawn> want;
        for (const auto& [x, y, cell] : c.pieces)
            want.push_back({Call::Complex, x, y, cell, 0, 0});
        EXPECT_EQ(front(map), want) << c.what;
    }
}

TEST_F(TileMapDrawTest, ItemsDrawByHeightBlendsBeforeTilesBeforeCrusts)
{
    // Dirt (2) left of rock (3), crusts on their shared side: rock lends its edge to the dirt.
    TileMap map = tileMapFromAscii("dr", tileMapDrawLegend());
    map.tileDataAt(0, 0).crust[TileMap::CrustRight] = 1;
    map.tileDataAt(1, 0).crust[TileMap::CrustLeft] = 1;
    map.tileDataAt(1, 0).blendImage = 1;
    // The shared side's crust runs from the map's top border to its bottom one.
    const int dirtCrust = crustImageTable[1][CrustPiece::RightOfLeft];
    const int rockCrust = crustImageTable[1][CrustPiece::LeftOfRight];
    EXPECT_EQ(front(map),
        (std::vector<Drawn> {
            {Call::TileOvrIndexed, 0, 0, 32, 479, 0}, // dirt
            {Call::Complex, 24, -8, dirtCrust, 0, 0}, // the dirt's crust
            {Call::Complex, 24, 8, dirtCrust, 0, 0},
            {Call::Complex, 24, 24, dirtCrust, 0, 0},
            {Call::TileOvrIndexed, 0, 0, 37, 448 + 1, 479}, // rock's blend image lent to the dirt cell
            {Call::TileOvrIndexed, 32, 0, 36, 479, 0}, // rock
            {Call::Complex, 24, -8, rockCrust, 0, 0}, // the rock's crust
            {Call::Complex, 24, 8, rockCrust, 0, 0},
            {Call::Complex, 24, 24, rockCrust, 0, 0},
        }));
}

TEST_F(TileMapDrawTest, TransparentTileTakesBlendsFromNeighboursOfItsOwnHeight)
{
    TileMap glass = tileMapFromAscii(R"(
        mmm
        mgm
        mmm
    )",
        tileMapDrawLegend());
    const auto blendsOnCentre = [&](const TileMap& map) {
        std::vector<Drawn> out;
        for (const auto& d : front(map))
            if (d.x == 32 && d.y == 32 && isBlendMask(d.overlay))
                out.push_back(d);
        return out;
    };
    // Moss (soft) above lends the full surround piece, cracks averaged from four undamaged sides.
    EXPECT_EQ(blendsOnCentre(glass), (std::vector<Drawn> {{Call::TileOvrIndexed, 32, 32, 44, 416 + 16, 479}}));
    TileMap moss = tileMapFromAscii(R"(
        mmm
        mmm
        mmm
    )",
        tileMapDrawLegend());
    EXPECT_TRUE(blendsOnCentre(moss).empty());
}

TEST_F(TileMapDrawTest, BlendsCarryTheNeighboursRememberedCracks)
{
    TileMap map = tileMapFromAscii("dr", tileMapDrawLegend());
    map.tileDataAt(1, 0).health = 32768; // 485
    map.tileDataAt(0, 0).health = 0; // 489: the dirt's own crack is not in the rock's blend
    const auto got = front(map);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (Drawn {Call::TileOvrIndexed, 0, 0, 36, 448 + 1, 485}));
}

TEST_F(TileMapDrawTest, BackPassDrawsOnlyBehindTransparentFrontTilesWhileItsFlagIsSet)
{
    TileMap map = tileMapFromAscii("gd", tileMapDrawLegend());
    setBackLayerFromAscii(map, "rr", tileMapDrawLegend());
    map.setLevelBackTint();
    const Drawn left {Call::TileOvrBG2Indexed, 0, 0, 36, 0, 0};
    const Drawn right {Call::TileOvrBG2Indexed, 32, 0, 36, 0, 0};
    EXPECT_EQ(backPass(map), (std::vector<Drawn> {left}));
    for (const auto& s : sprites.sprites())
        EXPECT_EQ(s.colour, TileMap::kLevelBackTint);
    map.setDrawsBackOnlyBehindTransparent(false);
    EXPECT_EQ(backPass(map), (std::vector<Drawn> {left, right}));

    // A lower back cell gets its higher neighbour's edge; a transparent one gets edges of its own
    // height too.
    setBackLayerFromAscii(map, "dr", tileMapDrawLegend());
    EXPECT_EQ(backPass(map),
        (std::vector<Drawn> {{Call::TileOvrBG2Indexed, 0, 0, 32, 0, 0}, {Call::TileOvrBG2Indexed, 0, 0, 36, 448 + 1, 0},
            {Call::TileOvrBG2Indexed, 32, 0, 36, 0, 0}}));
    // (An edge of one height sorts before that height's tiles.)
    setBackLayerFromAscii(map, "gm", tileMapDrawLegend());
    EXPECT_EQ(backPass(map),
        (std::vector<Drawn> {{Call::TileOvrBG2Indexed, 0, 0, 44, 416 + 1, 0}, {Call::TileOvrBG2Indexed, 0, 0, 40, 0, 0},
            {Call::TileOvrBG2Indexed, 32, 0, 44, 0, 0}}));
}

TEST_F(TileMapDrawTest, MovingTileSlidesFromItsOriginAndItsEdgesSlideWithIt)
{
    // A crate moving right from (0, 1) to (1, 1) over an empty map, halfway through the tick.
    TileMap map(3, 3);
    TileActivity& arrived = map.activityAt(1, 1);
    arrived.arrival = 1;
    arrived.carried.type = 5;
    arrived.carried.image = 0;
    arrived.carried.blendImage = 1;
    arrived.carried.health = 0;
    arrived.originCol = 0;
    arrived.originRow = 1;
    const auto got = front(map, 0.5f);
    const auto tiles = [&] {
        std::vector<Drawn> out;
        for (const auto& d : got)
            if (!isBlendMask(d.overlay))
                out.push_back(d);
        return out;
    }();
    EXPECT_EQ(tiles, (std::vector<Drawn> {{Call::TileOvrIndexed, 16, 32, 48, 489, 0}}));
    // Every cell around the arrival gets the crate's edge moved back by half a cell: the piece the
    // right-hand cell gets (left side, 0) sits right of the sliding crate.
    std::set<std::tuple<float, float, int>> blends;
    for (const auto& d : got)
        if (isBlendMask(d.overlay)) {
            EXPECT_EQ(d.image, 49);
            EXPECT_EQ(d.third, 489);
            blends.insert({d.x, d.y, d.overlay - 384});
        }
    const std::set<std::tuple<float, float, int>> want
        = {{-16, 0, 7}, {-16, 32, 1}, {-16, 64, 6}, {16, 0, 3}, {16, 64, 2}, {48, 0, 4}, {48, 32, 0}, {48, 64, 5}};
    EXPECT_EQ(blends, want);
}

TEST_F(TileMapDrawTest, TileMovedTwiceSlidesFromItsFirstCellUntilTheCommit)
{
    TileMap map = tileMapFromAscii("c..\n...", tileMapDrawLegend());
    map.setActiveRegion(0, 2, 0, 1);
    map.moveTile(0, 0, 1, 0);
    map.moveTile(1, 0, 2, 0);
    // Between the ticks: nothing at the start, the crate a quarter of its way over two cells.
    EXPECT_EQ(drawnOf(Call::TileOvrIndexed, front(map, 0.25f)),
        (std::vector<Drawn> {{Call::TileOvrIndexed, 16, 0, 48, 479, 0}}));
    // The next tick writes it into its cell; it no longer slides.
    map.setActiveRegion(0, 2, 0, 1);
    map.commitMovedTiles();
    EXPECT_EQ(drawnOf(Call::TileOvrIndexed, front(map, 0.25f)),
        (std::vector<Drawn> {{Call::TileOvrIndexed, 64, 0, 48, 479, 0}}));
}

TEST_F(TileMapDrawTest, TilesMovingTogetherBlendIntoEachOtherOnly)
{
    // Rock and dirt fall one row together; the rock lends its edge to the dirt beside it as they
    // slide, and a static rock beside them lends to neither moving tile's slid position.
    TileMap map(3, 2);
    for (int col = 0; col < 2; ++col) {
        TileActivity& a = map.activityAt(col, 1);
        a.arrival = 1;
        a.carried.type = col == 0 ? 2 : 1;
        a.originCol = col;
        a.originRow = 0;
    }
    map.setTileCell(2, 1, [] {
        TileCell c;
        c.type = 2;
        return c;
    }());
    sprites.reset();
    map.drawFrontLayer(sprites, 0.25f, nullptr);
    std::vector<Drawn> column1;
    for (const auto& d : drawn())
        if (isBlendMask(d.overlay) && d.x == 32 && d.y >= 0 && d.image == 36)
            column1.push_back(d);
    // The static rock's edges on the empty cells of column 1 stay put (corner 7 above, side 1
    // beside it); the moving rock's edge (side 0) sits on the dirt's slid position, y = 32 - 32 + 8.
    EXPECT_EQ(column1,
        (std::vector<Drawn> {{Call::TileOvrIndexed, 32, 0, 36, 448 + 7, 479},
            {Call::TileOvrIndexed, 32, 32, 36, 448 + 1, 479}, {Call::TileOvrIndexed, 32, 8, 36, 448 + 0, 479}}));
}

TEST_F(TileMapDrawTest, PassesSeeOnlyTheCellsAroundTheCamera)
{
    TileMap map(40, 30);
    for (int col = 0; col < 40; ++col)
        for (int row = 0; row < 30; ++row) {
            TileCell c;
            c.type = 3; // glass: transparent, so the back layer shows everywhere
            map.setTileCell(col, row, c);
            map.setBackTile(col, row, 3);
        }
    map.tileDataAt(5, 4).type = 6; // marker for the editor pass
    map.tileDataAt(30, 4).type = 6; // out of view
    BasicCamera camera;
    camera.setZoom(BasicCamera::kZoomIn, 2); // the 640 x 360 play view
    camera.setCentre(2 * 32 + 10 + 320, 32 + 5 + 180); // top-left (74, 37): cell (2, 1)
    const auto extent = [](const std::vector<Drawn>& items) {
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1, n = 0;
        for (const auto& d : items) {
            if (isBlendMask(d.overlay))
                continue;
            x0 = std::min(x0, int(d.x) / 32);
            x1 = std::max(x1, int(d.x) / 32);
            y0 = std::min(y0, int(d.y) / 32);
            y1 = std::max(y1, int(d.y) / 32);
            ++n;
        }
        return std::vector<int> {x0, x1, y0, y1, n};
    };
    EXPECT_EQ(extent(backPass(map, &camera)), (std::vector<int> {2, 22, 1, 14, 21 * 14}));
    EXPECT_EQ(extent(front(map, 0, &camera)), (std::vector<int> {1, 23, 0, 14, 23 * 15}));
    sprites.reset();
    map.drawEditorOverlay(sprites, &camera);
    EXPECT_EQ(drawn(), (std::vector<Drawn> {{Call::TileIndexed, 160, 128, 1023, 0, 0}}));
    EXPECT_EQ(sprites.sprites()[0].colour, 0xffffffffu);

    // Near the map's corner the window is cut off; past it nothing is drawn; without clipping the
    // whole map is.
    camera.setCentre(39 * 32 + 320, 29 * 32 + 180);
    EXPECT_EQ(extent(backPass(map, &camera)), (std::vector<int> {39, 39, 29, 29, 1}));
    camera.setCentre(41 * 32 + 320, 180);
    EXPECT_TRUE(backPass(map, &camera).empty());
    EXPECT_TRUE(front(map, 0, &camera).empty());
    map.setClipsToCamera(false);
    EXPECT_EQ(extent(backPass(map, &camera)), (std::vector<int> {0, 39, 0, 29, 40 * 30}));
}

TEST_F(TileMapDrawTest, PassesSubmitToTheEngineRenderer)
{
    TileMap map = tileMapFromAscii("xd", tileMapDrawLegend());
    setBackLayerFromAscii(map, "d.", tileMapDrawLegend());
    map.setDrawsBackOnlyBehindTransparent(false);
    // Without a renderer there is nowhere to draw.
    map.drawFrontLayer(0, nullptr);
    RecordingRenderer renderer;
    map.drawBackLayer(nullptr);
    map.drawFrontLayer(0, nullptr);
    map.drawEditorOverlay(nullptr);
    std::vector<Call> calls;
    for (const auto& s : renderer.sprites.sprites())
        calls.push_back(s.call);
    EXPECT_EQ(calls,
        (std::vector<Call> {Call::TileOvrBG2Indexed, Call::TileOvrBG2Indexed, Call::TileOvrIndexed,
            Call::TileOvrIndexed, Call::TileOvrIndexed, Call::TileIndexed}));
}

TEST_F(TileMapDrawTest, CellsWithoutADefinitionOrImageAreSkipped)
{
    TileMap map = tileMapFromAscii("dd", tileMapDrawLegend());
    map.tileDataAt(0, 0).type = 999; // no definition
    map.tileDataAt(1, 0).image = 40; // past the image slots, and so is the image it lends
    map.tileDataAt(1, 0).blendImage = 40;
    EXPECT_TRUE(front(map).empty());
}

} // namespace

namespace {

// The game's own tile definitions, as the data folder holds them.
ScopedTileDefs::Files gameTileDefs()
{
    ScopedTileDefs::Files files;
    const std::string folder = SpriteDrawScene::dataFolder() + "/tiledefs/";
    for (const auto& name : listFolderSorted(folder, ".json")) {
        const auto bytes = readWholeFile(folder + name);
        EXPECT_TRUE(bytes) << name;
        if (bytes)
            files.emplace_back(name, std::string(bytes->begin(), bytes->end()));
    }
    return files;
}

// One frame of a small map drawn by the real sprite render into the G-buffer, on the demo sheet.
class TileMapFrameTest : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        initCrustPieceTable();
        ASSERT_TRUE(start());
        textures.registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures.update();
        sheet = loadImage(images + "tiles.png");
    }

    void drawMap(const TileMap& map, float fraction)
    {
        map.drawBackLayer(render, nullptr);
        map.drawFrontLayer(render, fraction, nullptr);
        drawFrame();
    }
    // Pixel (i, j) of 32-pixel cell `index`.
    Pixel cellTexel(int index, int i, int j) const
    {
        return texel(sheet, (index % 32) * 32 + i, (index / 32) * 32 + j);
    }
    void expectPixel(int x, int y, Pixel want, const char* what) const
    {
        const Pixel got = at(0, x, y);
        EXPECT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1
            && std::abs(got.a - want.a) <= 1)
            << what << " at (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b << "," << got.a
            << " want " << want.r << "," << want.g << "," << want.b << "," << want.a;
    }

    ScopedTileDefs defs {gameTileDefs()};
    RgbaImage sheet;
};

} // namespace

TEST_F(TileMapFrameTest, SmallMapShowsTilesEdgesCracksAndCrusts)
{
    const uint16_t dirt = tileTypeByName("dirt"), rock = tileTypeByName("rock");
    ASSERT_NE(dirt, 0);
    ASSERT_NE(rock, 0);
    ASSERT_GT(tileHeight(rock), tileHeight(dirt));
    // . . . .
    // d r . .    the rock lends its edge to the dirt on its left; the dirt wears a crust on top
    // d d d .    the lower-right dirt is badly damaged
    TileMap map(4, 3);
    for (const auto& [col, row, type] :
        {std::tuple {0, 1, dirt}, {1, 1, rock}, {0, 2, dirt}, {1, 2, dirt}, {2, 2, dirt}}) {
        TileCell c;
        c.type = type;
        map.setTileCell(col, row, c);
    }
    map.tileDataAt(0, 1).crust[TileMap::CrustTop] = 1;
    map.tileDataAt(2, 2).health = 0;
    drawMap(map, 0);

    const int dirtImage = tileImageId(dirt, 0), rockImage = tileImageId(rock, 0);
    // Inside the dirt, clear of every edge: the dirt picture itself.
    expectPixel(12, 2 * 32 + 14, cellTexel(dirtImage, 12, 14), "plain dirt");
    // The dirt's right rim, against the higher rock: the rock's picture shows through its mask.
    expectPixel(30, 32 + 20, cellTexel(rockImage, 30, 20), "rock edge over the dirt");
    // The rock itself, and the empty cells are left clear.
    expectPixel(32 + 16, 32 + 16, cellTexel(rockImage, 16, 16), "rock");
    EXPECT_EQ(at(0, 3 * 32 + 16, 16).a, 0);
    // The crust on the dirt's top: the crust piece's texel (a 16-pixel cell lying over the border).
    const int crust = crustImageTable[1][CrustPiece::TopOfLower];
    const Pixel crustTexel = texel(sheet, (crust % 64) * 16 + 4, (crust / 64) * 16 + 9);
    ASSERT_EQ(crustTexel.a, 255);
    expectPixel(8 + 4, 24 + 9, crustTexel, "crust");
    // A crack of the most damaged stage darkens the dirt under its ink; elsewhere the dirt shows.
    int inked = 0;
    for (int j = 4; j < 28 && inked < 3; ++j)
        for (int i = 4; i < 28 && inked < 3; ++i) {
            const Pixel ink = cellTexel(489, i, j), d = cellTexel(dirtImage, i, j);
            if (ink.r > 100)
                continue;
            ++inked;
            expectPixel(64 + i, 64 + j,
                {int(std::lround(d.r * ink.r / 255.0)), int(std::lround(d.g * ink.g / 255.0)),
                    int(std::lround(d.b * ink.b / 255.0)), 255},
                "crack");
        }
    EXPECT_EQ(inked, 3);
}
