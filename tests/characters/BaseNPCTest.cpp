// The layered body of a stage character: what its back pass submits (the shadow on ground, the
// layers in order, the tint), and how a layer's animation queue plays, queues and returns to idle,
// on the demo "npcboar" sheet through the recording sprite render.
#include "characters/BaseNPC.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/DemoSheet.h"
#include "support/NameHashOf.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kBaseNPCTickMicros = 16667;

// A character with one extra layer in its list and one it keeps out of it.
class Layered : public BaseNPC
{
public:
    Layered(int32_t col, int32_t row)
        : BaseNPC(col, row, "npcboar")
        , hat("npcboar")
        , hidden("npcboar")
    {
        mainPart.shadowFrame = getSpriteRegistry().getSheet("npcboar").getFrame(hashOf("shadow.png"));
        mainPart.setIdle(hashOf("hamm_sit"));
        hat.setIdle(hashOf("wotan_sit"));
        hidden.setIdle(hashOf("cold_sit"));
        extraParts.push_back(&hat);
    }
    NpcSpritePart hat;
    NpcSpritePart hidden;
};

class BaseNPCTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("npcboar"); }

    std::vector<RecordedSprite> drawn(BaseNPC& npc)
    {
        renderer.sprites.reset();
        npc.drawBack(0.0f, 0);
        return renderer.sprites.sprites();
    }

    RecordingRenderer renderer;
    ObjectStage stage {R"(
        ....#
        .#...
        #####
    )"};
};

