// The hint box's slide and visibility, frame by frame and tick by tick (tables in 60-Hz frames),
// with the player free or held by a script, and what the drawn box receives.
#include "world/Hinting.h"

#include "characters/Miner.h"
#include "world/CurrentWorld.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kFrame = 16666;

// Records the hint boxes drawn.
struct RecordingHud : HudServices
{
    struct Box
    {
        float y;
        int alpha;
        int left, right;
        std::string text;
    };
    void drawHintBox(
        float, float y, int left, int right, uint16_t, uint16_t, const std::string& text, uint8_t alpha, int) override
    {
        boxes.push_back({y, alpha, left, right, text});
    }
    std::vector<Box> boxes;
    const Current<HudServices>::Scope installed {*this};
};

class HintingTest : public ::testing::Test
{
protected:
    // One drawn frame of the owner's overlay pass; the owner lives in `world`.
    void frame(int micros = kFrame) { Hinting::drawHint(&world, micros, hint, 380, 0, 9, 18, "hint dig", 0); }
    std::vector<float> slidesOverFrames(int frames)
    {
        std::vector<float> out;
        for (int f = 0; f < frames; ++f) {
            frame();
            out.push_back(std::round(hint.slide * 100.0f) / 100.0f);
        }
        return out;
    }

    World world;
    Hinting hint;
    RecordingHud hud;
};

TEST_F(HintingTest, SlidesInAndOutOverFramesAsATable)
{
    hint.wanted = 1;
    hint.updateHint(&world);
    EXPECT_EQ(hint.visibility, 1);
    // In: slide += 2 (slide / 6 - 1) per frame, faster the further out it is, stopped at -20.
    EXPECT_EQ(slidesOverFrames(7), (std::vector<float> {-2.0f, -4.67f, -8.22f, -12.96f, -19.28f, -20.0f, -20.0f}));
    ASSERT_FALSE(hud.boxes.empty());
    EXPECT_EQ(hud.boxes.back().y, 286.0f);
    EXPECT_EQ(hud.boxes.back().alpha, 255);
    EXPECT_EQ(hud.boxes.back().left, 9);
    EXPECT_EQ(hud.boxes.back().text, "hint dig");
    // The owner stops wanting it: it keeps its place while visibility is still 1 ...
    hint.wanted = 0;
    EXPECT_EQ(slidesOverFrames(2), (std::vector<float> {-20.0f, -20.0f}));
    // ... and slides out once the next tick lowers it: slide += 1 - slide / 6 per frame.
    hint.updateHint(&world);
    EXPECT_EQ(hint.visibility, 0);
    EXPECT_EQ(slidesOverFrames(6), (std::vector<float> {-15.67f, -12.06f, -9.05f, -6.54f, -4.45f, -2.71f}));
    EXPECT_EQ(hud.boxes.back().alpha, int(hint.slide * 255.0f / -20.0f));
    EXPECT_FLOAT_EQ(hud.boxes.back().y, hint.slide + 306.0f);
    const size_t drawn = hud.boxes.size();
    slidesOverFrames(20);
    EXPECT_EQ(hint.slide, 0.0f);
    EXPECT_LT(hud.boxes.size(), drawn + 20) << "a hidden hint draws nothing";
    hint.updateHint(&world);
    hint.updateHint(&world);
    EXPECT_EQ(hint.visibility, -1) << "never below -1";
}

TEST_F(HintingTest, ABusyPlayerHidesTheHintUnlessItIgnoresBusy)
{
    hint.wanted = 1;
    hint.updateHint(&world);
    slidesOverFrames(10);
    ASSERT_EQ(hint.slide, -20.0f);
    // A cutscene holds the player: the hint steps down and slides out.
    world.player().adjustScriptLock(false);
    ASSERT_TRUE(isPlayerBusy(&world));
    hint.updateHint(&world);
    EXPECT_EQ(hint.visibility, 0);
    slidesOverFrames(30);
    EXPECT_EQ(hint.slide, 0.0f);
    // Released, it slides back in.
    world.player().adjustScriptLock(true);
    ASSERT_FALSE(isPlayerBusy(&world));
    hint.updateHint(&world);
    slidesOverFrames(10);
    EXPECT_EQ(hint.slide, -20.0f);
    // With ignoreBusy it stays while the player is held.
    hint.ignoreBusy = 1;
    world.player().adjustScriptLock(false);
    hint.updateHint(&world);
    slidesOverFrames(5);
    EXPECT_EQ(hint.slide, -20.0f);
    world.player().adjustScriptLock(true);
}

// The player the hint waits for is its own world's: a held player of a world shown instead leaves
// it alone.
TEST_F(HintingTest, OnlyTheOwnersWorldsPlayerHoldsTheHint)
{
    World shown;
    setCurrentWorlds(&shown, &shown);
    shown.player().adjustScriptLock(false);
    ASSERT_TRUE(isPlayerBusy(&shown));
    EXPECT_FALSE(isPlayerBusy(&world));
    hint.wanted = 1;
    hint.updateHint(&world);
    slidesOverFrames(10);
    EXPECT_EQ(hint.slide, -20.0f);
    shown.player().adjustScriptLock(true);
    setCurrentWorlds(nullptr, nullptr);
}

TEST_F(HintingTest, AFrameOfNoTimeLeavesTheSlide)
{
    hint.wanted = 1;
    hint.updateHint(&world);
    frame();
    const float before = hint.slide;
    frame(0);
    EXPECT_EQ(hint.slide, before);
    hint.wanted = 0;
    hint.updateHint(&world);
    hint.updateHint(&world);
    frame(0);
    EXPECT_EQ(hint.slide, before);
}

} // namespace
