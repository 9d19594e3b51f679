// Where a kept lit image must be lit again (render/LightChanges.h), and the frame that lights only
// there: the same picture as lighting the whole image every frame.
#include "render/LightChanges.h"

#include "render/FrameSavings.h"
#include "render/GLRenderer.h"
#include "render/GLSpriteRender.h"
#include "render/LightTiles.h"
#include "render/SpriteSheet.h"
#include "support/SideBySideRenderers.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

LightInstance point(float x, float y, float radius)
{
    return DeferredLighting::makeInstance(RenderLight {x / 2, y / 2, 40, 255, 255, 255, int32_t(radius)});
}

RenderLight arc(float x, float y, int32_t radius)
{
    RenderLight light {x / 2, y / 2, 40, 255, 200, 100, radius};
    light.kind = RenderLight::kArc;
    light.startAngle = 0;
    light.endAngle = 90;
    return light;
}

LightPrint printOf(std::vector<LightInstance> points, std::vector<RenderLight> arcs = {})
{
    LightPrint p;
    p.valid = true;
    p.ambient[0] = p.ambient[1] = p.ambient[2] = 0.3f;
    p.multiplier = 1;
    p.tiled = false;
    p.view = p.viewProjection = Matrix4::identity().m;
    p.points = std::move(points);
    p.arcs = std::move(arcs);
    return p;
}

bool holds(const std::vector<IntRect>& areas, const IntRect& r)
{
    for (const IntRect& a : areas)
        if (a.x0 <= r.x0 && a.y0 <= r.y0 && a.x1 >= r.x1 && a.y1 >= r.y1)
            return true;
    return false;
}

TEST(LightChanges, OnlyTheLightsThatChangedCountWhereTheyReachedAndWhereTheyReach)
{
    const LightInstance a = point(200, 200, 50), b = point(900, 500, 80);
    const IntRect aReach = pointLightReach(a, 1280, 720), bReach = pointLightReach(b, 1280, 720);
    EXPECT_TRUE(holds({aReach}, IntRect(150, 150, 250, 250)));
    EXPECT_LT(aReach.width(), 120);

    LightInstance dimmer = b;
    dimmer.red = 0.5f;
    LightInstance flickered = b;
    flickered.radius = 70;
    struct Case
    {
        const char* name;
        LightPrint now;
        std::vector<IntRect> mustHold;
        size_t most;
        // Lights kept as they were, wherever they stand in the list: nothing counts there.
        std::vector<IntRect> untouched = {};
    };
    const LightInstance moved = point(260, 200, 50), came = point(600, 100, 30);
    const IntRect movedReach = pointLightReach(moved, 1280, 720), cameReach = pointLightReach(came, 1280, 720);
    const Case cases[] = {
        {"nothing changed", printOf({a, b}), {}, 0},
        {"moved: where it was and where it is", printOf({moved, b}), {aReach, movedReach}, 2},
        {"came", printOf({a, b, came}), {cameReach}, 1},
        {"went", printOf({a}), {bReach}, 1},
        {"colour", printOf({a, dimmer}), {bReach}, 2},
        {"flicker (radius)", printOf({a, flickered}), {bReach}, 2},
        {"the first went: the second moved up a place", printOf({b}), {aReach}, 1, {bReach}},
        {"one came first: the others moved down a place", printOf({came, a, b}), {cameReach}, 1, {aReach, bReach}},
        {"one came before one that moved", printOf({came, moved, b}), {cameReach, aReach, movedReach}, 3, {bReach}},
        {"an arc came", printOf({a, b}, {arc(640, 360, 100)}), {arcLightReach(arc(640, 360, 100), 1280, 720)}, 1},
    };
    const LightPrint before = printOf({a, b});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IntRect> areas;
        ASSERT_TRUE(changedLightAreas(before, c.now, 1280, 720, areas));
        for (const IntRect& r : c.mustHold)
            EXPECT_TRUE(holds(areas, r)) << r.x0 << "," << r.y0;
        EXPECT_LE(areas.size(), c.most);
        for (const IntRect& r : areas) {
            EXPECT_FALSE(r.overlaps(IntRect(1000, 0, 1280, 300))) << "nothing where no light reaches";
            for (const IntRect& kept : c.untouched)
                EXPECT_FALSE(r.overlaps(kept)) << "a light kept as it was, at " << kept.x0 << "," << kept.y0;
        }
    }
    // An arc reaches past its radius along the arc.
    EXPECT_TRUE(holds({arcLightReach(arc(640, 360, 100), 1280, 720)}, IntRect(520, 240, 760, 480)));
    // Off the screen or not a number: nothing.
    EXPECT_FALSE(pointLightReach(point(-500, 100, 50), 1280, 720).hasArea());
    EXPECT_FALSE(pointLightReach(point(std::numeric_limits<float>::quiet_NaN(), 100, 50), 1280, 720).hasArea());
    EXPECT_FALSE(arcLightReach(arc(std::numeric_limits<float>::infinity(), 100, 50), 1280, 720).hasArea());
}

