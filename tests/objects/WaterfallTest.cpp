// Waterfalls: the curtain's steps and a new front every eighth, the fronts' speed rule, froth under
// the columns as a front reaches the bottom, the ring that retires its oldest front when full,
// the pre-warm from the template, what one frame submits (and only inside the view), the sound
// by distance, the stored fields and the sizes refused at load.
#include "objects/Waterfall.h"

#include "core/GameRandom.h"
#include "effects/EmitterManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingSpriteRender.h"
#include "support/ScratchStage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr ObjectType kBackest = 76;
constexpr ObjectType kBack = 75;
constexpr ObjectType kFront = 77;
constexpr int32_t kFrame = 16666;

Waterfall fall(int32_t width, int32_t height)
{
    Waterfall w(2, 1, Waterfall::Pass::Back);
    w.areaWidth = width;
    w.areaHeight = height;
    return w;
}

} // namespace

TEST(Waterfall, TheCurtainStepsEveryThreeFramesAndANewFrontStartsEveryTwentyFour)
{
    waterfallRandom().seed(1);
    Waterfall w = fall(1, 64);
    std::vector<int> frontFrames;
    for (int frame = 1; frame <= 100; ++frame) {
        const int before = w.frontTail;
        w.step(kFrame);
        if (w.frontTail != before)
            frontFrames.push_back(frame);
    }
    // 16,666 us a frame: the curtain steps when more than 49,998 have gathered, on frames 4, 7,
    // 10, ...; the step from 1 to 2 (frame 7) starts a front, and every eighth step after it.
    EXPECT_EQ(frontFrames, (std::vector<int> {7, 31, 55, 79}));
    EXPECT_EQ(w.liveFronts(), 4);
    // One long frame steps the curtain once and keeps the remainder in (0, 49998].
    Waterfall slow = fall(1, 4);
    slow.step(1000000);
    EXPECT_EQ(slow.animFrame, 1);
    EXPECT_EQ(slow.animMicros, (1000000u - 1) % 49998u + 1);
}

TEST(Waterfall, DrawnFramesLeaveTheGamesStreamAlone)
{
    gameSrand(5);
    Waterfall w = fall(1, 64);
    for (int frame = 0; frame < 100; ++frame)
        w.step(kFrame);
    EXPECT_GT(w.liveFronts(), 0);
    EXPECT_EQ(gameRandState(), 5u) << "the fronts drew from their own stream";
}

TEST(Waterfall, FrontsCreepThenGainAFixedAmountUpToTheCap)
{
    const struct
    {
        float speed, elapsedFrames, expected;
    } cases[] = {
        {0.1f, 1, 0.1f + 0.1f * 0.028333333f + 0.0005f},
        {0.1f, 2, 0.1f + 2 * (0.1f * 0.028333333f + 0.0005f)},
        {0.3f, 1, 0.33f},
        {7.99f, 1, 8.0f},
    };
    for (const auto& c : cases) {
        Waterfall w = fall(1, 64);
        w.frontTail = 1;
        w.frontSpeed[0] = c.speed;
        w.frontPos[0] = 10;
        w.step(int32_t(c.elapsedFrames * kFrame));
        EXPECT_NEAR(w.frontSpeed[0], c.expected, 1e-5f) << c.speed;
        EXPECT_NEAR(w.frontPos[0], 10 + c.elapsedFrames * c.expected, 1e-4f) << c.speed;
    }
}

TEST(Waterfall, AFrontPastTheBottomRowsMiddleThrowsFrothUnderEveryColumnAndRetires)
{
    ObjectStage stage("........\n........\n........\n........\n########");
    auto w = stage.make<Waterfall>(kBack, 2, 1);
    ASSERT_TRUE(w);
    w->areaWidth = 3;
    w->areaHeight = 2;
    w->shortenBy = 4;
    stage.tick(1); // the camera's view of a frame
    stage.world.emitters().clear();
    // The bottom is 16 - 4 pixels into the second row: 44 pixels down.
    w->frontHead = 0;
    w->frontTail = 2;
    w->frontPos = {};
    w->frontSpeed = {};
    w->frontPos[0] = 43.0f;
    w->frontSpeed[0] = 0.9f;
    w->frontPos[1] = 20.0f;
    w->frontSpeed[1] = 0.9f;
    w->animMicros = 0;
    w->step(kFrame);
    EXPECT_EQ(stage.world.emitters().size(), 0u) << "43.93 has not passed 44";
    w->step(kFrame);
    EXPECT_EQ(stage.world.emitters().size(), 3u) << "one froth under each column";
    EXPECT_EQ(w->frontHead, 1);
    EXPECT_EQ(w->liveFronts(), 1);
    stage.world.emitters().clear();
}

