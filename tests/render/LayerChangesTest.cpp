// What changed in a layer from one frame to the next (render/LayerChanges.h), and the renderer that
// draws only there: the same G-buffer and the same lit picture as drawing every frame whole.
#include "render/LayerChanges.h"

#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FrameSavings.h"
#include "render/GLRenderer.h"
#include "render/GLSpriteRender.h"
#include "render/SpriteSheet.h"
#include "support/SideBySideRenderers.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kCell = 32.0f;

SpriteFrame frameOf(float width, float height, float originX = 0, float originY = 0)
{
    SpriteFrame f;
    f.width = width;
    f.height = height;
    f.uSize = 0.25f;
    f.vSize = 0.25f;
    f.originX = originX;
    f.originY = originY;
    return f;
}

void expectBox(const ViewRect& r, float x0, float y0, float x1, float y1, const char* what)
{
    EXPECT_NEAR(r.x0, x0, 1e-3f) << what;
    EXPECT_NEAR(r.y0, y0, 1e-3f) << what;
    EXPECT_NEAR(r.x1, x1, 1e-3f) << what;
    EXPECT_NEAR(r.y1, y1, 1e-3f) << what;
}

TEST(LayerChanges, RecordBoundsHoldEachQuadAsTheSpriteProgramPlacesIt)
{
    struct Case
    {
        const char* what;
        ComplexSpriteInstanceData record;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"upright, pivot at the top-left", {10, 20, frameOf(30, 40), 0, 0, 0}, 10, 20, 40, 60},
        {"upright, pivot in the middle", {10, 20, frameOf(30, 40, -0.5f, -0.5f), 0, 0, 0}, -5, 0, 25, 40},
        {"mirrored by a negative size", {10, 20, frameOf(-30, 40), 0, 0, 0}, -20, 20, 10, 60},
        {"a quarter turn about the pivot", {100, 100, frameOf(30, 10), 0, std::numbers::pi_v<float> / 2, 0}, 90, 100,
            100, 130},
    };
    for (const Case& c : cases) {
        const ViewRect r = recordBounds(
            SpriteTechniqueId::Complex, reinterpret_cast<const uint8_t*>(&c.record), sizeof c.record, kCell);
        expectBox(r, c.x0, c.y0, c.x1, c.y1, c.what);
    }
    const TileSpriteInstanceData tile {64, 96, 0, 0, 0};
    expectBox(recordBounds(SpriteTechniqueId::Tile, reinterpret_cast<const uint8_t*>(&tile), sizeof tile, kCell), 64,
        96, 96, 128, "a tile cell");
    const TextSpriteInstanceData glyph {5, 6, {7, 8, 0, 0, 0, 0}, 0};
    expectBox(recordBounds(SpriteTechniqueId::Text, reinterpret_cast<const uint8_t*>(&glyph), sizeof glyph, kCell), 5,
        6, 12, 14, "a glyph");
    // A place that is no number may be drawn anywhere.
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        const ComplexSpriteInstanceData broken[]
            = {{bad, 0, frameOf(1, 1), 0, 0, 0}, {0, 0, frameOf(bad, 1), 0, 0, 0}, {0, 0, frameOf(1, 1), 0, bad, 0}};
        for (const auto& record : broken) {
            const ViewRect r = recordBounds(
                SpriteTechniqueId::Complex, reinterpret_cast<const uint8_t*>(&record), sizeof record, kCell);
            EXPECT_TRUE(r.x0 < -1e20f && r.y0 < -1e20f && r.x1 > 1e20f && r.y1 > 1e20f) << r.x0 << " " << r.x1;
        }
    }
}

// A scene's batch lists as the queue builds them, printed.
class LayerPrints : public ::testing::Test
{
protected:
    LayerPrint frame(const std::function<void(SpriteRenderQueue&)>& submit, uint32_t elsewhere = 0)
    {
        queue.clear();
        submit(queue);
        queue.swapBuffers();
        LayerPrint print;
        printBatches(
            queue.drawList(1), kCell, [elsewhere](uint32_t t) { return t == elsewhere; }, print);
        return print;
    }
    // The add calls place a sprite a quarter pixel short of its position.
    static void expectPlaced(const ViewRect& r, float x0, float y0, float x1, float y1, const char* what)
    {
        expectBox(r, x0 - 0.25f, y0 - 0.25f, x1 - 0.25f, y1 - 0.25f, what);
    }
    std::vector<ViewRect> changes(const LayerPrint& a, const LayerPrint& b)
    {
        std::vector<ViewRect> out;
        changedRects(a, b, kCell, out);
        return out;
    }
    // The rectangle holding every one of `rects` (x0 >= x1: none).
    static ViewRect hullOf(const std::vector<ViewRect>& rects)
    {
        ViewRect all {1e9f, 1e9f, -1e9f, -1e9f};
        for (const ViewRect& r : rects)
            all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
        return all;
    }

    void SetUp() override { camera.setCentre(640, 360); }

    BasicCamera camera;
    // The queue is abstract only in setView and draw.
    struct Queue : SpriteRenderQueue
    {
        using SpriteRenderQueue::SpriteRenderQueue;
        void setView(float, float, float, float) override { }
        void draw(int) override { }
    } queue {&camera};
    SpriteFrame big = frameOf(600, 300), small = frameOf(10, 10);
};