TEST(LightChanges, WhatLightsEveryPixelChangingMeansTheWholeImage)
{
    const LightPrint before = printOf({point(200, 200, 50)});
    LightPrint ambient = before, multiplier = before, pass = before, view = before, projection = before, never;
    ambient.ambient[1] = 0.31f;
    multiplier.multiplier = 1.5f;
    pass.tiled = true;
    view.view[12] = 2;
    projection.viewProjection[0] = 0.5f;
    for (const LightPrint* now : {&ambient, &multiplier, &pass, &view, &projection, &never}) {
        std::vector<IntRect> areas;
        EXPECT_FALSE(changedLightAreas(before, *now, 1280, 720, areas));
        EXPECT_FALSE(changedLightAreas(*now, before, 1280, 720, areas));
    }
}

// How many of `areas` meet `tile`.
int holdersOf(const std::vector<IntRect>& areas, const IntRect& tile)
{
    int n = 0;
    for (const IntRect& a : areas)
        n += a.overlaps(tile) ? 1 : 0;
    return n;
}

TEST(LightChanges, TheTiledPassCountsALightOnlyOverTheTilesItsCircleMeets)
{
    const LightInstance big = point(640, 360, 200);
    std::vector<IntRect> rows;
    pointLightTiles(big, 32, 1280, 720, rows);
    int64_t covered = 0;
    for (const IntRect& r : rows)
        covered += int64_t(r.width()) * r.height();
    for (int y = 0; y < 720; y += 32)
        for (int x = 0; x < 1280; x += 32) {
            const IntRect tile(x, y, std::min(x + 32, 1280), std::min(y + 32, 720));
            EXPECT_EQ(holdersOf(rows, tile), LightTiles::reaches(big, tile.x0, tile.y0, tile.x1, tile.y1) ? 1 : 0)
                << "tile " << x << "," << y;
        }
    const IntRect square = pointLightReach(big, 1280, 720);
    std::vector<IntRect> squareTiles {square};
    snapToTiles(squareTiles, 32, 1280, 720);
    EXPECT_LT(covered, int64_t(squareTiles[0].width()) * squareTiles[0].height() * 85 / 100)
        << "the square's corners left out";

    // A flicker counts over the circle's tiles in the tiled pass, over the square without it.
    LightInstance dimmer = big;
    dimmer.green = 0.5f;
    LightPrint before = printOf({big}), now = printOf({dimmer});
    before.tiled = now.tiled = true;
    std::vector<IntRect> areas;
    ASSERT_TRUE(changedLightAreas(before, now, 1280, 720, areas));
    std::vector<IntRect> relit, circle;
    tilesOf(areas, 32, 1280, 720, relit);
    tilesOf(rows, 32, 1280, 720, circle);
    EXPECT_EQ(relit, circle);
    before.tiled = now.tiled = false;
    areas.clear();
    ASSERT_TRUE(changedLightAreas(before, now, 1280, 720, areas));
    EXPECT_TRUE(holds(areas, square));
}