TEST(Waterfall, AFullRingRetiresItsOldestFrontInsteadOfEmptying)
{
    Waterfall w = fall(1, 512);
    for (int i = 0; i < 15; ++i) {
        w.frontPos[size_t(i)] = float(100 - i);
        w.frontSpeed[size_t(i)] = 0.01f;
    }
    w.frontHead = 0;
    w.frontTail = 15;
    // The curtain's step from 1 to 2 writes a sixteenth front.
    w.animFrame = 1;
    w.animMicros = Waterfall::kStepMicros;
    w.step(1);
    EXPECT_EQ(w.liveFronts(), 15);
    EXPECT_EQ(w.frontHead, 1) << "the oldest front is gone";
    EXPECT_EQ(w.frontTail, 0);
    EXPECT_LT(w.frontPos[15], 0.01f) << "the new front starts at the top";
    EXPECT_GT(w.frontPos[1], 98.0f) << "the next oldest goes on";
}

TEST(Waterfall, APrewarmedWaterfallHoldsTheTemplatesFrontsAboveItsBottom)
{
    waterfallRandom().seed(7);
    Waterfall::buildTables();
    const Waterfall::Tables& t = Waterfall::tables();
    ASSERT_TRUE(t.built);
    for (int i = 1; i < Waterfall::kTemplateFronts; ++i)
        EXPECT_GT(t.templatePos[size_t(i - 1)], t.templatePos[size_t(i)]) << "front 0 is the oldest and lowest";

    Waterfall tall = fall(1, 64);
    tall.buildVisuals();
    EXPECT_EQ(tall.frontHead, 0);
    EXPECT_EQ(tall.frontTail, 15);
    EXPECT_EQ(tall.animFrame, t.templateAnimFrame);
    EXPECT_EQ(tall.frontPos[0], t.templatePos[0]);

    // A short waterfall starts with just the fronts above its bottom, each where the template has
    // it (a front the template has past the bottom is not started over at the top).
    Waterfall shortFall = fall(1, 3);
    const float bottom = 2 * 32 + 16;
    shortFall.buildVisuals();
    const int k = shortFall.frontHead;
    ASSERT_GT(k, 0) << "the template's oldest fronts lie deeper than 80 pixels";
    EXPECT_GE(t.templatePos[size_t(k - 1)], bottom);
    for (int i = k; i < 15; ++i) {
        EXPECT_LT(shortFall.frontPos[size_t(i)], bottom);
        EXPECT_EQ(shortFall.frontPos[size_t(i)], t.templatePos[size_t(i)]) << i;
        EXPECT_EQ(shortFall.frontSpeed[size_t(i)], t.templateSpeed[size_t(i)]) << i;
    }
    for (int i = 0; i < k; ++i)
        EXPECT_EQ(shortFall.frontPos[size_t(i)], 0.0f) << i;
}