TEST_F(LayerPrints, OnlyTheRecordsThatChangedCountWhereTheyWereAndWhereTheyAre)
{
    const auto scene = [&](float moverX, int extras, uint32_t backdrop, float turn) {
        return [=, this](SpriteRenderQueue& q) {
            q.addComplexBG(0, 0, 0, backdrop, &big, 0xFFFFFFFF);
            q.addComplex(100, 100, 0, 2, &small, 0xFFFFFFFF);
            q.addComplex(moverX, 50, 0, 2, &small, 0xFFFFFFFF);
            q.addComplex(300, 200, turn, 2, &small, 0xFFFFFFFF);
            for (int i = 0; i < extras; ++i)
                q.addComplex(400 + 20 * float(i), 20, 0, 2, &small, 0xFFFFFFFF);
        };
    };
    const LayerPrint before = frame(scene(200, 1, 1, 0));
    EXPECT_TRUE(changes(before, frame(scene(200, 1, 1, 0))).empty()) << "the same frame again";

    auto moved = changes(before, frame(scene(230, 1, 1, 0)));
    ASSERT_EQ(moved.size(), 1u);
    expectPlaced(moved[0], 200, 50, 240, 60, "a sprite moved: where it was and where it is");
    // Gone from one place and come at another far off: the two apart, not the screen between.
    auto jumped = changes(before, frame(scene(900, 1, 1, 0)));
    ASSERT_EQ(jumped.size(), 2u);
    expectPlaced(jumped[0], 200, 50, 210, 60, "a sprite jumped: where it was");
    expectPlaced(jumped[1], 900, 50, 910, 60, "a sprite jumped: where it is");

    auto added = changes(before, frame(scene(200, 2, 1, 0)));
    ASSERT_EQ(added.size(), 1u);
    expectPlaced(added[0], 420, 20, 430, 30, "one sprite more");
    auto removed = changes(before, frame(scene(200, 0, 1, 0)));
    ASSERT_EQ(removed.size(), 1u);
    expectPlaced(removed[0], 400, 20, 410, 30, "one sprite fewer");

    auto turned = changes(before, frame(scene(200, 1, 1, 0.3f)));
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_LT(turned[0].x0, 300.0f);
    EXPECT_GT(turned[0].y1, 210.0f);

    auto retextured = changes(before, frame(scene(200, 1, 3, 0)));
    ASSERT_EQ(retextured.size(), 1u);
    expectPlaced(retextured[0], 0, 0, 600, 300, "another texture: the whole batch");

    // Text, and a texture written outside the manager, count as changed every frame.
    const auto text = [](SpriteRenderQueue& q) {
        const UvRect glyph {8, 8, 0, 0, 0.1f, 0.1f};
        q.addText(50, 60, 9, &glyph, 0xFFFFFFFF);
    };
    auto glyphs = changes(frame(text), frame(text));
    ASSERT_EQ(glyphs.size(), 1u);
    expectPlaced(glyphs[0], 50, 60, 58, 68, "text");
    EXPECT_EQ(changes(frame(scene(200, 1, 1, 0), 1), frame(scene(200, 1, 1, 0), 1)).size(), 1u);
}

TEST_F(LayerPrints, ABatchComingOrGoingCountsOnlyItself)
{
    // Batches of other textures after a batch that comes and goes (a burst of sparks) keep their
    // records and places: only the burst counts.
    const auto scene = [&](int sparks, float moverX) {
        return [=, this](SpriteRenderQueue& q) {
            q.addComplexBG(0, 0, 0, 1, &big, 0xFFFFFFFF);
            for (int i = 0; i < sparks; ++i)
                q.addComplex(50 + 10 * float(i), 500, 0, 7 + uint32_t(i), &small, 0xFFFFFFFF);
            for (uint32_t t = 2; t < 6; ++t)
                q.addComplex(100 * float(t), 100, 0, t, &small, 0xFFFFFFFF);
            q.addComplex(moverX, 400, 0, 6, &small, 0xFFFFFFFF);
        };
    };
    const LayerPrint none = frame(scene(0, 300)), two = frame(scene(2, 300));
    for (const auto& [what, a, b] : {std::tuple {"two sparks came", &none, &two}, {"two sparks went", &two, &none}}) {
        auto rects = changes(*a, *b);
        ViewRect all {1e9f, 1e9f, -1e9f, -1e9f};
        for (const ViewRect& r : rects)
            all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
        expectPlaced(all, 50, 500, 70, 510, what);
    }
    // Sparks of two textures in turns, and a batch of the first texture far off after them (motes,
    // and a water surface from the same sheet): two sparks fewer pair the sparks that went with
    // nothing, not with the far batch, which keeps its partner and counts nothing.
    const auto shared = [&](int sparks) {
        return [=, this](SpriteRenderQueue& q) {
            q.addComplexBG(0, 0, 0, 1, &big, 0xFFFFFFFF);
            for (int i = 0; i < sparks; ++i)
                q.addComplex(50 + 10 * float(i), 500, 0, 7 + uint32_t(i % 2), &small, 0xFFFFFFFF);
            q.addComplex(900, 100, 0, 7, &small, 0xFFFFFFFF);
            q.addComplex(900, 150, 0, 9, &small, 0xFFFFFFFF);
        };
    };
    auto went = changes(frame(shared(4)), frame(shared(2)));
    ASSERT_EQ(went.size(), 2u);
    expectPlaced(went[0], 70, 500, 80, 510, "the third spark");
    expectPlaced(went[1], 80, 500, 90, 510, "the fourth spark");
    // A batch that moves in the same frame still counts where it was and where it is.
    const LayerPrint moved = frame(scene(1, 330));
    auto rects = changes(none, moved);
    ASSERT_EQ(rects.size(), 2u);
    expectPlaced(rects[0], 50, 500, 60, 510, "the spark");
    expectPlaced(rects[1], 300, 400, 340, 410, "the mover after it");
    // The place of the first batch that counted, and the first batches compared alone.
    std::vector<ViewRect> out;
    EXPECT_EQ(changedRects(none, none, kCell, out), none.batches.size()) << "nothing changed";
    EXPECT_EQ(changedRects(none, moved, kCell, out), 1u) << "the spark after the backdrop";
    EXPECT_EQ(changedRects(none, frame(scene(0, 330)), kCell, out), none.batches.size() - 1) << "the last batch";
    out.clear();
    EXPECT_EQ(changedRects(none, moved, kCell, out, {}, 1), 1u) << "the backdrop alone";
    EXPECT_TRUE(out.empty());
    // Lists with nothing in common count every batch of both (the first two as one pair, each
    // where it lies: far apart, their hull would hold the screen between them).
    const LayerPrint other = frame([&](SpriteRenderQueue& q) { q.addComplex(900, 600, 0, 40, &small, 0xFFFFFFFF); });
    rects = changes(none, other);
    ASSERT_EQ(rects.size(), none.batches.size() + 1);
    expectPlaced(rects[0], 0, 0, 600, 300, "the backdrop");
    expectPlaced(rects[1], 900, 600, 910, 610, "the other sprite");
}