TEST(LightChanges, TilesOfAreasCoverExactlyTheTilesTheyMeetWithoutOverlap)
{
    std::vector<IntRect> rows;
    pointLightTiles(point(300, 300, 120), 32, 1280, 720, rows);
    std::vector<IntRect> areas {{5, 5, 6, 6}, {700, 40, 900, 200}, {1270, 700, 1300, 800}, {-20, -20, -1, -1}};
    areas.insert(areas.end(), rows.begin(), rows.end());
    std::vector<IntRect> tiles {{1, 2, 3, 4}};
    tilesOf(areas, 32, 1280, 720, tiles);
    for (int y = 0; y < 720; y += 32)
        for (int x = 0; x < 1280; x += 32) {
            const IntRect tile(x, y, std::min(x + 32, 1280), std::min(y + 32, 720));
            EXPECT_EQ(holdersOf(tiles, tile), holdersOf(areas, tile) > 0 ? 1 : 0) << "tile " << x << "," << y;
        }
    for (const IntRect& t : tiles)
        EXPECT_TRUE(
            t.x0 % 32 == 0 && t.y0 % 32 == 0 && (t.x1 % 32 == 0 || t.x1 == 1280) && (t.y1 % 32 == 0 || t.y1 == 720))
            << "whole tiles";
    EXPECT_TRUE(std::find(tiles.begin(), tiles.end(), IntRect(672, 32, 928, 224)) != tiles.end())
        << "rows of the same span are one area";
}

TEST(LightChanges, AreasGrowToWholeTilesWithinTheScreen)
{
    std::vector<IntRect> areas {{5, 5, 6, 6}, {1270, 700, 1300, 800}, {40, 33, 64, 64}, {-20, -20, -1, -1}};
    snapToTiles(areas, 32, 1280, 720);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0], IntRect(0, 0, 32, 32));
    EXPECT_EQ(areas[1], IntRect(1248, 672, 1280, 720));
    EXPECT_EQ(areas[2], IntRect(32, 32, 64, 64));
}

// Every pixel of a width x height screen: in how many of `areas` it lies.
std::vector<int> coverCounts(const std::vector<IntRect>& areas, int width, int height)
{
    std::vector<int> counts(size_t(width) * size_t(height), 0);
    for (const IntRect& a : areas)
        for (int y = std::max(a.y0, 0); y < std::min(a.y1, height); ++y)
            for (int x = std::max(a.x0, 0); x < std::min(a.x1, width); ++x)
                ++counts[size_t(y) * size_t(width) + size_t(x)];
    return counts;
}

TEST(LightChanges, UncoveredPartsAddEveryPixelOnceAndNoneTwice)
{
    constexpr int kWidth = 100, kHeight = 60;
    struct Case
    {
        const char* what;
        std::vector<IntRect> held, rects;
    };
    const Case cases[] = {
        {"a band across a held run", {IntRect(32, 0, 64, 32)}, {IntRect(0, 30, 100, 34)}},
        {"a band within a held tile", {IntRect(0, 0, 32, 32)}, {IntRect(4, 10, 20, 11)}},
        {"bands overlapping each other", {}, {IntRect(0, 5, 80, 7), IntRect(10, 6, 90, 8), IntRect(20, 0, 30, 60)}},
        {"a rect round a held one", {IntRect(40, 20, 50, 30)}, {IntRect(30, 10, 60, 40)}},
        {"past the screen's edges", {IntRect(0, 32, 32, 60)}, {IntRect(-10, 58, 120, 70), IntRect(90, -5, 130, 3)}},
    };
    for (const Case& c : cases) {
        std::vector<IntRect> areas = c.held;
        addUncovered(c.rects, kWidth, kHeight, areas);
        std::vector<IntRect> all = c.held;
        all.insert(all.end(), c.rects.begin(), c.rects.end());
        const std::vector<int> wanted = coverCounts(all, kWidth, kHeight), got = coverCounts(areas, kWidth, kHeight);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], std::min(wanted[i], 1))
                << c.what << " at " << i % size_t(kWidth) << "," << i / size_t(kWidth);
        EXPECT_TRUE(std::equal(c.held.begin(), c.held.end(), areas.begin())) << c.what << ": the held areas kept";
    }
}

