// Critters play one animation of the "critter" set on their own pass; butterflies rest until the
// player steps onto their cell or their perch goes, then fly away from where the player came from,
// rising until they rest at the top of the map or leave it.
#include "objects/kinds/Butterfly.h"
#include "objects/kinds/Critter.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "support/GameplayFakeDevice.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedAnimationSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kButterfly = 25;
constexpr ObjectType kCritterBackest = 88;

// The "critter" set with "frog" and "bird" (two pictures of 3 ticks, looping).
struct ScopedCritters : ScopedAnimationSet
{
    ScopedCritters()
        : ScopedAnimationSet(Critter::kSetName, {{"frog", true}, {"bird", true}}, Shape {2, 3, 24, 16})
    {
    }
};

const char* const kMeadow = R"(
    ..........
    ..........
    ..........
    ##########
)";

} // namespace

TEST(Critters, EachKindPlaysItsAnimationOnItsOwnPassAndAMissingOneIsRemoved)
{
    ScopedCritters critters;
    ObjectStage stage(kMeadow);
    RecordingRenderer renderer;
    for (int pass = 0; pass < 3; ++pass) {
        auto critter = stage.make<Critter>(kCritterBackest + pass, 3, 2);
        ASSERT_TRUE(critter);
        critter->animationName = "bird";
        critter->xOffset = 5;
        critter->yOffset = -4;
        critter->flipX = pass == 1;
        critter->buildVisuals();
        ASSERT_FALSE(critter->isRemoved());
        ASSERT_NE(critter->animation(), nullptr);
        EXPECT_EQ(critter->animation()->animation(), NameHash("bird").value);
        EXPECT_EQ(critter->animation()->facingRight, pass != 1) << "Flip X mirrors it";
        for (int drawn = 0; drawn < 3; ++drawn) {
            renderer.sprites.reset();
            critter->drawBackest(0.0f, 16667);
            critter->drawBack(0.0f, 16667);
            critter->drawFront(0.0f, 16667);
            const auto sprites = renderer.sprites.sprites();
            ASSERT_EQ(sprites.size(), 1u) << "one pass only";
            EXPECT_EQ(critter->animation()->y(), 2 * 32 - 4 + 32);
        }
        // Its ticks are stored, so a copy resumes there.
        critter->update();
        EXPECT_EQ(critter->startTick, 3);
    }
    auto lost = stage.make<Critter>(kCritterBackest, 4, 2);
    lost->animationName = "unicorn";
    lost->buildVisuals();
    EXPECT_TRUE(lost->isRemoved());
    // The editor offers the set's names in order.
    std::vector<PropertyDescriptor> rows = lost->editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0].choices.size(), 2u);
    EXPECT_EQ(rows[0].choices[0].label, "bird");
    EXPECT_EQ(rows[0].choices[1].label, "frog");
}

TEST(Butterflies, FlyAwayFromTheSideThePlayerCameFromRisingFourPixelsATick)
{
    for (const bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        ObjectStage stage(kMeadow);
        GameplayFakeDevice pad;
        gameSrand(5);
        auto butterfly = stage.make<Butterfly>(kButterfly, 5, 2);
        ASSERT_TRUE(butterfly);
        stage.placePlayer(fromLeft ? 3 : 7, 2);
        const uint32_t walk = controlButtonBit(fromLeft ? BTN_DPRIGHT : BTN_DPLEFT);
        int tick = 0;
        while (stage.world.player().col() != 5 && tick < 40) {
            stage.world.setTickCount(++tick);
            pad.latch(walk, tick);
            stage.tick();
            if (stage.world.player().col() != 5) {
                EXPECT_TRUE(butterfly->resting) << "resting until the player reaches its cell";
            }
        }
        ASSERT_EQ(stage.world.player().col(), 5);
        EXPECT_FALSE(butterfly->resting);
        if (fromLeft) {
            EXPECT_GE(butterfly->flightSpeed, 32);
            EXPECT_LE(butterfly->flightSpeed, 39);
        } else {
            EXPECT_LE(butterfly->flightSpeed, -32);
            EXPECT_GE(butterfly->flightSpeed, -39);
        }
        // It moved on the tick it took off: a cell across and 4 pixels up.
        EXPECT_EQ(butterfly->yOffset, 4);
        EXPECT_EQ(int32_t(butterfly->col) * 32 + butterfly->xOffset, 5 * 32 + butterfly->flightSpeed);
        const int32_t speed = butterfly->flightSpeed;
        int32_t lastX = butterfly->col * 32 + butterfly->xOffset;
        int32_t lastY = butterfly->row * 32 + butterfly->yOffset;
        // Standing still: the butterfly keeps its course until it leaves the map at a side.
        for (int i = 0; i < 12 && !butterfly->isRemoved(); ++i) {
            stage.world.setTickCount(++tick);
            pad.latch(0, tick);
            stage.tick();
            if (butterfly->isRemoved())
                break;
            EXPECT_EQ(butterfly->col * 32 + butterfly->xOffset, lastX + speed);
            EXPECT_EQ(butterfly->row * 32 + butterfly->yOffset, lastY - 4);
            lastX = butterfly->col * 32 + butterfly->xOffset;
            lastY = butterfly->row * 32 + butterfly->yOffset;
        }
        EXPECT_TRUE(butterfly->isRemoved()) << "gone past the side of the map";
    }
}

TEST(Butterflies, WithoutItsPerchItRisesStraightUpAndRestsInTheTopRow)
{
    ObjectStage stage(kMeadow);
    RecordingRenderer renderer;
    stage.placePlayer(0, 2);
    // In mid-air over the ground: the perch is missing.
    auto butterfly = stage.make<Butterfly>(kButterfly, 6, 1);
    ASSERT_TRUE(butterfly);
    stage.tick();
    EXPECT_FALSE(butterfly->resting);
    EXPECT_EQ(butterfly->yOffset, 8) << "it moves from the next tick on";
    int ticks = 0;
    while (!butterfly->resting && ticks < 40) {
        stage.tick();
        ++ticks;
        EXPECT_EQ(butterfly->col, 6) << "straight up";
        EXPECT_EQ(butterfly->xOffset, 0);
    }
    ASSERT_TRUE(butterfly->resting);
    EXPECT_EQ(butterfly->row, 0);
    EXPECT_FALSE(butterfly->isRemoved());
    // 8 + 32 pixels to row 0's top, then the offset falls below -32: (8 + 32 + 32 + 4) / 4 ticks.
    EXPECT_EQ(ticks, 19);
    // Resting on the ground: the two resting frames alternate every two ticks at the interpolated
    // pixel position, shifted to centre them.
    auto perched = stage.make<Butterfly>(kButterfly, 6, 2);
    std::vector<float> widths;
    for (int i = 0; i < 4; ++i) {
        stage.tick();
        ASSERT_TRUE(perched->resting);
        renderer.sprites.reset();
        perched->drawFront(0.5f, 16666);
        const auto sprites = renderer.sprites.sprites();
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].texture, NameHash("objects").value);
        widths.push_back(sprites[0].frame.width);

        EXPECT_EQ(sprites[0].x, 6 * 32 + (sprites[0].frame.width == 16 ? 8 : 12));
        EXPECT_EQ(sprites[0].y, 2 * 32 + 8);
    }
    EXPECT_NE(widths[0], widths[2]);
    EXPECT_EQ(std::count(widths.begin(), widths.end(), 16.0f), 2);
}