// Matched in order, batches that came or went and the records after one that came or went in the
// middle of a batch count from where the lists part to where they meet again (a pixel is drawn by
// the matched batches in the same order in both frames). Each case gives where the changes lie
// (their hull).
TEST_F(LayerPrints, BatchesAndRecordsMatchedInOrderCountFromWhereTheListsPart)
{
    struct Scene
    {
        // Sparks of two textures in turns (a batch each) before a row of twelve sprites of one
        // texture; the row's record `gone` left out.
        int sparks = 0, gone = -1;
    };
    const auto scene = [&](Scene s) {
        return [=, this](SpriteRenderQueue& q) {
            q.addComplexBG(0, 0, 0, 1, &big, 0xFFFFFFFF);
            for (int i = 0; i < s.sparks; ++i)
                q.addComplex(50 + 10 * float(i), 500, 0, 7 + uint32_t(i % 2), &small, 0xFFFFFFFF);
            for (int k = 0; k < 12; ++k) {
                if (k != s.gone)
                    q.addComplex(100 + 40 * float(k), 100, 0, 2, &small, 0xFFFFFFFF);
            }
            q.addComplex(700, 300, 0, 3, &small, 0xFFFFFFFF);
        };
    };
    struct Case
    {
        const char* what;
        Scene before, after;
        // Where the changes lie.
        ViewRect inOrder;
    };
    const Case cases[] = {
        {"twelve sparks came before the row", {}, {.sparks = 12}, {50, 100, 710, 510}},
        {"twelve sparks went", {.sparks = 12}, {}, {50, 100, 710, 510}},
        {"a record went from the middle of the row", {}, {.gone = 4}, {260, 100, 550, 110}},
        {"a record came into the middle of the row", {.gone = 4}, {}, {260, 100, 550, 110}},
        {"a record went and sparks came", {}, {.sparks = 10, .gone = 0}, {50, 100, 710, 510}},
    };
    for (const Case& c : cases) {
        const LayerPrint a = frame(scene(c.before)), b = frame(scene(c.after));
        expectPlaced(hullOf(changes(a, b)), c.inOrder.x0, c.inOrder.y0, c.inOrder.x1, c.inOrder.y1, c.what);
    }
    EXPECT_TRUE(changes(frame(scene({.sparks = 12})), frame(scene({.sparks = 12}))).empty()) << "the same frame again";
}

// The part of a kept block's laid rectangle that no rectangle of the other frame lays: rectangles
// that hold exactly its pixels, none overlapping.
TEST(LayerChanges, TheLaidPartOutsideOtherRectanglesHoldsExactlyItsPixels)
{
    struct Case
    {
        const char* what;
        KeptRect r;
        std::vector<KeptRect> others;
    };
    const Case cases[] = {
        {"nothing else", {0, 0, 64, 32}, {}},
        {"the same pixels cut in other rectangles", {0, 0, 64, 64},
            {{0, 0, 32, 64}, {32, 0, 64, 32}, {32, 32, 64, 64}}},
        {"a hole in the middle", {0, 0, 96, 96}, {{32, 32, 64, 64}}},
        {"overlapping others over a corner and an edge", {0, 0, 64, 64},
            {{48, 48, 96, 96}, {-8, 16, 16, 40}, {0, 0, 8, 8}}},
        {"far off", {0, 0, 32, 32}, {{64, 64, 96, 96}}},
    };
    for (const Case& c : cases) {
        std::vector<KeptRect> out;
        keptRectsOutside(c.r, c.others, out);
        for (int y = -16; y < 112; ++y)
            for (int x = -16; x < 112; ++x) {
                const auto in = [&](const KeptRect& k) { return k.x0 <= x && x < k.x1 && k.y0 <= y && y < k.y1; };
                const bool wanted = in(c.r) && std::ranges::none_of(c.others, in);
                ASSERT_EQ(std::ranges::count_if(out, in), wanted ? 1 : 0) << c.what << " at " << x << "," << y;
            }
    }
}

// A record that only moved counts the bands where the texel under a pixel can differ between its
// two places: each step between unequal texel rows (or columns) and each edge, from where it was to
// where it is; anything else it may be, or a record it cannot judge, counts as before.
TEST(LayerChanges, AMovedRecordCountsOnlyTheBandsItsTexelStepsAndEdgesCrossed)
{
    // Texture 1: rows change a quarter and half way down, columns never; texture 3: rows change a
    // quarter and three tenths down; texture 2: unknown.
    const SampledSteps steps
        = [](uint32_t texture, bool, const SpriteFrame&, std::vector<float>&, std::vector<float>& rows) {
              if (texture == 2)
                  return false;
              rows.insert(rows.end(), {0.25f, texture == 1 ? 0.5f : 0.3f});
              return true;
          };
    const ComplexSpriteInstanceData was {10, 100, frameOf(30, 40), 0, 0, 0xD8FFFFFF};
    const auto movedTo = [&](float x, float y) {
        ComplexSpriteInstanceData r = was;
        r.x = x;
        r.y = y;
        return r;
    };
    const auto bytes = [](const ComplexSpriteInstanceData& r) { return reinterpret_cast<const uint8_t*>(&r); };
    const float h = 1.0f / 64.0f;
    struct Case
    {
        const char* what;
        uint32_t texture;
        ComplexSpriteInstanceData now;
        std::vector<ViewRect> bands;
    };
    const Case cases[] = {
        {"down by a part of a texel row", 1, movedTo(10, 101),
            {{10, 100 - h, 40, 101 + h}, {10, 110 - h, 40, 111 + h}, {10, 120 - h, 40, 121 + h},
                {10, 140 - h, 40, 141 + h}, {10 - h, 100, 10 + h, 141}, {40 - h, 100, 40 + h, 141}}},
        // Further than two steps lie apart: their bands as one.
        {"down past the next step", 3, movedTo(10, 103),
            {{10, 100 - h, 40, 103 + h}, {10, 110 - h, 40, 115 + h}, {10, 140 - h, 40, 143 + h},
                {10 - h, 100, 10 + h, 143}, {40 - h, 100, 40 + h, 143}}},
        {"sideways: the rows stay, the edges pass", 1, movedTo(13, 100),
            {{10, 100 - h, 43, 100 + h}, {10, 110 - h, 43, 110 + h}, {10, 120 - h, 43, 120 + h},
                {10, 140 - h, 43, 140 + h}, {10 - h, 100, 13 + h, 140}, {40 - h, 100, 43 + h, 140}}},
    };
    for (const Case& c : cases) {
        std::vector<ViewRect> out;
        ASSERT_TRUE(movedRecordChanges(
            SpriteTechniqueId::Complex, c.texture, false, bytes(was), bytes(c.now), sizeof was, steps, out))
            << c.what;
        ASSERT_EQ(out.size(), c.bands.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i)
            expectBox(out[i], c.bands[i].x0, c.bands[i].y0, c.bands[i].x1, c.bands[i].y1, c.what);
    }

    // What it cannot judge: every other change, and a record it does not know the texels of.
    struct Refused
    {
        const char* what;
        SpriteTechniqueId technique;
        uint32_t texture;
        ComplexSpriteInstanceData now;
    };
    ComplexSpriteInstanceData recoloured = movedTo(10, 101), turned = recoloured, mirrored = recoloured,
                              reframed = recoloured;
    recoloured.colour = 0xD8FFFFFE;
    turned.rotation = 0.25f;
    mirrored.frame.flipY();
    reframed.frame.v += 1.0f / 1024.0f;
    const Refused refused[] = {
        {"another colour", SpriteTechniqueId::Complex, 1, recoloured},
        {"turned", SpriteTechniqueId::Complex, 1, turned},
        {"mirrored", SpriteTechniqueId::Complex, 1, mirrored},
        {"another frame", SpriteTechniqueId::Complex, 1, reframed},
        {"texels not known", SpriteTechniqueId::Complex, 2, movedTo(10, 101)},
        {"with an overlay", SpriteTechniqueId::ComplexOvr, 1, movedTo(10, 101)},
        {"off its own rectangle", SpriteTechniqueId::Complex, 1, movedTo(10, 150)},
        {"so far that the bands cover half the two places", SpriteTechniqueId::Complex, 1, movedTo(10, 112)},
    };
    for (const Refused& r : refused) {
        std::vector<ViewRect> out;
        EXPECT_FALSE(
            movedRecordChanges(r.technique, r.texture, false, bytes(was), bytes(r.now), sizeof was, steps, out))
            << r.what;
        EXPECT_TRUE(out.empty()) << r.what;
    }
    const SampledSteps everyRow
        = [](uint32_t, bool, const SpriteFrame&, std::vector<float>&, std::vector<float>& rows) {
              for (size_t i = 1; i <= kMaxMovedSteps + 1; ++i)
                  rows.push_back(float(i) / float(kMaxMovedSteps + 2));
              return true;
          };
    std::vector<ViewRect> out;
    EXPECT_FALSE(movedRecordChanges(
        SpriteTechniqueId::Complex, 1, false, bytes(was), bytes(movedTo(10, 101)), sizeof was, everyRow, out))
        << "too many steps";
}