// Two renderers on their own contexts get the same submissions every frame: one lights the whole
// image every frame, the other keeps the lit image and lights it again only where it can differ.
// Both pictures must stay byte for byte the same through lights moving, coming, going and
// flickering, an arc turning, a sprite moving, the ambient and the view changing. The keeping side
// lights onto a back buffer of the picture's size, or (the parameter) stretches its picture onto a
// window of another size.
class KeptLitImage : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        FrameSavings keeping;
        FrameSavings plain = keeping;
        plain.relightChangesOnly = false;
        whole.make(plain);
        if (GetParam())
            parts.make(keeping, 1000, 700);
        else
            parts.make(keeping);
        ASSERT_TRUE(sheet.loadTpk(SpriteDrawScene::dataFolder() + "/images/dean.tpk"));
        f = sheet.getFrame(NameHash("probe_small.png").value);
    }

    struct Scene
    {
        float lampX = 200, spriteX = 300, cameraX = 320, ambient = 0.3f;
        int32_t torchRadius = 60, torchRed = 255, arcStart = 0;
        uint32_t bigTint = 0xFFFFFFFF;
        bool extra = false, arcOn = true;
        // An added copy of the small sprite beside it: emitted light alone.
        bool glow = false;
        // Point lights on screen, else only the ambient and the arc (the passes without tiles).
        bool points = true;
    };

    void submit(HeadlessSide& side, const Scene& s)
    {
        GLRenderer& r = *side.renderer;
        BasicCamera* camera = r.getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(s.cameraX, 180);
        camera->apply();
        r.setAmbientColour(s.ambient, s.ambient, s.ambient + 0.1f);
        SpriteRender* sprites = r.getSpriteRender();
        SpriteFrame wide = f;
        wide.width = 1280;
        wide.height = 720;
        sprites->addComplexBG(0, 0, 0, side.dean, &wide, 0xFFFFFFFF);
        // More than half the screen: when it changes the G-buffer is drawn whole in one pass.
        SpriteFrame big = f;
        big.width = 1000;
        big.height = 560;
        sprites->addComplex(0, 40, 0, side.dean, &big, s.bigTint);
        sprites->addComplex(s.spriteX, 200, 0, side.dean, &f, 0xFFFFFFFF);
        if (s.glow) {
            sprites->setBlendMode(kBlendAdditive);
            sprites->addComplex(s.spriteX + 40, 200, 0, side.dean, &f, 0xFFFFFFFF);
            sprites->setBlendMode(0);
        }
        const float left = s.cameraX - 320;
        if (s.points) {
            r.addLight(RenderLight {left + s.lampX, 100, 40, 255, 230, 180, 90});
            r.addLight(RenderLight {left + 500, 250, 30, s.torchRed, 120, 40, s.torchRadius});
            if (s.extra)
                r.addLight(RenderLight {left + 420, 60, 50, 80, 160, 255, 70});
            r.addLight(RenderLight {left + 100, 300, 40, 60, 255, 60, 40});
        }
        if (s.arcOn) {
            RenderLight beam {left + 560, 60, 40, 255, 255, 200, 150};
            beam.kind = RenderLight::kArc;
            beam.startAngle = int16_t(s.arcStart);
            beam.endAngle = int16_t(s.arcStart + 60);
            r.addLight(beam);
        }
    }

    // Draws one frame on both sides and compares the pictures; answers the pixels the keeping side
    // lit again (the whole image when it did not keep it).
    int64_t frame(const Scene& s, const std::string& what)
    {
        for (HeadlessSide* side : {&whole, &parts}) {
            submit(*side, s);
            side->renderer->renderFrame();
        }
        const GLFrameRunner& runner = parts.renderer->frameRunner();
        int64_t relit = 0;
        for (const IntRect& a : runner.relitAreas())
            relit += int64_t(a.width()) * a.height();
        const PictureDifference d(whole.picture(), parts.picture(), 1280);
        EXPECT_EQ(d.bytes, 0u) << what << ": within " << d.where.x0 << "," << d.where.y0 << " - " << d.where.x1 << ","
                               << d.where.y1 << " (" << runner.relitAreas().size() << " areas lit again)";
        EXPECT_TRUE(runner.litImageKept()) << what;
        EXPECT_EQ(runner.imageOnBackBuffer(), !GetParam()) << what;
        return relit;
    }

    HeadlessSide whole, parts;
    SpriteSheet sheet;
    SpriteFrame f;
};

