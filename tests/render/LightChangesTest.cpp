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
    EXPECT_TRUE(dynamic_cast<GLSpriteRender&>(*parts.renderer->getSpriteRender()).keptPictures().areasToDraw().empty())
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
    // A sprite moved by less than reaches a pixel is lit again over the few tiles it lies on, not
    // more; a change that adds only emitted light is lit again too.
    s.points = true;
    s.spriteX = 480.5f;
    frame(s, "the point lights came back, a sprite moved");
    frame(s, "nothing changed");
    s.spriteX = 480.51f;
    EXPECT_LE(frame(s, "a sprite moved by less than reaches a pixel"), 4 * 32 * 32);
    s.glow = true;
    EXPECT_GT(frame(s, "emitted light came"), 0);
}

INSTANTIATE_TEST_SUITE_P(Window, KeptLitImage, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Stretched" : "PictureSized"; });

} // namespace