TEST(LayerChanges, JoinedAreasNeverOverlapHoldEveryPixelAndStayFew)
{
    // Few areas have every pair weighed; past 128 they are gathered into cells first.
    struct Case
    {
        uint32_t seed;
        int rounds;
        int fewest, most; // areas a round
        int width, height; // the largest area
        size_t maxCount;
    };
    const Case cases[] = {
        {84, 200, 0, 20, 200, 100, 6},
        {85, 4, 100, 128, 24, 24, 6},
        {86, 10, 129, 400, 24, 24, 6},
        {87, 10, 129, 400, 200, 100, 64},
        {88, 3, 2048, 2048, 16, 16, 16},
    };
    for (const Case& c : cases) {
        std::mt19937 random(c.seed);
        for (int round = 0; round < c.rounds; ++round) {
            const std::string where = "seed " + std::to_string(c.seed) + ", round " + std::to_string(round);
            std::vector<IntRect> areas;
            const int count = c.fewest + int(random() % uint32_t(c.most - c.fewest + 1));
            for (int i = 0; i < count; ++i) {
                const int x = int(random() % 1200), y = int(random() % 700);
                areas.emplace_back(x, y, x + int(random() % uint32_t(c.width)), y + int(random() % uint32_t(c.height)));
            }
            const std::vector<IntRect> given = areas;
            joinAreas(areas, c.maxCount);
            EXPECT_LE(areas.size(), c.maxCount) << where;
            for (size_t a = 0; a < areas.size(); ++a) {
                EXPECT_TRUE(areas[a].hasArea()) << where;
                for (size_t b = a + 1; b < areas.size(); ++b)
                    EXPECT_FALSE(areas[a].overlaps(areas[b])) << where;
            }
            for (const IntRect& g : given) {
                if (!g.hasArea())
                    continue;
                bool held = false;
                for (const IntRect& a : areas)
                    held |= a.x0 <= g.x0 && a.y0 <= g.y0 && g.x1 <= a.x1 && g.y1 <= a.y1;
                EXPECT_TRUE(held) << where;
            }
        }
    }
    // Two far apart stay two; two that touch edge to edge become one.
    std::vector<IntRect> apart {{0, 0, 10, 10}, {500, 500, 510, 510}};
    joinAreas(apart, 6);
    EXPECT_EQ(apart.size(), 2u);
    std::vector<IntRect> touching {{0, 0, 10, 10}, {10, 0, 20, 10}};
    joinAreas(touching, 6);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], IntRect(0, 0, 20, 10));
}

// Two renderers on their own contexts get the same submissions every frame: one draws the
// G-buffer whole, the other only where the sprites changed. Both G-buffers and both lit pictures
// must stay byte for byte the same through moves, turns, sprites coming and going, a tile moving
// within a kept block, a texture swapped, an additive sprite fading and the view moving.
class KeptGBuffer : public ::testing::Test
{
protected:
    struct Side : HeadlessSide
    {
        uint32_t tiles = 0;
    };

    void SetUp() override
    {
        for (Side* side : {&whole, &parts}) {
            // Cutting a record where a later opaque sprite starts moves its texture coordinates by
            // rounding, so a row at the cut may take the neighbouring texel; whole frames with a
            // cut that moves differ by that too. Off on both sides: the pictures must be equal.
            FrameSavings savings;
            savings.trimHidden = false;
            if (side == &whole)
                savings.redrawChangesOnly = false;
            side->make(savings);
            side->tiles = side->renderer->getTextureManager()->registerTexture("tiles.png", "", "").value;
        }
        ASSERT_TRUE(sheet.loadTpk(SpriteDrawScene::dataFolder() + "/images/dean.tpk"));
        f = sheet.getFrame(NameHash("probe_small.png").value);
    }

    struct Scene
    {
        float moverX = 200, turn = 0, cameraX = 320;
        int extras = 2, glow = 255;
        bool swapTexture = false;
        // A kept block (192 x 128 at 384, 160, laid whole): a row of four sprites, the third of
        // which changes its colour, and one that slides.
        int32_t blockSpriteX = 0;
        uint32_t blockColour = 0xFFFFFFFF;
        bool blockChanging = false;
    };
    static constexpr IntRect kBlockPixels {384, 160, 576, 288};