TEST_P(KeptLitImage, LightingOnlyWhereThePictureCanDifferGivesTheWholeImagesPicture)
{
    constexpr int64_t kScreen = 1280 * 720;
    Scene s;
    EXPECT_EQ(frame(s, "first frame"), kScreen);
    // The textures the first frame made redraw the whole G-buffer once more.
    frame(s, "textures made");
    EXPECT_EQ(frame(s, "nothing changed"), 0);
    s.lampX = 240;
    EXPECT_LT(frame(s, "a lamp moved"), kScreen / 5) << "only around the lamp, where it was and where it is";
    s.torchRadius = 48;
    s.torchRed = 200;
    EXPECT_LT(frame(s, "the torch flickered"), kScreen / 5);
    s.extra = true;
    frame(s, "a light came");
    s.extra = false;
    frame(s, "the light went");
    s.arcStart = 40;
    frame(s, "the arc turned");
    s.arcOn = false;
    frame(s, "the arc went");
    s.spriteX = 330;
    EXPECT_LT(frame(s, "a sprite moved"), kScreen / 5);
    s.bigTint = 0xFFC0E0FF;
    const int64_t big = frame(s, "more than half the G-buffer changed");
    EXPECT_TRUE(dynamic_cast<GLSpriteRender&>(*parts.renderer->getSpriteRender()).areasToDraw().empty())
        << "the G-buffer drawn whole";
    EXPECT_LT(big, kScreen) << "lit again only where it changed, though the G-buffer was drawn whole";
    s.ambient = 0.35f;
    EXPECT_EQ(frame(s, "the ambient changed"), kScreen);
    s.cameraX = 331;
    EXPECT_EQ(frame(s, "the view moved"), kScreen);
    s.arcOn = true;
    s.points = false;
    frame(s, "the point lights went, the arc came back");
    s.arcStart = 90;
    s.spriteX = 200;
    frame(s, "without the tiled pass: the arc turned, a sprite moved");
    frame(s, "nothing changed again");
    // A change that draws the same bytes into the G-buffer is not lit again; one that adds only
    // emitted light is.
    s.points = true;
    s.spriteX = 480.5f;
    frame(s, "the point lights came back, a sprite moved");
    frame(s, "nothing changed");
    s.spriteX = 480.51f;
    EXPECT_EQ(frame(s, "a sprite moved by less than reaches a pixel"), 0);
    s.glow = true;
    EXPECT_GT(frame(s, "emitted light came"), 0);
}

// Three renderers given the same submissions: one lights the whole image every frame, one keeps it
// and cuts what it lights again finer, one keeps it with that cut (a saving) off; and the test
// images' small probe frame to draw with.
class ExactRelight : public ::testing::Test
{
protected:
    void make(bool FrameSavings::*finerCut)
    {
        FrameSavings plain, tiles;
        plain.relightChangesOnly = false;
        tiles.*finerCut = false;
        whole.make(plain);
        cut.make(FrameSavings {});
        byTiles.make(tiles);
        ASSERT_TRUE(sheet.loadTpk(SpriteDrawScene::dataFolder() + "/images/dean.tpk"));
        f = sheet.getFrame(NameHash("probe_small.png").value);
    }

    HeadlessSide whole, cut, byTiles;
    SpriteSheet sheet;
    SpriteFrame f;
};

// The pixels lit again by a renderer that cuts the lighting finer and by one that lights whole
// tiles, summed over frames.
struct RelitPixels
{
    int64_t cut = 0, tiles = 0;
};

// After a frame on all three: the cutting side's picture is the whole relight's, byte for byte, its
// areas do not overlap, and (when `counted`) both sides' relit pixels are added to `pixels`.
void compareRelit(const HeadlessSide& whole, const HeadlessSide& cut, const HeadlessSide& byTiles,
    const std::string& what, bool counted, RelitPixels& pixels)
{
    const PictureDifference d(whole.picture(), cut.picture(), 1280);
    EXPECT_EQ(d.bytes, 0u) << what << ": within " << d.where.x0 << "," << d.where.y0 << " - " << d.where.x1 << ","
                           << d.where.y1;
    const std::vector<IntRect>& relit = cut.renderer->frameRunner().relitAreas();
    const std::vector<int> counts = coverCounts(relit, 1280, 720);
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 1) << what << ": areas overlap";
    if (!counted)
        return;
    for (const IntRect& a : relit)
        pixels.cut += int64_t(a.width()) * a.height();
    for (const IntRect& a : byTiles.renderer->frameRunner().relitAreas())
        pixels.tiles += int64_t(a.width()) * a.height();
}