TEST(Waterfall, OneFrameSubmitsTheCurtainLipAndFrontsWhereWorkedOutByHand)
{
    const Waterfall::Tables& t = Waterfall::tables();
    Waterfall w = fall(3, 3);
    w.yOffset = 5;
    w.shortenBy = 10;
    w.animFrame = 6;
    w.animMicros = 0;
    w.frontHead = 14;
    w.frontTail = 1; // fronts in slots 14, 15 and 0
    w.frontPos[14] = 50;
    w.frontSpeed[14] = 2.0f; // falling, above the bottom row: alpha 0x80
    w.frontPos[15] = 72;
    w.frontSpeed[15] = 0.15f; // creeping: 9 pixels high, alpha 63
    w.frontPos[0] = 72;
    w.frontSpeed[0] = 1.0f; // 8 pixels into the bottom row: alpha trunc(255 * 0.25) = 63
    RecordingSpriteRender sprites;
    w.submit(sprites, false, 0, nullptr);
    const auto drawn = sprites.sprites();
    ASSERT_EQ(drawn.size(), 3u * 4 + 3u * 3);
    // Column by column: the top curtain and the lip at y0 = 32 + 5, the middle row, the bottom row
    // 10 pixels short.
    for (int i = 0; i < 3; ++i) {
        const RecordedSprite* c = &drawn[size_t(i) * 4];
        const float x = float((2 + i) * 32);
        EXPECT_EQ(c[0].frame, t.curtain[size_t((i + 6) % 8)]);
        EXPECT_EQ(c[1].frame, t.lip);
        EXPECT_EQ(c[2].frame, t.curtain[size_t((6 + i) % 8)]);
        EXPECT_FLOAT_EQ(c[3].frame.height, 22);
        EXPECT_FLOAT_EQ(c[3].frame.u, t.curtain[size_t((i * 2 + 6) % 8)].u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c[k].call, RecordedSprite::Call::Complex);
            EXPECT_FLOAT_EQ(c[k].x, x);
            EXPECT_EQ(c[k].colour, 0xb0ffffffu);
        }
        EXPECT_FLOAT_EQ(c[0].y, 37);
        EXPECT_FLOAT_EQ(c[2].y, 69);
        EXPECT_FLOAT_EQ(c[3].y, 101);
    }
    // Fronts: p = 6 * 49998 / 399984 = 0.75, n = 4; frame (4 + 8u) % 6 of the column's set; the
    // outer columns lag by a quarter of the speed.
    const std::array<const std::array<SpriteFrame, 6>*, 3> sets = {&t.frontLeft, &t.frontMiddle, &t.frontRight};
    for (int i = 0; i < 3; ++i) {
        const RecordedSprite* f = &drawn[12 + size_t(i) * 3];
        const float lag = i == 1 ? 0.0f : -0.25f;
        EXPECT_EQ(f[0].frame, (*sets[size_t(i)])[(4 + 8 * 14) % 6]);
        EXPECT_FLOAT_EQ(f[0].y, 37 + 50 + lag * 2.0f);
        EXPECT_EQ(f[0].colour, 0x80ffffffu);
        EXPECT_FLOAT_EQ(f[1].frame.height, 9);
        EXPECT_FLOAT_EQ(f[1].frame.u, (*sets[size_t(i)])[(4 + 8 * 15) % 6].u);
        EXPECT_EQ(f[1].colour, 0x3fffffffu);
        EXPECT_EQ(f[2].frame, (*sets[size_t(i)])[(4 + 0) % 6]);
        EXPECT_EQ(f[2].colour, 0x3fffffffu);
    }

    // The backest kind: the back tint's colour through the background technique, the lip not.
    sprites.reset();
    w.submit(sprites, true, 0xff585888u, nullptr);
    const auto back = sprites.sprites();
    EXPECT_EQ(back[0].call, RecordedSprite::Call::ComplexBG);
    EXPECT_EQ(back[0].colour, 0xb0585888u);
    EXPECT_EQ(back[1].call, RecordedSprite::Call::Complex);
    EXPECT_EQ(back[12].call, RecordedSprite::Call::ComplexBG);
    EXPECT_EQ(back[12].colour, 0x80585888u);

    // One row: the curtain twice, the second time shortened.
    Waterfall one = fall(1, 1);
    one.shortenBy = 10;
    sprites.reset();
    one.submit(sprites, false, 0, nullptr);
    const auto single = sprites.sprites();
    ASSERT_EQ(single.size(), 3u);
    EXPECT_FLOAT_EQ(single[0].frame.height, 32);
    EXPECT_EQ(single[1].frame, t.lip);
    EXPECT_FLOAT_EQ(single[2].frame.height, 22);
    EXPECT_FLOAT_EQ(single[2].y, single[0].y);
}

// What the view shows is exactly what the whole waterfall would draw there.
TEST(Waterfall, OnlyWhatTheViewShowsIsSubmitted)
{
    Waterfall w = fall(40, 40);
    w.buildVisuals();
    RecordingSpriteRender all;
    w.submit(all, false, 0, nullptr);
    const IntRect view(10, 8, 24, 20); // cells, inclusive
    RecordingSpriteRender culled;
    w.submit(culled, false, 0, &view);
    const auto everything = all.sprites();
    const auto shown = culled.sprites();
    EXPECT_LT(shown.size(), everything.size() / 4);
    // Every sprite drawn in full that touches the view (a row to spare) is drawn culled too.
    size_t inside = 0;
    for (const RecordedSprite& s : everything) {
        const float right = s.x + s.frame.width;
        const float bottom = s.y + s.frame.height;
        if (right > 10 * 32 && s.x < 25 * 32 && bottom > 8 * 32 && s.y < 21 * 32)
            ++inside;
    }
    EXPECT_GE(shown.size(), inside);
    for (const RecordedSprite& s : shown) {
        EXPECT_GE(s.x, 10 * 32.0f);
        EXPECT_LT(s.x, 25 * 32.0f);
        EXPECT_GE(s.y, 6 * 32.0f);
        EXPECT_LT(s.y, 23 * 32.0f);
    }
    // A view that misses the waterfall submits nothing.
    const IntRect away(100, 100, 120, 112);
    RecordingSpriteRender none;
    w.submit(none, false, 0, &away);
    EXPECT_TRUE(none.sprites().empty());
}