    void submit(Side& side, const Scene& s)
    {
        BasicCamera* camera = side.renderer->getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(s.cameraX, 180);
        camera->apply();
        SpriteRender* r = side.renderer->getSpriteRender();
        SpriteFrame wide = f;
        wide.width = 1280;
        wide.height = 720;
        r->addComplexBG(0, 0, 0, s.swapTexture ? side.tiles : side.dean, &wide, 0xFFFFFFFF);
        r->addComplex(100, 100, 0, side.dean, &f, 0xFFFFFFFF);
        r->addComplex(s.moverX, 60, 0, side.dean, &f, 0xFF80C0FF);
        r->addComplex(300, 200, s.turn, side.dean, &f, 0xFFFFFFFF);
        for (int i = 0; i < s.extras; ++i)
            r->addComplexAlpha(420 + 40 * float(i), 30, 0, side.dean, &f, 0x80);
        r->setBlendMode(kBlendAdditive);
        r->addComplexAlpha(150, 250, 0, side.dean, &f, s.glow);
        r->setBlendMode(0);
        r->addComplex(500, 280, 0, side.tiles, &f, 0xFFFFFFFF);
        const uint32_t inputs[] = {uint32_t(s.blockSpriteX), s.blockColour};
        keptBlock(*r, 7, inputs, kBlockPixels, s.blockChanging, [&] {
            for (int i = 0; i < 4; ++i)
                r->addComplex(384 + 40 * float(i), 180, 0, side.dean, &f, i == 2 ? s.blockColour : 0xFFFFFFFF);
            r->addComplex(384 + float(s.blockSpriteX), 230, 0, side.dean, &f, 0xFFFFFFFF);
        });
    }

    // A kept block of `key` drawn from `inputs` over `place` (view pixels), laid whole or over
    // `covered`; `sprites` submits what it holds.
    static void keptBlock(SpriteRender& r, uint64_t key, std::span<const uint32_t> inputs, const IntRect& place,
        bool changing, const std::function<void()>& sprites, std::span<const KeptRect> covered = {})
    {
        KeptBlock block;
        block.key = key;
        block.inputs = std::span(reinterpret_cast<const uint8_t*>(inputs.data()), inputs.size_bytes());
        block.x = place.x0;
        block.y = place.y0;
        block.width = place.width();
        block.height = place.height();
        block.changing = changing;
        if (r.beginKeptBlock(block)) {
            sprites();
            const KeptRect whole[] = {{0, 0, place.width(), place.height()}};
            r.endKeptBlock(covered.empty() ? std::span<const KeptRect>(whole) : covered);
        }
    }

    // The view of the play at twice its size, centred on 320, 180, and a backdrop over all of it:
    // the sprite render to submit the rest to.
    SpriteRender* overBackdrop(Side& side) const
    {
        BasicCamera* camera = side.renderer->getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(320, 180);
        camera->apply();
        SpriteRender* r = side.renderer->getSpriteRender();
        SpriteFrame wide = f;
        wide.width = 1280;
        wide.height = 720;
        r->addComplexBG(0, 0, 0, side.dean, &wide, 0xFFFFFFFF);
        return r;
    }

    // Draws one frame on both sides and compares; answers the areas the saving side drew.
    std::vector<IntRect> frame(const Scene& s, const std::string& what)
    {
        return frameOf([&](Side& side) { submit(side, s); }, what);
    }
    std::vector<IntRect> frameOf(const std::function<void(Side&)>& submitTo, const std::string& what)
    {
        for (Side* side : {&whole, &parts}) {
            submitTo(*side);
            side->renderer->renderFrame();
        }
        auto* sprites = dynamic_cast<GLSpriteRender*>(parts.renderer->getSpriteRender());
        const std::vector<IntRect> areas = sprites ? sprites->keptPictures().areasToDraw() : std::vector<IntRect> {};
        for (int target = 0; target < 3; ++target) {
            EXPECT_TRUE(whole.display->makeCurrent());
            const auto a = whole.renderer->frameRunner().gBuffer().readRgbaTopDown(target);
            EXPECT_TRUE(parts.display->makeCurrent());
            const auto b = parts.renderer->frameRunner().gBuffer().readRgbaTopDown(target);
            const PictureDifference d(a, b, 1280);
            EXPECT_EQ(d.bytes, 0u) << what << ": target " << target << ", within " << d.where.x0 << "," << d.where.y0
                                   << " - " << d.where.x1 << "," << d.where.y1 << " (" << areas.size()
                                   << " areas drawn)";
        }
        EXPECT_EQ(whole.backBuffer(), parts.backBuffer()) << what << ": the lit picture";
        return areas;
    }

    Side whole, parts;
    SpriteSheet sheet;
    SpriteFrame f;
};

TEST_F(KeptGBuffer, DrawingOnlyWhatChangedGivesTheWholeFramesPicture)
{
    Scene s;
    frame(s, "first frame");
    frame(s, "nothing changed");
    const auto areaOf = [](const std::vector<IntRect>& areas) {
        int64_t sum = 0;
        for (const IntRect& a : areas)
            sum += int64_t(a.width()) * a.height();
        return sum;
    };
    s.moverX = 226;
    const auto moved = frame(s, "a sprite moved");
    ASSERT_FALSE(moved.empty());
    EXPECT_LT(areaOf(moved), 1280 * 720 / 10) << "only around the sprite";
    s.turn = 0.7f;
    frame(s, "a sprite turned");
    s.extras = 4;
    frame(s, "sprites added");
    s.extras = 1;
    frame(s, "sprites gone");
    // A kept block drawn afresh counts only where its sprites changed, and its picture (drawn at
    // twice the view's scale) is drawn again there alone.
    auto& sprites = dynamic_cast<GLSpriteRender&>(*parts.renderer->getSpriteRender());
    const int64_t blockPicture = int64_t(kBlockPixels.width()) * kBlockPixels.height() * 4;
    s.blockColour = 0xFF4080FF;
    const auto changed = frame(s, "a sprite of a kept block changed");
    ASSERT_FALSE(changed.empty());
    EXPECT_LT(areaOf(changed), 1280 * 720 / 50) << "around the sprite, not the whole block";
    ASSERT_FALSE(sprites.keptPictures().pictureAreasDrawn().empty());
    EXPECT_LT(areaOf(sprites.keptPictures().pictureAreasDrawn()), blockPicture / 8)
        << "around the sprite, not the whole picture";
    s.blockSpriteX = 40;
    frame(s, "a sprite slid within a kept block");
    s.blockChanging = true;
    s.moverX = 240;
    const auto afresh = frame(s, "a kept block drawn afresh from the same sprites");
    ASSERT_FALSE(afresh.empty());
    for (const IntRect& area : afresh)
        EXPECT_FALSE(area.overlaps(kBlockPixels)) << area.x0 << "," << area.y0;
    s.blockChanging = false;
    s.blockSpriteX = 170;
    frame(s, "a sprite slid over the block's edge");
    EXPECT_EQ(sprites.keptPictures().pictureAreasDrawn().size(), 2u) << "where it was and where it is, apart";
    s.glow = 60;
    frame(s, "the additive sprite fades");
    s.swapTexture = true;
    frame(s, "the backdrop's texture swapped");
    s.cameraX = 331;
    EXPECT_TRUE(frame(s, "the view moved").empty()) << "everything moved: the whole target in one pass";
    s.moverX = 20;
    s.turn = 0;
    frame(s, "after the view moved");
}

