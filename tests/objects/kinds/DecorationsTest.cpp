// Animated and static decorations: the pass each kind draws on, the animation's timing and where
// it resumes after a copy, a missing animation removing the object, and the cells a static
// picture covers.
#include "objects/AnimeDeco.h"
#include "objects/FrontEffect.h"
#include "objects/StaticDeco.h"

#include "core/NameHash.h"
#include "core/Serializable.h"
#include "render/SpriteRegistry.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedAnimationSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ObjectType kAnimeBackest = 34;
constexpr ObjectType kAnimeBack = 35;
constexpr ObjectType kAnimeFront = 36;
constexpr ObjectType kStaticBackest = 92;
constexpr ObjectType kStaticBack = 93;
constexpr ObjectType kStaticFront = 94;

constexpr int kMicrosPerTick = 16667;

// A pack "test_torch" whose "flicker" runs three pictures of 10, 20 and 30 ticks and "burn" the
// same three of 50 ticks each, both looping, and a
// sheet "test_signs" with a 70 x 20 and a 64 x 64 picture, for as long as this lives.
struct ScopedDecorationArt
{
    ScopedDecorationArt()
    {
        SpriteSheet& torch = getSpriteRegistry().getOrCreateSheet("test_torch");
        torch.setSize(256, 256);
        AnimationSet::FrameList frames;
        const int durations[] = {10, 20, 30};
        for (int i = 0; i < 3; ++i) {
            const uint32_t id = NameHash("torch" + std::to_string(i)).value;
            torch.addEntry(id, {uint32_t(i) * 32, 0, 32, 32});
            AnimationFrame frame;
            frame.frameId = id;
            frame.duration = durations[i];
            frames.push_back(frame);
        }
        getSpriteRegistry().getOrCreateAnimationSet("test_torch").addAnimation("flicker", AnimationInfo {}, frames);
        for (auto& frame : frames)
            frame.duration = 50;
        getSpriteRegistry().getOrCreateAnimationSet("test_torch").addAnimation("burn", AnimationInfo {}, frames);
        SpriteSheet& signs = getSpriteRegistry().getOrCreateSheet("test_signs");
        signs.setSize(256, 256);
        signs.addEntry(kWide, {0, 0, 70, 20});
        signs.addEntry(kSquare, {0, 32, 64, 64});
    }
    ~ScopedDecorationArt()
    {
        getSpriteRegistry().getOrCreateSheet("test_torch") = SpriteSheet();
        getSpriteRegistry().getOrCreateAnimationSet("test_torch") = AnimationSet();
        getSpriteRegistry().getOrCreateSheet("test_signs") = SpriteSheet();
    }
    static constexpr uint32_t kWide = NameHash("sign_wide").value;
    static constexpr uint32_t kSquare = NameHash("sign_square").value;
};

// Which passes drew something for the object, as "backest back front" letters.
std::string passesDrawn(Objects::GameObject& object, RecordingRenderer& renderer)
{
    std::string drawn;
    const char* names[] = {"backest", "back", "front"};
    for (int pass = 0; pass < 3; ++pass) {
        renderer.sprites.reset();
        if (pass == 0)
            object.drawBackest(0.5f, 0);
        else if (pass == 1)
            object.drawBack(0.5f, 0);
        else
            object.drawFront(0.5f, 0);
        if (!renderer.sprites.sprites().empty())
            drawn += std::string(drawn.empty() ? "" : " ") + names[pass];
    }
    return drawn;
}

} // namespace

TEST(Decorations, EachKindDrawsOnItsOwnPassWithItsStoredMembers)
{
    ScopedDecorationArt art;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    const struct
    {
        ObjectType kind;
        const char* pass;
    } cases[] = {{kAnimeBackest, "backest"}, {kAnimeBack, "back"}, {kAnimeFront, "front"}, {kStaticBackest, "backest"},
        {kStaticBack, "back"}, {kStaticFront, "front"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(objectTypeNames[c.kind]);
        std::shared_ptr<Objects::GameObject> object;
        if (auto anime = stage.make<AnimeDeco>(c.kind, 1, 1)) {
            anime->packName = "test_torch";
            anime->animationName = "flicker";
            object = anime;
        } else if (auto still = stage.make<StaticDeco>(c.kind, 1, 1)) {
            still->sheetName = "test_signs";
            still->imageId = ScopedDecorationArt::kWide;
            object = still;
        }
        ASSERT_NE(object, nullptr);
        object->buildVisuals();
        EXPECT_EQ(passesDrawn(*object, renderer), c.pass);
        const auto rows = object->editorProperties();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0].kind, PropCustom);
        EXPECT_STREQ(rows[4].label, "Start on Frame");
        EXPECT_EQ(rows[4].max, 999999);
        EXPECT_EQ(rows[1].min, -32);
    }
    // The stored order: pack (sheet), animation (image), x, y, flip, start.
    AnimeDeco anime(0, 0);
    anime.packName = "p";
    anime.animationName = "a";
    anime.xOffset = -3;
    anime.yOffset = 4;
    anime.flipX = true;
    anime.startTick = 7;
    Bytes blob;
    serializeFields(blob, anime);
    const Bytes expected = {'p', 0, 'a', 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 1, 7, 0, 0, 0};
    EXPECT_EQ(blob, expected);
}