TEST_F(BaseNPCTest, BodyIsTheShadowOnGroundThenTheListedLayersInTheTint)
{
    const SpriteFrame shadow = getSpriteRegistry().getSheet("npcboar").getFrame(hashOf("shadow.png"));
    ASSERT_GT(shadow.width, 0.0f) << "the demo sheet holds the shadow";
    struct Case
    {
        int col, row, facing;
        bool shadowed;
    };
    // On the ground; on a raised tile; over a gap; at the map's last row (the cell below is outside).
    for (const Case& c : {Case {0, 1, 2, true}, Case {3, 1, 1, true}, Case {1, 0, 2, true}, Case {2, 0, 2, false},
             Case {4, 2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        auto npc = std::make_shared<Layered>(c.col, c.row);
        npc->facing = c.facing;
        npc->offsetY = -4;
        npc->tint = 0x80FF4020;
        stage.insert(57, npc);
        const auto sprites = drawn(*npc);
        ASSERT_EQ(sprites.size(), c.shadowed ? 3u : 2u) << renderer.sprites.describe();
        for (const RecordedSprite& s : sprites) {
            EXPECT_EQ(s.texture, hashOf("npcboar"));
            EXPECT_EQ(s.colour, 0x80FF4020u);
        }
        if (c.shadowed) {
            SpriteFrame expected = shadow;
            if (c.facing == 2)
                expected.flipX();
            EXPECT_EQ(sprites[0].frame, expected) << "mirrored only when facing left";
            EXPECT_FLOAT_EQ(sprites[0].x, npc->drawnPosition.x);
            EXPECT_FLOAT_EQ(sprites[0].y, float(c.row * 32 + 32 - 4 - 3)) << "3 px above the anchor";
        }
        // The body's frame sits with its top-left at the drawn position; the hat follows it.
        const RecordedSprite& body = sprites[sprites.size() - 2];
        EXPECT_EQ(body.frame.height, 32.0f);
        EXPECT_FLOAT_EQ(npc->drawnPosition.y, float(c.row * 32 + 32 - 4 - 28));
        stage.world.objects().reset();
    }
}

TEST_F(BaseNPCTest, ASetPositionDrawsAtTheNewCellWithoutSliding)
{
    auto npc = std::make_shared<Layered>(0, 1);
    stage.insert(57, npc);
    npc->setCol(3);
    npc->prevCol = 3;
    const auto sprites = [&] {
        renderer.sprites.reset();
        npc->drawBack(0.25f, 0);
        return renderer.sprites.sprites();
    }();
    ASSERT_FALSE(sprites.empty());
    EXPECT_FLOAT_EQ(npc->drawnPosition.x, float(3 * 32 + 16 - 16));
    npc->prevCol = 0;
    npc->drawBack(0.25f, 0);
    EXPECT_LT(npc->drawnPosition.x, float(3 * 32)) << "a cell change of a tick slides";
}

// Draws `part` for `frames` frames of one animation tick each.
void draw(NpcSpritePart& part, int frames)
{
    for (int i = 0; i < frames; ++i)
        (void)part.draw(2, 0.0f, kBaseNPCTickMicros, false, 0xFFFFFFFF, {0, 0}, {0, 0});
}

// Plays `part` for `ticks` logic ticks (ten animation ticks less a hair each), a frame drawn after
// each.
void run(NpcSpritePart& part, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        part.playTick();
        draw(part, 1);
    }
}

TEST_F(BaseNPCTest, TheQueuePlaysOneAtATimeByTheTicksThenGoesBackToIdle)
{
    const uint32_t sit = hashOf("hamm_sit"), turn = hashOf("hamm_turn"), talk = hashOf("hamm_talk");
    NpcSpritePart part("npcboar");
    part.setIdle(sit);
    EXPECT_EQ(part.sprite.animation(), sit);

    // From idle a request starts at once with the idle queued after it.
    part.play(turn, false);
    EXPECT_EQ(part.currentAnimation, turn);
    EXPECT_EQ(part.queuedAnimation, sit);
    EXPECT_EQ(part.sprite.animation(), turn);
    // While it runs another request only queues.
    part.play(talk, false);
    EXPECT_EQ(part.currentAnimation, turn);
    EXPECT_EQ(part.queuedAnimation, talk);
    EXPECT_EQ(part.sprite.animation(), turn);
    // Drawing never moves the queue on, however long the one-shot turn (6 ticks) is drawn.
    draw(part, 20);
    EXPECT_EQ(part.currentAnimation, turn) << "drawing moved the queue on";
    // A tick plays it to its end, and the queued talk starts, with the idle after it.
    run(part, 1);
    EXPECT_EQ(part.currentAnimation, talk);
    EXPECT_EQ(part.queuedAnimation, sit);
    EXPECT_EQ(part.sprite.animation(), talk);
    // Asking for the talk again neither restarts it nor keeps anything queued.
    run(part, 1);
    const uint32_t ticks = part.clock.ticks();
    part.play(talk, false);
    EXPECT_EQ(part.clock.ticks(), ticks);
    EXPECT_EQ(part.queuedAnimation, sit);
    // The looping talk (two frames of 8 ticks) goes back to idle at the end of its loop.
    run(part, 1);
    EXPECT_EQ(part.currentAnimation, sit);
    EXPECT_EQ(part.sprite.animation(), sit);
    // An idle loop with nothing else queued keeps looping.
    run(part, 4);
    EXPECT_EQ(part.currentAnimation, sit);
    // A forced request restarts even what is running.
    part.play(talk, true);
    run(part, 1);
    part.play(talk, true);
    EXPECT_EQ(part.clock.ticks(), 0u);
    EXPECT_EQ(part.sprite.ticks(), 0u);
}

TEST_F(BaseNPCTest, ResetRestartsEveryLayerAndTheBlobKeepsFacingAndTheQueue)
{
    Layered npc(0, 1);
    npc.facing = 1;
    npc.mainPart.play(hashOf("hamm_talk"), false);
    npc.hat.play(hashOf("wotan_talk"), false);
    draw(npc.mainPart, 3);
    draw(npc.hat, 5);
    npc.playAnimationTick();
    npc.reset();
    EXPECT_EQ(npc.mainPart.sprite.ticks(), 0u);
    EXPECT_EQ(npc.hat.sprite.ticks(), 0u);
    EXPECT_EQ(npc.mainPart.clock.ticks(), 0u);
    EXPECT_EQ(npc.hat.clock.ticks(), 0u);

    Bytes blob;
    serializeFields(blob, npc);
    Layered copy(0, 0);
    deserializeFields(copy, blob);
    EXPECT_EQ(copy.facing, 1);
    EXPECT_EQ(copy.mainPart.idleAnimation, hashOf("hamm_sit"));
    EXPECT_EQ(copy.mainPart.currentAnimation, hashOf("hamm_talk"));
    EXPECT_EQ(copy.mainPart.queuedAnimation, hashOf("hamm_sit"));
    EXPECT_EQ(blob.size(), 16u);
}

} // namespace