// Batches coming and going anywhere in the list (more at once than a short look ahead reaches),
// records coming and going in the middle of a batch and of a kept block's sprites, and a kept
// block whose laid rectangles change: drawn in parts, the G-buffer and the lit picture stay those
// of the frame drawn whole, and of the kept block only the pixels laid in one frame and not the
// other and its sprites that changed are drawn again.
TEST_F(KeptGBuffer, WhatCameOrWentIsDrawnInPartsAndTheFrameStaysWhole)
{
    struct Scene
    {
        int sparks = 0, gone = -1, came = -1, blockGone = -1;
        // The block's laid rectangles: 0 its cells as two rows, 1 the same cells as two columns,
        // 2 its bottom left cells gone.
        int cells = 0;
    };
    // A kept block of 192 x 128 at 384, 160 (view pixels).
    const KeptRect shapes[3][2] = {
        {{0, 0, 192, 64}, {0, 64, 96, 128}}, {{0, 0, 96, 128}, {96, 0, 192, 64}}, {{0, 0, 192, 64}, {96, 0, 192, 64}}};
    const auto scene = [&](Scene s) {
        return [=, this](Side& side) {
            SpriteRender* r = overBackdrop(side);
            // Sparks of two textures in turns, a batch each.
            for (int i = 0; i < s.sparks; ++i)
                r->addComplex(20 + 24 * float(i), 300, 0, i % 2 != 0 ? side.tiles : side.dean, &f, 0xFFFFFFFF);
            // A row of sprites of one texture, one batch, one of them left out and one more at times.
            for (int k = 0; k < 10; ++k) {
                if (k != s.gone)
                    r->addComplex(20 + 34 * float(k), 40, 0, side.dean, &f, 0xFF80C0FF);
                if (k == s.came)
                    r->addComplex(37 + 34 * float(k), 50, 0, side.dean, &f, 0xFFFFFFFF);
            }
            r->addComplex(500, 300, 0, side.tiles, &f, 0xFFFFFFFF);
            const uint32_t inputs[] = {uint32_t(s.blockGone + 1), uint32_t(s.cells)};
            const auto cells = std::span<const KeptRect>(shapes[s.cells]).first(s.cells == 2 ? 1 : 2);
            keptBlock(
                *r, 7, inputs, kBlockPixels, false,
                [&] {
                    for (int k = 0; k < 5; ++k)
                        if (k != s.blockGone)
                            r->addComplex(384 + 36 * float(k), 170 + 20 * float(k % 3), 0, side.dean, &f, 0xFFFFFFFF);
                },
                cells);
        };
    };
    const IntRect block(kBlockPixels.x0 * 2, kBlockPixels.y0 * 2, kBlockPixels.x1 * 2, kBlockPixels.y1 * 2);
    const auto pixelsIn = [](const std::vector<IntRect>& areas, const IntRect& within) {
        int64_t sum = 0;
        for (IntRect a : areas) {
            a.clipTo(within);
            sum += a.hasArea() ? int64_t(a.width()) * a.height() : 0;
        }
        return sum;
    };
    frameOf(scene({}), "first frame");
    frameOf(scene({}), "nothing changed");
    struct Step
    {
        const char* what;
        Scene scene;
        // Pixels of the block drawn again, at most.
        int64_t blockPixels;
    };
    const int64_t sprite = 70 * 70;
    const Step steps[] = {
        {"twelve sparks came before the row", {.sparks = 12}, 0},
        {"a sprite went from the middle of the row", {.sparks = 12, .gone = 4}, 0},
        {"the sparks went", {.gone = 4}, 0},
        {"the sprite came back", {}, 0},
        {"a sprite went from the row and another came further on", {.gone = 2, .came = 7}, 0},
        {"the row as it was", {}, 0},
        {"a sprite went from the middle of the block, its cells cut otherwise", {.blockGone = 1, .cells = 1}, sprite},
        {"the block's bottom left cells went", {.blockGone = 1, .cells = 2}, 192 * 128 + sprite},
        {"they came back with the sprite", {.cells = 0}, 192 * 128 + sprite},
        {"sparks and the row's first sprite", {.sparks = 9, .gone = 0}, 0},
    };
    for (const Step& step : steps) {
        const auto areas = frameOf(scene(step.scene), step.what);
        ASSERT_FALSE(areas.empty()) << step.what << ": drawn in parts";
        EXPECT_LE(pixelsIn(areas, block), step.blockPixels) << step.what;
    }
}

// A swarm of small sprites that all move gives more changed rectangles than are weighed pair by
// pair; gathered into cells and joined, they are drawn again in parts, and the G-buffer and the
// lit picture stay those of the frame drawn whole.
TEST_F(KeptGBuffer, ASwarmOfSmallMovingSpritesGivesTheWholeFramesPicture)
{
    SpriteFrame small = f;
    small.width = 3;
    small.height = 3;
    const auto swarm = [&](int step) {
        return [&, step](Side& side) {
            SpriteRender* r = overBackdrop(side);
            for (int i = 0; i < 240; ++i) {
                const float x = 100 + 7 * float(i % 20) + float((i * 7 + step) % 3);
                const float y = 60 + 7 * float(i / 20) + float((i * 3 + step) % 2);
                r->addComplex(x, y, 0, side.dean, &small, i % 3 == 0 ? 0xFF80C0FF : 0xFFFFFFFF);
            }
        };
    };
    frameOf(swarm(0), "first frame");
    frameOf(swarm(0), "nothing changed");
    // The images' textures are made on helper threads, each a change of its own, over the first
    // frames; every frame is compared, and most of the later ones are drawn in parts.
    int inParts = 0;
    for (int step = 1; step <= 8; ++step) {
        const auto areas = frameOf(swarm(step), "step " + std::to_string(step));
        EXPECT_LE(areas.size(), KeptPictures::kMaxSceneAreas);
        inParts += areas.empty() ? 0 : 1;
    }
    EXPECT_GE(inParts, 4);
}