TEST(Decorations, AnimationPlaysWithTheFrameTimeAtTheCellsBottomCentre)
{
    ScopedDecorationArt art;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    auto torch = stage.make<AnimeDeco>(kAnimeFront, 2, 1);
    ASSERT_NE(torch, nullptr);
    torch->packName = "test_torch";
    torch->animationName = "flicker";
    torch->xOffset = 5;
    torch->yOffset = -6;
    torch->buildVisuals();
    ASSERT_NE(torch->animation(), nullptr);
    // Picture 0 for ticks 0-9, picture 1 for 10-29, picture 2 for 30-59, then round again.
    const struct
    {
        int ticks; // drawn before looking
        uint32_t index;
    } steps[] = {{9, 0}, {1, 1}, {19, 1}, {1, 2}, {29, 2}, {1, 0}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.ticks; ++i)
            torch->drawFront(1.0f, kMicrosPerTick);
        EXPECT_EQ(torch->animation()->frameIndex(), s.index) << torch->animation()->ticks();
    }
    renderer.sprites.reset();
    torch->drawFront(1.0f, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 1u);
    // col * 32 + x offset + 16, row * 32 + y offset + 32.
    EXPECT_FLOAT_EQ(drawn[0].x, 2 * 32 + 5 + 16);
    EXPECT_FLOAT_EQ(drawn[0].y, 1 * 32 - 6 + 32);
    EXPECT_EQ(drawn[0].texture, NameHash("test_torch").value);
    EXPECT_EQ(drawn[0].colour, 0xFFFFFFFFu);

    // Mirrored when flipped.
    torch->flipX = true;
    torch->buildVisuals();
    EXPECT_FALSE(torch->animation()->facingRight);
}

TEST(Decorations, CopyResumesTheAnimationWhereItWas)
{
    ScopedDecorationArt art;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    auto torch = stage.make<AnimeDeco>(kAnimeBack, 1, 1);
    ASSERT_NE(torch, nullptr);
    torch->packName = "test_torch";
    torch->animationName = "burn";
    torch->buildVisuals();
    // The kept phase follows the logic ticks, not the frames drawn: nine ticks of 166,660 us are
    // 89.996 animation ticks, whatever was drawn.
    for (int i = 0; i < 55; ++i)
        torch->drawBack(1.0f, kMicrosPerTick);
    for (int tick = 0; tick < 9; ++tick)
        torch->update();
    EXPECT_EQ(torch->startTick, 89);

    // What a checkpoint keeps of it, made again.
    Bytes blob;
    serializeFields(blob, *torch);
    AnimeDeco copy(1, 1);
    deserializeFields(copy, blob);
    EXPECT_EQ(copy.startTick, 89);
    copy.buildVisuals();
    ASSERT_NE(copy.animation(), nullptr);
    // restartAt counts 16,666 microseconds a tick, so the copy picks up within a tick of 89 (on the
    // second picture, 50..99, as the original) rather than at the start.
    EXPECT_NEAR(double(copy.animation()->ticks()), 89.0, 1.0);
    EXPECT_EQ(torch->animation()->frameIndex(), 1u);
    EXPECT_EQ(copy.animation()->frameIndex(), 1u);

    // playAnimation starts over.
    copy.playAnimation("flicker");
    EXPECT_EQ(copy.startTick, 0);
    EXPECT_EQ(copy.animation()->ticks(), 0u);
}

TEST(Decorations, MissingAnimationRemovesAndEmptyPackStays)
{
    ScopedDecorationArt art;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    auto missing = stage.make<AnimeDeco>(kAnimeFront, 1, 1);
    auto empty = stage.make<AnimeDeco>(kAnimeFront, 2, 1);
    ASSERT_TRUE(missing && empty);
    missing->packName = "test_torch";
    missing->animationName = "no_such";
    missing->buildVisuals();
    EXPECT_TRUE(missing->isRemoved());
    EXPECT_EQ(missing->animation(), nullptr);

    empty->buildVisuals();
    EXPECT_FALSE(empty->isRemoved());
    EXPECT_EQ(passesDrawn(*empty, renderer), "");
    empty->update();
    EXPECT_EQ(empty->startTick, 0);
}