// A kept lit image relit where thin bands of the G-buffer change: lit exactly there (the tiled
// pass's quads cut to the bands) it must stay byte for byte the picture lit whole every frame, and
// light fewer pixels than relighting every tile the bands touch.
TEST_F(ExactRelight, ThinBandsRelitPixelForPixelGiveTheWholeImagesPicture)
{
    make(&FrameSavings::relightExactChanges);
    ASSERT_FALSE(HasFatalFailure());

    // A band of the screen whose tint turns every frame; lights over the band's middle (their
    // places are halved): a lamp that may move, a crowd of five (an added quad on their tiles) and
    // an arc.
    struct Case
    {
        const char* what;
        float x, y, width, height;
        // The share of the pixels relighting whole tiles lights that may be lit.
        double most;
        float lampStep = 0;
    };
    const Case cases[] = {
        {"one row", 40, 100, 500, 1, 0.2},
        {"across a tile's edge", 0, 30, 1280, 2, 0.3},
        {"a band and a moving lamp over it", 100, 150, 400, 1, 0.9, 7},
        {"at the screen's bottom and left edges", -20, 719, 300, 1, 0.3},
        {"at the screen's right edge, across a tile's edge", 1180, 62, 140, 3, 0.3},
    };
    for (const Case& c : cases) {
        RelitPixels pixels;
        for (int frame = 0; frame < 8; ++frame) {
            const float lampX = c.x + c.width / 2 + c.lampStep * float(frame);
            for (HeadlessSide* side : {&whole, &cut, &byTiles}) {
                GLRenderer& r = *side->renderer;
                BasicCamera* camera = r.getCamera();
                camera->setZoom(1, 2);
                camera->setCentre(320, 180);
                camera->apply();
                r.setAmbientColour(0.3f, 0.3f, 0.35f);
                SpriteRender* sprites = r.getSpriteRender();
                SpriteFrame backdrop = f;
                backdrop.width = 1280;
                backdrop.height = 720;
                sprites->addComplexBG(0, 0, 0, side->dean, &backdrop, 0xFFFFFFFF);
                SpriteFrame band = f;
                band.width = int(c.width);
                band.height = int(c.height);
                sprites->addComplex(c.x, c.y, 0, side->dean, &band, frame % 2 == 0 ? 0xFFFFFFFF : 0xFFB0D0FF);
                r.addLight(RenderLight {lampX / 2, c.y / 2, 40, 255, 230, 180, 90});
                for (int k = 0; k < 5; ++k)
                    r.addLight(
                        RenderLight {(c.x + c.width / 4) / 2 + float(k), c.y / 2, 30, 60, int32_t(40 * k), 200, 50});
                RenderLight beam {(c.x + 3 * c.width / 4) / 2, c.y / 2 - 10, 40, 255, 255, 200, 150};
                beam.kind = RenderLight::kArc;
                beam.startAngle = 30;
                beam.endAngle = 150;
                r.addLight(beam);
                r.renderFrame();
            }
            // Past the first frames of a case (the band moved there), only the band's rows change.
            compareRelit(whole, cut, byTiles, c.what + (", frame " + std::to_string(frame)), frame >= 3, pixels);
        }
        EXPECT_EQ(PictureDifference(whole.picture(), byTiles.picture(), 1280).bytes, 0u) << c.what;
        EXPECT_GT(pixels.cut, 0) << c.what;
        EXPECT_LT(double(pixels.cut), c.most * double(pixels.tiles)) << c.what;
    }
}

// A lamp that moves by (dx, dy) a frame, flickers or blinks, among still lights near it (screen
// pixels, halved for the view), over a still backdrop, with a still lamp near the bottom-left corner.
struct LampCase
{
    const char* what;
    float x, y, dx, dy;
    int32_t radius;
    // Still lights (x, y, radius) beside the lamp.
    std::vector<std::array<float, 3>> others;
    // The share of the pixels relighting whole tiles lights that may be lit.
    double most;
    bool flicker = false, blink = false;
};