// A translucent body drawn from the water's texels of the game's tiles sheet (a gradient of one
// colour per texel row above, one colour throughout below) bobs by parts of a texel, by whole
// texels and sideways: drawn again only on the rows whose pixel centres its texel steps and edges
// passed (none for a hair, nor for a move along the rows), the G-buffer and the lit picture stay
// those of the frame drawn whole.
TEST_F(KeptGBuffer, ABodyThatOnlyMovedIsDrawnAgainWhereItsTexelStepsPassed)
{
    constexpr SheetSize kSheet {1024, 1024};
    const auto body = [&](float x, float y) {
        return [=, this](Side& side) {
            SpriteRender* r = overBackdrop(side);
            r->addComplex(100, 100, 0, side.dean, &f, 0xFFFFFFFF);
            // Eight pixels a texel row, as the game draws its water on a picture of twice the view.
            SpriteFrame upper = kSheet.makeFrame(576, 704, 0, 0, 32, 32),
                        deep = kSheet.makeFrame(608, 704, 0, 0, 32, 32);
            upper.width = deep.width = 1344;
            upper.height = deep.height = 256;
            r->addComplex(x, y, 0, side.tiles, &upper, 0xD8FFFFFF);
            r->addComplex(x, y + 256, 0, side.tiles, &deep, 0xD8FFFFFF);
        };
    };
    frameOf(body(-32, 560), "first frame");
    frameOf(body(-32, 560), "nothing moved");
    const auto pixelsOf = [](const std::vector<IntRect>& areas) {
        int64_t sum = 0;
        for (const IntRect& a : areas)
            sum += int64_t(a.width()) * a.height();
        return sum;
    };
    // The body's part of the target: rows 560 to 720, its sides past the target's as in the game.
    const int64_t strip = 1280 * 160;
    struct Step
    {
        const char* what;
        float x, y;
        // The most pixels drawn again (the strip's share), or none at all; the rest may draw more.
        enum Drawn
        {
            None,
            Bands,
            Strip
        } drawn;
        int64_t eighths;
    };
    const Step steps[] = {
        {"down by a hair", -32, 560.05f, Step::None, 0},
        {"down by a part of a texel", -32, 560.3f, Step::Bands, 3},
        {"down by most of a texel", -32, 566.2f, Step::Strip, 0},
        {"down by a texel", -32, 574.2f, Step::Strip, 0},
        {"down by two texels and a half", -32, 594.2f, Step::Strip, 0},
        {"up by a part of a texel", -32, 592.5f, Step::Bands, 2},
        {"sideways by a part of a pixel", -31.7f, 592.5f, Step::None, 0},
        {"back up by many texels", -31.7f, 560, Step::Strip, 0},
    };
    for (const Step& step : steps) {
        const auto areas = frameOf(body(step.x, step.y), step.what);
        if (step.drawn == Step::None) {
            EXPECT_TRUE(areas.empty()) << step.what;
            EXPECT_TRUE(parts.renderer->frameRunner().relitAreas().empty()) << step.what << ": nothing drawn again";
        } else if (step.drawn == Step::Bands) {
            ASSERT_FALSE(areas.empty()) << step.what;
            EXPECT_LE(pixelsOf(areas), strip * step.eighths / 8) << step.what << ": the rows steps passed";
        }
    }
}

} // namespace