TEST(Waterfall, TheSoundIsLouderAndCentredNearTheCamera)
{
    const struct
    {
        int32_t cameraX, cameraY;
        bool backest;
        float volume, pan;
    } cases[] = {
        {96, 32, true, 1.0f, 0.0f}, // at the top centre
        {96, 32, false, 1.0f, 0.0f},
        {96 - 800, 32, true, 0.2f, 0.8f},
        {96 - 800, 32, false, 0.05f, 0.9f},
        {96 + 480, 32, true, 0.6f, -0.5f},
        {96 + 480, 32, false, 0.525f, -0.5f},
        {96, 32 + 2000, true, 0.2f, 0.0f},
        {INT32_MIN, INT32_MIN, true, 0.2f, 0.8f},
    };
    Waterfall w = fall(3, 4); // at (2, 1): its top centre is ((2 + 3 / 2) * 32, 32)
    for (const auto& c : cases) {
        float volume = 0;
        float pan = 0;
        w.soundLevels(c.cameraX, c.cameraY, c.backest, &volume, &pan);
        EXPECT_NEAR(volume, c.volume, 1e-5f) << c.cameraX << "," << c.cameraY << " " << c.backest;
        EXPECT_NEAR(pan, c.pan, 1e-5f) << c.cameraX << "," << c.cameraY << " " << c.backest;
    }

    // A reset sounds at full volume, then at the camera's distance; only the backest kind renews
    // the sound as it draws.
    RecordingSoundPlayer sounds;
    ObjectStage stage("........\n........\n########");
    auto back = stage.make<Waterfall>(kBack, 2, 0);
    auto backest = stage.make<Waterfall>(kBackest, 5, 0);
    ASSERT_TRUE(back && backest);
    sounds.clear();
    back->reset();
    const auto calls = sounds.callsOf("sustainSound");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "waterfall");
    EXPECT_EQ(calls[0].values, (std::vector<float> {2.0f, 1.0f, 0.0f}));
    EXPECT_EQ(calls[1].values[0], 2.0f);
    sounds.clear();
    stage.tick(2);
    EXPECT_EQ(sounds.callsOf("sustainSound").size(), 2u) << "the backest kind, once a frame";
}

TEST(Waterfall, FieldsRowsAndRefusedSizes)
{
    Waterfall w(0, 0, Waterfall::Pass::Front);
    w.areaWidth = 4;
    w.areaHeight = 9;
    w.shortenBy = 7;
    w.yOffset = -3;
    const Bytes blob = objectBlob(w);
    ASSERT_EQ(blob.size(), 16u);
    EXPECT_EQ(blob[0], 4);
    EXPECT_EQ(blob[4], 9);
    EXPECT_EQ(blob[8], 7);
    EXPECT_EQ(blob[12], 0xfd);
    const auto rows = w.editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[2].label, "Shorten By");
    EXPECT_EQ(rows[2].max, 31);
    EXPECT_STREQ(rows[3].label, "Y Offset");
    EXPECT_EQ(rows[3].min, -31);
    EXPECT_TRUE(w.occupies(3, 8));
    EXPECT_FALSE(w.occupies(4, 8));

    const struct
    {
        int32_t width, height;
        bool kept;
    } sizes[] = {{1, 1, true}, {512, 512, true}, {0, 4, false}, {4, 513, false}, {-1, 4, false}, {INT32_MAX, 1, false},
        {1, INT32_MIN, false}};
    for (ObjectType kind : {kBackest, kBack, kFront})
        for (const auto& s : sizes) {
            Waterfall source(0, 0, Waterfall::Pass::Back);
            source.areaWidth = s.width;
            source.areaHeight = s.height;
            LogCapture log;
            std::shared_ptr<Objects::GameObject> made;
            EXPECT_EQ(ObjectTypeRegistry::instance().createFromProperties(
                          scratchStage(), kind, 1, 2, objectBlob(source), made, true),
                s.kept)
                << s.width << " x " << s.height;
            EXPECT_EQ(log.contains("waterfall at (1, 2)"), !s.kept) << log.joined();
        }
}
