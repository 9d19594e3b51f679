/*
 * Checks how a sprite queue turns add calls into batches of instance records and how those batches
 * move from the submit lists to the draw lists. A sprite joins the last batch while technique,
 * texture, blend mode and group flag match and there is room; otherwise a new batch starts, which
 * keeps submission order. Swapping the buffers publishes what was submitted on each layer, with
 * special rules for layers that got nothing. The tests read the lists directly, with a stub in
 * place of the drawing calls.
 */
#include "render/SpriteRenderQueue.h"

#include "core/NameHash.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class SpriteQueue : public ::testing::Test
{
protected:
    // No zoom: the top-left corner is the centre less (640, 360), so (0, 0) here.
    BasicCamera camera;
    void SetUp() override { camera.setCentre(640, 360); }
    // The queue is abstract only in setView and draw.
    struct Queue : SpriteRenderQueue
    {
        using SpriteRenderQueue::SpriteRenderQueue;
        void setView(float, float, float, float) override { }
        void draw(int) override { }
    } queue {&camera};
    const SpriteFrame frame = SheetSize(256, 256).makeFrame(32, 64, 8, 16, 16, 32);
    const uint32_t texA = NameHash("boar").value;
    const uint32_t texB = NameHash("dean").value;

    // Reads layer 1, where a new queue puts its sprites: tests that use this do not call setLayer
    // first.
    const SpriteRenderQueue::BatchList& batches() const { return queue.submitList(1); }
    // The cast is unchecked, so Record must be the type the batch was made with. A batch index out
    // of range throws from at().
    template <typename Record> const Record& record(size_t batch, size_t i) const
    {
        return (*static_cast<const DrawList<Record>*>(batches().at(batch).get()))[i];
    }
};

} // namespace

TEST_F(SpriteQueue, SplitsAtSixHundredFortyInstances)
{
    // Texture and state stay the same for all 641 sprites, so the size limit is the only cause of
    // a split.
    for (int i = 0; i < 641; ++i)
        queue.addComplex(float(i), 0, 0, texA, &frame, 0xFFFFFFFF);
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0]->count(), 640u);
    EXPECT_EQ(batches()[1]->count(), 1u);
    // The first record of the second batch is sprite i = 640, which shows that none was lost or
    // repeated at the split: 640 - 0.25 = 639.75.
    EXPECT_FLOAT_EQ(record<ComplexSpriteInstanceData>(1, 0).x, 640 - 0.25f);
    EXPECT_EQ(batches()[0]->instanceSize(), 52u);
}

TEST_F(SpriteQueue, AlternatingTexturesMakeOneBatchPerSpriteInSubmissionOrder)
{
    // The low bits of the colour carry the submission index, so sprite 5 is 0xFF000005 and its
    // place can be checked. Grouping by texture would give two batches instead of six.
    for (int i = 0; i < 6; ++i)
        queue.addComplex(float(i), 0, 0, i % 2 ? texB : texA, &frame, 0xFF000000u | uint32_t(i));
    ASSERT_EQ(batches().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(batches()[i]->texture, i % 2 ? texB : texA);
        EXPECT_EQ(record<ComplexSpriteInstanceData>(i, 0).colour, 0xFF000000u | uint32_t(i));
    }
}

TEST_F(SpriteQueue, EveryPartOfTheKeyStartsANewBatch)
{
    struct Case
    {
        const char* what;
        // Runs between two identical addComplex calls. The lambdas capture nothing, as a function
        // pointer requires, so the queue, frame and texture are passed in.
        void (*between)(SpriteRenderQueue&, const SpriteFrame&, uint32_t);
        size_t expected;
    };
    // A state change between the two sprites gives 2 batches. A sprite of another technique gives
    // 3, because the second Complex sprite does not go back to the first batch. addComplexAlpha
    // adds to the same batch, so the count stays 1.
    const Case cases[] = {
        {"same state", [](SpriteRenderQueue&, const SpriteFrame&, uint32_t) {}, 1},
        {"blend mode", [](SpriteRenderQueue& q, const SpriteFrame&, uint32_t) { q.setBlendMode(1); }, 2},
        {"blend mode set to its value", [](SpriteRenderQueue& q, const SpriteFrame&, uint32_t) { q.setBlendMode(0); },
            1},
        {"group", [](SpriteRenderQueue& q, const SpriteFrame&, uint32_t) { q.beginGroup(); }, 2},
        {"technique with the same record",
            [](SpriteRenderQueue& q, const SpriteFrame& f, uint32_t t) { q.addComplexBG(0, 0, 0, t, &f, 0xFFFFFFFF); },
            3},
        {"tile", [](SpriteRenderQueue& q, const SpriteFrame&, uint32_t t) { q.addTile(0, 0, 0, 0, t, 0xFFFFFFFF); }, 3},
        {"alpha goes through Complex",
            [](SpriteRenderQueue& q, const SpriteFrame& f, uint32_t t) { q.addComplexAlpha(0, 0, 0, t, &f, 0x80); }, 1},
    };
    for (const auto& c : cases) {
        queue.clear();
        // Blend mode and group are put back by hand, because an earlier case may have changed them
        // and the expected counts assume the same start.
        queue.setBlendMode(0);
        queue.endGroup();
        queue.addComplex(0, 0, 0, texA, &frame, 0xFFFFFFFF);
        c.between(queue, frame, texA);
        queue.addComplex(0, 0, 0, texA, &frame, 0xFFFFFFFF);
        EXPECT_EQ(batches().size(), c.expected) << c.what;
    }
    // The blend mode and group flag a batch was made with are kept in it.
    queue.clear();
    queue.setBlendMode(1);
    queue.beginGroup();
    queue.addComplex(0, 0, 0, texA, &frame, 0xFFFFFFFF);
    EXPECT_EQ(batches()[0]->blendMode, 1);
    EXPECT_EQ(batches()[0]->groupFlag, 1);
    EXPECT_STREQ(batches()[0]->technique->name, "Complex");
}