namespace {

// The quiet bottom of the layer (its first batches, which changed little for a while) kept apart
// in a picture of its own: through frames where only the batches above it change, a bottom batch
// changes a little, the bottom changes much and the bound moves down, a kept block of the bottom is
// drawn afresh and the view moves, the G-buffer and the lit picture stay those of the whole frame.
// Cells above the bottom hide most of a bottom batch; the bottom's picture must hold what lies
// under them all the same, since it fills the G-buffer where they were once they move.
TEST_F(KeptGBuffer, TheQuietBottomKeptApartGivesTheWholeFramesPicture)
{
    constexpr int kOpaque = 36;
    struct Scene
    {
        float coverX = 400, bottomX = 500, cameraX = 640, blockSpriteX = 140;
        int glow = 200;
        bool blockChanging = false, bottomWide = false;
    } s;
    SpriteFrame wide = f;
    wide.width = 640;
    wide.height = 300;
    const auto submitTo = [&](Side& side) {
        BasicCamera* camera = side.renderer->getCamera();
        camera->setZoom(1, 1);
        camera->setCentre(s.cameraX, 360);
        camera->apply();
        SpriteRender* r = side.renderer->getSpriteRender();
        // The bottom: cells a shade short of opaque that read the depth marks, a kept block and a
        // sprite of their own (a large one at times).
        for (int i = 0; i < 3; ++i)
            r->addTileIndexed(400 + 32 * float(i), 100, kOpaque, side.tiles, 0xFEFFFFFF);
        const uint32_t inputs[] = {uint32_t(s.blockSpriteX)};
        keptBlock(*r, 9, inputs, IntRect(128, 384, 256, 448), s.blockChanging,
            [&] { r->addComplex(s.blockSpriteX, 400, 0, side.dean, &f, 0xFFFFFFFF); });
        r->addComplex(s.bottomX, 100, 0, side.dean, &f, 0xFFFFFFFF);
        if (s.bottomWide)
            r->addComplex(s.bottomX - 400, 400, 0, side.dean, &wide, 0xFFFFFFFF);
        // Above it: a large glow that changes every frame, and two opaque cells over two thirds of
        // the bottom's cells.
        r->setBlendMode(kBlendAdditive);
        r->addComplexAlpha(600, 300, 0, side.dean, &wide, s.glow);
        r->setBlendMode(0);
        for (int i = 0; i < 2; ++i)
            r->addTileIndexed(s.coverX + 32 * float(i), 100, kOpaque, side.tiles, 0xFFFFFFFF);
    };
    const auto next = [&](const std::string& what) {
        s.glow = s.glow == 200 ? 120 : 200;
        return frameOf(submitTo, what);
    };
    const KeptPictures& kept = dynamic_cast<GLSpriteRender&>(*parts.renderer->getSpriteRender()).keptPictures();
    const auto areaOf = [](const std::vector<IntRect>& areas) {
        int64_t sum = 0;
        for (const IntRect& a : areas)
            sum += int64_t(a.width()) * a.height();
        return sum;
    };
    frameOf(submitTo, "first frame");
    EXPECT_EQ(kept.quietBottom(), 0u) << "nothing known of the batches' changes yet";
    // Only the batches above the bottom change, until the bound has seen a window of frames (the
    // second frame, which makes the first frame's textures, is drawn whole).
    for (size_t i = 1; i <= QuietBottom::kWindow; ++i) {
        s.coverX = i % 2 != 0 ? 416 : 400;
        s.glow = int(100 + i);
        for (Side* side : {&whole, &parts}) {
            submitTo(*side);
            side->renderer->renderFrame();
        }
    }
    s.coverX = 408;
    next("the bottom kept apart, drawn whole");
    EXPECT_EQ(kept.quietBottom(), 3u) << "the cells, the kept block and the sprite";
    s.coverX = 400;
    EXPECT_GT(areaOf(next("only the batches above the bottom changed")), 0);
    EXPECT_EQ(kept.quietBottom(), 3u);
    EXPECT_TRUE(kept.bottomAreasToDraw().empty()) << "nothing of the bottom drawn again";
    s.blockChanging = true;
    next("a kept block of the bottom drawn afresh from the same sprites");
    s.blockChanging = false;
    s.bottomX = 510;
    next("a bottom batch changed a little");
    EXPECT_EQ(kept.quietBottom(), 3u) << "a small change below the bound does not move it";
    ASSERT_FALSE(kept.bottomAreasToDraw().empty());
    EXPECT_LT(areaOf(kept.bottomAreasToDraw()), 1280 * 720 / 50) << "around the sprite only";
    s.bottomWide = true;
    next("a large sprite came into the bottom");
    EXPECT_EQ(kept.quietBottom(), 3u) << "one large change below the bound does not move it";
    s.bottomX = 530;
    next("the bottom changed much again");
    s.bottomX = 560;
    s.coverX = 416;
    next("the bottom kept changing much: the bound moved down");
    EXPECT_EQ(kept.quietBottom(), 2u);
    s.cameraX = 651;
    next("the view moved");
    s.coverX = 400;
    next("the cells moved after the view moved");
    EXPECT_EQ(kept.quietBottom(), 2u);
    EXPECT_TRUE(kept.bottomAreasToDraw().empty());
    // The bottom's sprite stays still for a window of frames while the kept block's sprite moves a
    // little: the bound moves up again and the picture, which held the first two batches, is drawn
    // whole once.
    bool raised = false;
    for (size_t i = 0; i <= QuietBottom::kWindow && !raised; ++i) {
        s.coverX = i % 2 != 0 ? 416 : 400;
        s.blockSpriteX = i % 2 != 0 ? 146 : 140;
        next("the bottom's sprite still, the block's moving a little");
        raised = kept.quietBottom() == 3;
    }
    ASSERT_TRUE(raised) << "the bound moved up";
    EXPECT_EQ(kept.bottomAreasToDraw(), std::vector<IntRect> {IntRect(0, 0, 1280, 720)});
    s.bottomX = 520;
    next("a bottom batch changed after the bound moved up");
}

TEST(QuietBottom, TheBoundFollowsTheQuietBatchesAndMovesOnlyWhenChangesPersist)
{
    QuietBottom chooser;
    const auto feed = [&](std::initializer_list<size_t> quiet) {
        size_t bound = 0;
        for (const size_t f : quiet)
            bound = chooser.next(f);
        return bound;
    };
    EXPECT_EQ(feed({40, 38, 41, 40, 39, 40, 45}), 0u) << "less than a window seen";
    EXPECT_EQ(feed({40}), 38u) << "a window seen: below the lowest change in it";
    EXPECT_EQ(feed({12}), 38u) << "one change below the bound";
    EXPECT_EQ(feed({40, 20}), 38u) << "two changes below the bound";
    EXPECT_EQ(feed({25}), 12u) << "the third within the window: down to the lowest of them";
    EXPECT_EQ(feed({30, 30, 30, 30, 30, 30, 30}), 12u) << "higher for less than a window";
    EXPECT_EQ(feed({31}), 30u) << "higher for a whole window: up to the lowest";
    EXPECT_EQ(chooser.bottom(), 30u);
}

} // namespace

namespace {

// The batches before the first whose changes take the pixels changed past the budget (a share of
// the target and a share of all that changed), counted in cells so that overlapping rectangles
// count once.
TEST(QuietBottom, TheQuietPrefixEndsWhereTheChangesBelowItGrowPastTheBudget)
{
    constexpr int kW = 1280, kH = 720;
    constexpr int64_t kBudget = int64_t(kW) * kH / 8;
    // A band of 100 overlapping records across the width (batch 3), then a quarter of the screen.
    std::vector<IntRect> band;
    std::vector<uint32_t> bandBatches;
    for (int i = 0; i < 100; ++i) {
        band.emplace_back(i * 12, 560, i * 12 + 64, 592);
        bandBatches.push_back(3);
    }
    struct Case
    {
        const char* what;
        std::vector<IntRect> changed;
        std::vector<uint32_t> batches;
        size_t quiet;
    };
    std::vector<IntRect> bandThenLarge = band;
    bandThenLarge.emplace_back(0, 0, 640, 400);
    std::vector<uint32_t> bandThenLargeBatches = bandBatches;
    bandThenLargeBatches.push_back(7);
    const Case cases[] = {
        {"nothing changed", {}, {}, 20},
        {"a band of overlapping records counts its own pixels, then a quarter of the screen", bandThenLarge,
            bandThenLargeBatches, 7},
        {"a quarter of the screen first", {{0, 0, 640, 360}, {0, 600, 32, 632}}, {2, 9}, 2},
        {"small changes only: the first is half of all that changed", {{0, 0, 64, 64}, {320, 320, 384, 384}}, {4, 6},
            4},
        {"outside the target counts nothing", {{-500, -500, -10, -10}, {2000, 0, 3000, 720}, {0, 0, 640, 360}},
            {1, 2, 5}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quietPrefix(c.changed, c.batches, 20, kW, kH, kBudget), c.quiet) << c.what;
}

} // namespace