TEST(Decorations, StaticPictureCoversTheCellsItsFrameReaches)
{
    ScopedDecorationArt art;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    const struct
    {
        const char* sheet;
        uint32_t image;
        int32_t width, height;
    } cases[] = {{"test_signs", ScopedDecorationArt::kWide, 3, 1}, {"test_signs", ScopedDecorationArt::kSquare, 3, 3},
        {"test_signs", 12345, 1, 1}, {"no_such_sheet", ScopedDecorationArt::kWide, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + std::to_string(c.image));
        auto sign = stage.make<StaticDeco>(kStaticBack, 4, 1);
        ASSERT_NE(sign, nullptr);
        sign->sheetName = c.sheet;
        sign->imageId = c.image;
        sign->buildVisuals();
        int32_t w = 0;
        int32_t h = 0;
        sign->getSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_TRUE(sign->occupies(4 + c.width - 1, 1 + c.height - 1));
        EXPECT_FALSE(sign->occupies(4 + c.width, 1));
        EXPECT_FALSE(sign->occupies(3, 1));
    }

    // Drawn at the top-left corner plus the offsets, mirrored when flipped.
    auto sign = stage.make<StaticDeco>(kStaticFront, 2, 1);
    sign->sheetName = "test_signs";
    sign->imageId = ScopedDecorationArt::kWide;
    sign->xOffset = -4;
    sign->yOffset = 8;
    sign->flipX = true;
    sign->buildVisuals();
    renderer.sprites.reset();
    sign->drawFront(0.25f, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, 2 * 32 - 4);
    EXPECT_FLOAT_EQ(drawn[0].y, 1 * 32 + 8);
    EXPECT_EQ(drawn[0].texture, NameHash("test_signs").value);
    SpriteFrame mirrored = getSpriteRegistry().getSheet("test_signs").getFrame(ScopedDecorationArt::kWide);
    mirrored.flipX();
    EXPECT_EQ(drawn[0].frame, mirrored);

    // A new static decoration has no area until a sheet is set.
    StaticDeco blank(0, 0);
    blank.buildVisuals();
    EXPECT_EQ(blank.width(), 0);
}

namespace {

// The "fx" pack with a one-shot "puff" (two pictures of 2 ticks) and a looping "glow", for as
// long as this lives.
struct ScopedEffects : ScopedAnimationSet
{
    ScopedEffects()
        : ScopedAnimationSet("fx", {{"puff", false}, {"glow", true}})
    {
    }
};

} // namespace

TEST(Effects, SpawnedEffectPlaysOnceOnItsPassAndLeavesTheTickAfterItEnded)
{
    ScopedEffects fx;
    ObjectStage stage("....\n....\n....");
    RecordingRenderer renderer;
    ASSERT_TRUE(spawnFrontEffect(stage.world, 2, 1, EffectSpec {"puff", true, 3, -4}));
    ASSERT_TRUE(spawnBackEffect(stage.world, 1, 1, EffectSpec {"glow", false, 0, 0}));
    const auto& pending = stage.world.objects().pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].type, kObjectFrontEffect);
    EXPECT_EQ(pending[1].type, kObjectFrontEffect - 1);
    auto puff = std::dynamic_pointer_cast<AnimeDeco>(pending[0].object);
    auto glow = std::dynamic_pointer_cast<AnimeDeco>(pending[1].object);
    ASSERT_TRUE(puff && glow);
    EXPECT_EQ(puff->packName, "fx");
    ASSERT_NE(puff->animation(), nullptr);
    EXPECT_FALSE(puff->animation()->facingRight);
    EXPECT_EQ(passesDrawn(*puff, renderer), "front");
    EXPECT_EQ(passesDrawn(*glow, renderer), "back");
    renderer.sprites.reset();
    puff->drawFront(1.0f, 0);
    // Bottom centre of the cell plus the offsets; mirrored frames are placed from the other side.
    EXPECT_EQ(renderer.sprites.sprites().at(0).y, 1 * 32 - 4 + 32);

    stage.world.objects().appendPending();
    // Drawn past its four animation ticks, it stays: the logic ticks end it, not the drawing.
    for (int i = 0; i < 10; ++i)
        puff->drawFront(1.0f, kMicrosPerTick);
    EXPECT_EQ(puff->animation(), nullptr) << "the drawn sprite is let go at its end";
    EXPECT_FALSE(puff->isRemoved());
    // The first tick plays it past its end (166,660 us: nine animation ticks); the next removes it.
    puff->update();
    EXPECT_FALSE(puff->isRemoved());
    EXPECT_EQ(puff->startTick, 9);
    puff->update();
    EXPECT_TRUE(puff->isRemoved());

    // A looping effect never ends.
    for (int i = 0; i < 10; ++i)
        glow->update();
    EXPECT_FALSE(glow->isRemoved());
}

TEST(Effects, EffectWithoutAnimationLeavesAtOnce)
{
    ScopedEffects fx;
    ObjectStage stage("....\n....");
    // Placed in a level without an animation, or asked for one the sheet lacks.
    auto placed = stage.make<AnimeDeco>(62, 1, 1);
    ASSERT_NE(placed, nullptr);
    placed->buildVisuals();
    EXPECT_FALSE(placed->isRemoved());
    placed->update();
    EXPECT_TRUE(placed->isRemoved());
    ASSERT_TRUE(spawnFrontEffect(stage.world, 1, 1, EffectSpec {"no_such", false, 0, 0}));
    EXPECT_TRUE(stage.world.objects().pending().back().object->isRemoved());
}