TEST_F(SpriteQueue, PositionsBecomeRelativeToTheCameraLessAQuarterPixel)
{
    // The centre (740, 320) less (640, 360) puts the top-left corner at (100, -40), exactly where
    // the sprite is, so only the quarter pixel remains.
    camera.setCentre(100 + 640, -40 + 360);
    queue.addComplex(100, -40, 1.5f, texA, &frame, 0x12345678);
    const auto& r = record<ComplexSpriteInstanceData>(0, 0);
    EXPECT_FLOAT_EQ(r.x, -0.25f);
    EXPECT_FLOAT_EQ(r.y, -0.25f);
    EXPECT_EQ(r.frame, frame);
    EXPECT_FLOAT_EQ(r.rotation, 1.5f);
    EXPECT_EQ(r.colour, 0x12345678u);

    // The camera is asked at every call, not once per frame.
    camera.setCentre(640, 360);
    queue.addComplex(100, 0, 0, texA, &frame, 0);
    // With the corner back at (0, 0), x is 100 - 0.25. The record is the second of batch 0, so
    // moving the camera does not split a batch.
    EXPECT_FLOAT_EQ((record<ComplexSpriteInstanceData>(0, 1).x), 99.75f);
}

TEST_F(SpriteQueue, AddCallsFillTheirRecords)
{
    // Only the low byte of the alpha is used: 0x180 becomes 0x80 in the top byte, over white. Each
    // change of technique in this test opens the next batch, which is why the batch index below
    // climbs from 0 to 5.
    queue.addComplexAlpha(0, 0, 0, texA, &frame, 0x180);
    EXPECT_EQ(record<ComplexSpriteInstanceData>(0, 0).colour, 0x80FFFFFFu);

    const UvRect glyph = SheetSize(1024, 1024).makeUvRect(8, 16, 7, 12);
    queue.addText(10, 20, texA, &glyph, 0xFF00FF00);
    const auto& text = record<TextSpriteInstanceData>(1, 0);
    EXPECT_EQ(text.glyph, glyph);
    EXPECT_FLOAT_EQ(text.y, 19.75f);
    EXPECT_STREQ(batches()[1]->technique->name, "Text");

    queue.addComplexOvr(0, 0, 0.5f, texA, &frame, 0.25f, 0.75f, 0xFFFFFFFF);
    const auto& ovr = record<ComplexOverlaySpriteInstanceData>(2, 0);
    EXPECT_FLOAT_EQ(ovr.overlayA, 0.25f);
    EXPECT_FLOAT_EQ(ovr.overlayB, 0.75f);
    EXPECT_EQ(batches()[2]->instanceSize(), 68u);

    // Cell 33 lies at u = v = 1/32; the row is masked to five bits, so 1024 wraps to row 0.
    queue.addTileIndexed(0, 0, 33, texA, 0xFFFFFFFF);
    // Cell 1027 is row 32, column 3; the mask turns row 32 into 0, so u = 3/32 and v = 0.
    queue.addTileIndexed(0, 0, 1024 + 3, texA, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ((record<TileSpriteInstanceData>(3, 0).u), 1 / 32.f);
    EXPECT_FLOAT_EQ((record<TileSpriteInstanceData>(3, 0).v), 1 / 32.f);
    EXPECT_FLOAT_EQ((record<TileSpriteInstanceData>(3, 1).u), 3 / 32.f);
    EXPECT_FLOAT_EQ((record<TileSpriteInstanceData>(3, 1).v), 0);

    // This form takes a base and one overlay cell; the second overlay falls back to cell 0, hence
    // u = v = 0.
    queue.addTileOvr2Indexed(0, 0, 33, 2, texA, 0xFFFFFFFF);
    const auto& two = record<TileverlaySpriteInstanceData>(4, 0);
    EXPECT_FLOAT_EQ(two.baseU, 1 / 32.f);
    EXPECT_FLOAT_EQ(two.overlayAU, 2 / 32.f);
    EXPECT_FLOAT_EQ(two.overlayBU, 0);
    EXPECT_FLOAT_EQ(two.overlayBV, 0);
    // Same technique as the call before, so this is record 1 of batch 4. Cell 64 is row 2, column
    // 0, giving u = 0 and v = 2/32.
    queue.addTileOvrIndexed(0, 0, 1, 2, 64, texA, 0xFFFFFFFF);
    const auto& three = record<TileverlaySpriteInstanceData>(4, 1);
    EXPECT_FLOAT_EQ(three.overlayBU, 0);
    EXPECT_FLOAT_EQ(three.overlayBV, 2 / 32.f);

    // The forms with one and two overlays share a technique here too, so both records land in
    // batch 5.
    queue.addTileOvrBG2Indexed(0, 0, 1, 2, texA, 0xFFFFFFFF);
    queue.addTileOvrBGIndexed(0, 0, 1, 2, 3, texA, 0xFFFFFFFF);
    ASSERT_EQ(batches().size(), 6u);
    EXPECT_STREQ(batches()[5]->technique->name, "TileOvrBG");
    EXPECT_EQ(batches()[5]->count(), 2u);
}

TEST_F(SpriteQueue, SwapKeepsTheOldPictureOfAnEmptyLayerAndClearEmptiesAll)
{
    queue.addComplex(0, 0, 0, texA, &frame, 1);
    queue.swapBuffers();
    ASSERT_EQ(queue.drawList(1).size(), 1u);
    EXPECT_TRUE(queue.submitList(1).empty());

    queue.swapBuffers(); // a tick that submitted nothing
    ASSERT_EQ(queue.drawList(1).size(), 1u);

    // Two textures make two batches, so the new picture can be told from the old one, which had a
    // single batch.
    queue.addComplex(0, 0, 0, texB, &frame, 2);
    queue.addComplex(0, 0, 0, texA, &frame, 3);
    queue.swapBuffers();
    ASSERT_EQ(queue.drawList(1).size(), 2u);
    EXPECT_EQ(queue.drawList(1)[0]->texture, texB);

    queue.setLayer(2);
    queue.addComplex(0, 0, 0, texA, &frame, 4);
    queue.setLayer(7); // out of range: ignored
    EXPECT_EQ(queue.getLayer(), 2);
    EXPECT_EQ(queue.submitList(2).size(), 1u);
    queue.swapBuffers();
    EXPECT_EQ(queue.drawList(2).size(), 1u);
    // Layer 1 got nothing in this tick and keeps its two batches, although layer 2 was replaced.
    EXPECT_EQ(queue.drawList(1).size(), 2u);

    // Leaves a pending sprite on layer 2 besides the pictures already swapped in, so that clear
    // has both kinds of list to empty.
    queue.addComplex(0, 0, 0, texA, &frame, 5);
    queue.clear();
    for (int l = 0; l < kSpriteLayerCount; ++l) {
        EXPECT_TRUE(queue.drawList(l).empty());
        EXPECT_TRUE(queue.submitList(l).empty());
    }
    queue.addComplex(0, 0, 0, texA, &frame, 6);
    EXPECT_EQ(queue.submitList(2).size(), 1u); // the current layer stays after a clear
}

TEST_F(SpriteQueue, HudLayerGoesWithTheScenesPicture)
{
    queue.addComplex(0, 0, 0, texA, &frame, 1);
    queue.setLayer(kSpriteHudLayer);
    queue.addComplex(0, 0, 0, texB, &frame, 2);
    // The layer stays selected until changed, even over a swap, so it is set back for the scene
    // sprite added further down.
    queue.setLayer(kSpriteSceneLayer);
    queue.swapBuffers();
    ASSERT_EQ(queue.drawList(kSpriteHudLayer).size(), 1u);

    queue.swapBuffers(); // nothing submitted: both keep their picture
    EXPECT_EQ(queue.drawList(kSpriteSceneLayer).size(), 1u);
    EXPECT_EQ(queue.drawList(kSpriteHudLayer).size(), 1u);

    // A new scene without a HUD: the old HUD does not stay over it.
    queue.addComplex(0, 0, 0, texA, &frame, 3);
    queue.swapBuffers();
    EXPECT_EQ(queue.drawList(kSpriteSceneLayer).size(), 1u);
    EXPECT_TRUE(queue.drawList(kSpriteHudLayer).empty());
}

TEST_F(SpriteQueue, SteadyFramesReuseTheirBatches)
{
    std::set<const BaseRenderList*> seen;
    for (int frameNo = 0; frameNo < 4; ++frameNo) {
        // The 650 sprites of the first texture fill one batch of 640 and start one of 10; the
        // other 50 make the third batch.
        for (int i = 0; i < 700; ++i)
            queue.addComplex(float(i), 0, 0, i < 650 ? texA : texB, &frame, 0xFFFFFFFF);
        queue.swapBuffers();
        ASSERT_EQ(queue.drawList(1).size(), 3u);
        for (const auto& b : queue.drawList(1))
            seen.insert(b.get());
    }
    // Two lists of three batches each alternate; nothing beyond those six is ever made.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(queue.drawList(1)[1]->count(), 10u);
}
