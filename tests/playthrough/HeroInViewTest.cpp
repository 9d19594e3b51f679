// The boxes the demo puts up while the hero stands by them leave the hero in view: the opening's
// "Who wakes up?" panel beside either hero, the lift hall's cage-stop hint and its results panel
// (kept in view as the camera moves) from the floor and from the ledge, and the hall of shrines'
// results panel over its first cells. The stages are played from the keyboard and drawn by the real
// renderer on a headless context; the hero's cell is drawn once as it is and once with the hero
// hidden, and the hero must change most of what its cell shows on the screen: a box drawn over the
// hero hides it in both frames. The frames are kept under the build folder's "artefacts/boxes/".
#include "characters/Miner.h"
#include "core/FileUtil.h"
#include "platform/PngImage.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/BasicCamera.h"
#include "render/GLFrameRunner.h"
#include "render/GLRenderer.h"
#include "support/KeyStagePlay.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The play view is the stage at twice its size.
constexpr int kZoom = 2;
// Of the hero's cell and the cell above it (the sprite stands taller than its cell), the pixels
// the hero changes when it shows; an uncovered hero changes well over this.
constexpr size_t kHeroPixels = 900;

class HeroInView : public KeyStagePlay
{
protected:
    HeroInView()
    {
        GLRenderer::Options options;
        options.imageFolder = dataFolder() + "/images/";
        options.watchImages = false;
        renderer = std::make_unique<GLRenderer>(
            std::make_unique<HeadlessGLDisplay>(kWidth, kHeight, 1920, 1080), std::move(options));
        installed.emplace(*renderer);
    }
    ~HeroInView() override
    {
        if (runnerStarted)
            keys().releaseHeldKeys();
        core.reset();
        installed.reset();
    }

    void play(const char* stage, const std::string& keyText)
    {
        if (!core) {
            start(stage);
            runnerStarted = true;
        }
        ASSERT_TRUE(playText(keyText));
    }

    // How many pixels of the hero's cell, and the cell above, the hero changes on the screen.
    size_t heroPixelsShown(const std::string& picture)
    {
        const std::vector<uint8_t> shown = frame();
        keep(picture, shown);
        Miner& hero = world().player();
        hero.visible = 0;
        const std::vector<uint8_t> hidden = frame();
        hero.visible = 1;
        int left = 0, top = 0;
        gameRenderer().getCamera()->getTopLeft(left, top);
        const int x0 = (hero.col() * 32 - left) * kZoom, y0 = ((hero.row() - 1) * 32 - top) * kZoom;
        size_t changed = 0;
        for (int y = std::max(y0, 0); y < std::min(y0 + 64 * kZoom, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + 32 * kZoom, kWidth); ++x) {
                const size_t p = (size_t(y) * kWidth + size_t(x)) * 4;
                if (std::abs(shown[p] - hidden[p]) + std::abs(shown[p + 1] - hidden[p + 1])
                        + std::abs(shown[p + 2] - hidden[p + 2])
                    > 48)
                    ++changed;
            }
        return changed;
    }

private:
    std::vector<uint8_t> frame()
    {
        core->tick();
        return renderer->frameRunner().readImageTopDown();
    }
    static void keep(const std::string& name, const std::vector<uint8_t>& picture)
    {
        const std::filesystem::path folder = std::filesystem::path(dataFolder()).parent_path() / "artefacts" / "boxes";
        std::filesystem::create_directories(folder);
        Bytes png;
        ASSERT_TRUE(encodePng(kWidth, kHeight, picture, false, png));
        ASSERT_TRUE(writeFileAtomically((folder / (name + ".png")).string(), png));
    }

    // Each frame wait lasts about 50 ms of game time: three or four drawn frames a logic tick, not
    // ten (the frames are most of a case's time).
    FrameClock fewerFrames {1, 33'334};
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
    bool runnerStarted = false;
};

TEST_F(HeroInView, BesideTheOpeningsChoicePanel)
{
    play("op_opening", "until stage op_opening\nwait 11\npress Return\nwait 16\n");
    EXPECT_GT(heroPixelsShown("opening_first_hero"), kHeroPixels);
    play("op_opening", "press D\nwait 8\n");
    EXPECT_GT(heroPixelsShown("opening_second_hero"), kHeroPixels);
}

TEST_F(HeroInView, AtTheCageStopAndOnTheLedgeOfTheLiftHall)
{
    play(
        "lift_hall", "until stage lift_hall\nhold D 3\nwait 6\nhold D 1\nwait 1\nhold D 4\nwait 4\nexpect cell 9 17\n");
    EXPECT_GT(heroPixelsShown("lift_hall_cage_stop"), kHeroPixels);
    play("lift_hall", "press Return\nwait 50\nhold D 8\nwait 2\n");
    EXPECT_GT(heroPixelsShown("lift_hall_ledge"), kHeroPixels);
}

TEST_F(HeroInView, UnderTheHallOfShrinesResultsPanel)
{
    play("fast_travel", "until stage fast_travel\nwait 6\n");
    EXPECT_GT(heroPixelsShown("hall_start"), kHeroPixels);
    play("fast_travel", "hold D 5\nwait 2\n");
    EXPECT_GT(heroPixelsShown("hall_under_panel"), kHeroPixels);
}

} // namespace