void drawLamps(HeadlessSide& side, const SpriteFrame& f, const LampCase& c, int frame)
{
    GLRenderer& r = *side.renderer;
    BasicCamera* camera = r.getCamera();
    camera->setZoom(1, 2);
    camera->setCentre(320, 180);
    camera->apply();
    r.setAmbientColour(0.3f, 0.3f, 0.35f);
    SpriteFrame backdrop = f;
    backdrop.width = 1280;
    backdrop.height = 720;
    r.getSpriteRender()->addComplexBG(0, 0, 0, side.dean, &backdrop, 0xFFFFFFFF);
    r.addLight(RenderLight {30, 330, 30, 255, 255, 255, 30});
    // The lamp before the still lights: its coming and going moves them in its tiles' lists.
    const float x = c.x + c.dx * float(frame), y = c.y + c.dy * float(frame);
    if (!c.blink || frame % 2 == 0)
        r.addLight(RenderLight {x / 2, y / 2, 40, c.flicker && frame % 2 != 0 ? 200 : 255, 230, 180,
            c.radius - (c.flicker ? frame % 3 : 0)});
    for (const std::array<float, 3>& o : c.others)
        r.addLight(RenderLight {o[0] / 2, o[1] / 2, 30, 90, 200, 120, int32_t(o[2])});
    r.renderFrame();
}

// Point lights that change over a still G-buffer, relit only over their squares (and whole only on
// the tiles whose program changes with their lights): byte for byte the picture lit whole every
// frame, and fewer pixels than relighting every tile their circles meet. Positions are screen
// pixels (halved for the view); one renderer of each kind serves every case.
TEST_F(ExactRelight, ChangedLightsRelitOverTheirSquaresGiveTheWholeImagesPicture)
{
    make(&FrameSavings::relightLightSquaresOnly);
    ASSERT_FALSE(HasFatalFailure());

    const LampCase cases[] = {
        {"a lamp drifting inside its tiles", 400, 300, 0.3f, 0.2f, 40, {}, 0.85},
        {"a lamp crossing tiles' edges", 600, 200, 9, 5, 30, {}, 0.9},
        {"a lamp leaving the tiles it shared with another", 300, 500, 6, 0, 26, {{290, 500, 50}}, 0.7},
        {"a lamp passing through a crowd of four", 820, 380, 5, 1, 40,
            {{840, 380, 60}, {860, 390, 60}, {880, 370, 60}, {850, 400, 60}}, 0.75},
        {"a lamp flickering in place", 1000, 120, 0, 0, 60, {{1040, 140, 40}}, 0.85, true},
        // Its tiles go from no light to one and back: lit whole.
        {"a lamp coming and going at the screen's corner", 1270, 712, 0.5f, 0.5f, 50, {}, 1.05, false, true},
    };
    // The first frames draw the G-buffer whole (textures made). The still lamp keeps the tiled pass
    // on while a case's lamp is away.
    const LampCase warmUp {"warming up", 600, 600, 0, 0, 0, {}, 1};
    for (int frame = -3; frame < 0; ++frame)
        for (HeadlessSide* side : {&whole, &cut, &byTiles})
            drawLamps(*side, f, warmUp, frame);
    for (const LampCase& c : cases) {
        RelitPixels pixels;
        for (int frame = 0; frame < 7; ++frame) {
            for (HeadlessSide* side : {&whole, &cut, &byTiles})
                drawLamps(*side, f, c, frame);
            // The first frame of a case takes the last case's lamp away.
            compareRelit(whole, cut, byTiles, c.what + (", frame " + std::to_string(frame)), frame >= 1, pixels);
        }
        EXPECT_EQ(PictureDifference(whole.picture(), byTiles.picture(), 1280).bytes, 0u) << c.what;
        EXPECT_GT(pixels.cut, 0) << c.what;
        EXPECT_LE(double(pixels.cut), c.most * double(pixels.tiles)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Window, KeptLitImage, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Stretched" : "PictureSized"; });

} // namespace
