// The composed picture of the title and of one frame of every demo stage, rendered headless at
// 1280x720 through the game controller and the real renderer, compared pixel by pixel with the
// pictures kept in tests/data/frames/. The kept pictures are the renderer's own output from before
// any change to how a frame is drawn: a change that draws less (caches, skipped hidden layers)
// must leave the picture as it was.
//
// Every frame starts from the same state (the random generator's start seed, a fresh save, a hand
// driven clock), so the software driver draws it the same on every run. The tolerance leaves room
// for what a drawing change may move without changing the picture: a rounding of one or two steps
// in a channel where a cached layer is sampled instead of drawn, and stray edge pixels where
// coverage of a sub-pixel position flips. A layer left out, or drawn in the wrong order, changes
// a large share of the screen by far more.
//
// KESTRUNE_UPDATE_FRAMES=1 writes the pictures of this run as the kept ones (after a deliberate
// change of the demo content or of how a frame looks); the test then passes and says so. Every
// picture that differs is written under the build folder's "artefacts/frames/" beside a map of
// where it differs.
#include "app/GameCore.h"
#include "core/FileUtil.h"
#include "core/GameMode.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/SaveGame.h"
#include "effects/LightDefs.h"
#include "effects/ParticleEmitter.h"
#include "input/InputManager.h"
#include "objects/Waterfall.h"
#include "platform/PngImage.h"
#include "platform/gl/GLDrawStates.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLFrameRunner.h"
#include "render/GLRenderer.h"
#include "support/FrameClock.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "ui/TitleMenu.h"
#include "world/World.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A pixel differs when one of its channels is off by more than this (of 255): more than the
// rounding of a cached layer sampled once more, far less than any surface against another.
constexpr int kChannelTolerance = 12;
// The share of pixels that may differ: a few rows of edge pixels of the screen. A sprite layer
// left out changes several percent of the screen.
constexpr double kDifferingShare = 0.002;
// The mean absolute difference of all channels: a small shift everywhere (a wrong blend, a dimmer
// light) stays under the per-pixel tolerance but moves the mean.
constexpr double kMeanTolerance = 0.5;

// Logic ticks after a stage is entered: its entry fade is over and its objects have taken their
// first steps.
constexpr int kStageTicks = 12;
constexpr uint32_t kStageSeed = 84;

// Every stage the demo generator writes, the title's backdrops aside (the title shows the first).
constexpr const char* kStages[] = {"op_opening", "op_falling_free", "op01", "w1", "w2", "mine_puzzles", "lift_hall",
    "collapse", "boss01", "op_rocket", "office_vault", "fast_travel", "tile_families", "this_is_a_puzzle"};

struct Difference
{
    size_t differing = 0;
    double mean = 0;
    std::vector<uint8_t> map; // white where a pixel differs, RGBA
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    d.map.assign(a.size(), 0);
    double total = 0;
    for (size_t p = 0; p < a.size() / 4; ++p) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int off = std::abs(int(a[p * 4 + c]) - int(b[p * 4 + c]));
            total += off;
            worst = std::max(worst, off);
        }
        d.map[p * 4 + 3] = 255;
        if (worst > kChannelTolerance) {
            ++d.differing;
            d.map[p * 4] = d.map[p * 4 + 1] = d.map[p * 4 + 2] = 255;
        }
    }
    d.mean = total / double(a.size() / 4 * 3);
    return d;
}

// The generators every picture draws from, back at their start states: the game's, the shared
// twister's and the drawn effects' own streams (particles, flickering lights, waterfalls, which no
// stage start seeds), whatever the tests before this one in the process left them at.
void restartRandomStreams()
{
    gameSrand(kGameRandStartSeed);
    MTRand_int32::seed(kMTRandStartSeed);
    particleRandom().seed(kGameRandStartSeed);
    lightRandom().seed(kGameRandStartSeed);
    waterfallRandom().seed(kGameRandStartSeed);
}

class FramePicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
        ASSERT_NE(data, nullptr);
        ASSERT_NE(source, nullptr);
        dataDir = data;
        keptDir = std::filesystem::path(source) / "tests" / "data" / "frames";
        artefacts = std::filesystem::path(dataDir).parent_path() / "artefacts" / "frames";
        const char* update = std::getenv("KESTRUNE_UPDATE_FRAMES");
        updating = update != nullptr && std::string(update) == "1";
        inData = std::make_unique<WorkingFolder>(dataDir);
        loadTileDefsFrom(dataDir + "/tiledefs/", BlockRegistry::instance());
    }
    void TearDown() override { loadTileDefsFrom(emptyDefs.path(), BlockRegistry::instance()); }

    // The game on a headless context, from the generator's start seed and a fresh save.
    struct Game
    {
        SaveGame save;
        Current<SaveGame>::Scope saveInstalled {save};
        std::unique_ptr<GLRenderer> renderer;
        std::optional<Current<GameRenderer>::Scope> installed;
        std::unique_ptr<GameCore> core;
        FrameClock* clock;

        Game(const std::string& dataDir, FrameClock& frameClock, bool warmDrawStates = true)
            : clock(&frameClock)
        {
            restartRandomStreams();
            // Every stage's random draws start from one seed (put back after the test).
            gameplayInput().setSeedSource([] { return kStageSeed; });
            save.config().consentBits = 0;
            GLRenderer::Options options;
            options.imageFolder = dataDir + "/images/";
            options.watchImages = false;
            options.warmDrawStates = warmDrawStates;
            renderer = std::make_unique<GLRenderer>(
                std::make_unique<HeadlessGLDisplay>(kWidth, kHeight, 1920, 1080), std::move(options));
            installed.emplace(*renderer);
            core = std::make_unique<GameCore>();
        }
        ~Game()
        {
            core.reset();
            installed.reset();
            renderer.reset();
        }
        World& shown() const
        {
            return core->mode() == GameMode::Title ? static_cast<World&>(*core->titleMenu()) : *core->playWorld();
        }
        void runTicks(int ticks)
        {
            const int32_t until = shown().tickCount() + ticks;
            for (int frame = 0; frame < 10 * ticks && shown().tickCount() < until; ++frame) {
                // Each frame as long as a frame may count for: three frames a tick.
                clock->advance(World::kMaxFrameCredit);
                core->tick();
            }
        }
    };

    // Compares the last frame with the kept picture `name` (or keeps it, when updating).
    void expectKeptPicture(Game& game, const std::string& name)
    {
        const std::vector<uint8_t> frame = game.renderer->frameRunner().readImageTopDown();
        ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
        const std::filesystem::path kept = keptDir / (name + ".png");
        if (updating) {
            Bytes png;
            ASSERT_TRUE(encodePng(kWidth, kHeight, frame, false, png));
            std::filesystem::create_directories(keptDir);
            ASSERT_TRUE(writeFileAtomically(kept.string(), png));
            std::printf("kept %s as the picture of %s\n", kept.string().c_str(), name.c_str());
            return;
        }
        const auto bytes = readWholeFile(kept.string());
        ASSERT_TRUE(bytes) << "no kept picture " << kept;
        RgbaImage expected;
        std::string error;
        ASSERT_TRUE(decodePng(*bytes, expected, error)) << kept << ": " << error;
        ASSERT_EQ(expected.width, kWidth);
        ASSERT_EQ(expected.height, kHeight);
        const Difference d = compare(frame, expected.pixels);
        const double share = double(d.differing) / double(kWidth * kHeight);
        std::printf("%s: %zu pixels differ, mean difference %.4f\n", name.c_str(), d.differing, d.mean);
        EXPECT_LE(share, kDifferingShare) << name << ": " << d.differing << " pixels differ";
        EXPECT_LE(d.mean, kMeanTolerance) << name << ": mean difference " << d.mean;
        if (share > kDifferingShare || d.mean > kMeanTolerance) {
            std::filesystem::create_directories(artefacts);
            Bytes png, mapPng;
            ASSERT_TRUE(encodePng(kWidth, kHeight, frame, false, png));
            ASSERT_TRUE(encodePng(kWidth, kHeight, d.map, false, mapPng));
            ASSERT_TRUE(writeFileAtomically((artefacts / (name + ".png")).string(), png));
            ASSERT_TRUE(writeFileAtomically((artefacts / (name + "_differs.png")).string(), mapPng));
        }
    }

    FrameClock clock;
    std::string dataDir;
    std::filesystem::path keptDir;
    std::filesystem::path artefacts;
    bool updating = false;
    std::unique_ptr<WorkingFolder> inData;
    TempFolder emptyDefs;
};

TEST_F(FramePicture, TitleAndEveryDemoStageLookAsKept)
{
    // One game and one context for every picture; each stage is entered from the generator's
    // start seed.
    Game game(dataDir, clock);
    game.core->tick(); // the loading frame: resources, tasks, the title
    ASSERT_EQ(game.core->mode(), GameMode::Title);
    game.runTicks(kStageTicks);
    ASSERT_LE(game.core->titleMenu()->fadeLevel(), 0.0f);
    expectKeptPicture(game, "title");
    for (const char* stage : kStages) {
        SCOPED_TRACE(stage);
        restartRandomStreams();
        ASSERT_TRUE(game.core->goToStage(nullptr, stage, false));
        game.core->tick();
        ASSERT_STREQ(game.shown().levelName(), stage);
        game.runTicks(kStageTicks);
        expectKeptPicture(game, std::string("stage_") + stage);
    }
    if (updating)
        GTEST_SKIP() << "the pictures of this run were kept";
}

// The sprite render's state combinations drawn ahead (when the renderer starts) leave every
// picture of the frame as it was, and include each combination that frames of play then draw
// the sprites with (the title, and stages with explosions, kept tile chunks and sprites hidden
// behind others): a software driver builds its code for each when the renderer starts, and no
// frame of play waits for it.
TEST_F(FramePicture, DrawStatesWarmedAheadCoverTheFramesSpritesAndChangeNoPicture)
{
    Game game(dataDir, clock, false);
    game.core->tick();
    game.runTicks(2);
    GLFrameRunner& frame = game.renderer->frameRunner();
    const auto pictures = [&frame] {
        std::vector<std::vector<uint8_t>> all {frame.readImageTopDown()};
        for (int target = 0; target < frame.gBuffer().targetCount(); ++target)
            all.push_back(frame.gBuffer().readRgbaTopDown(target));
        return all;
    };
    const auto before = pictures();
    // Bound as the frame leaves it when the G-buffer was its last target.
    frame.gBuffer().bindForDrawing();
    std::set<std::string> warmed;
    {
        const GLDrawStates::Recording recording;
        game.renderer->warmDrawStates();
        warmed = recording.keys();
    }
    EXPECT_TRUE(pictures() == before) << "the warm-up drew into a target of the frame";

    const GLDrawStates::Recording drawn;
    game.runTicks(kStageTicks);
    for (const char* stage : {"collapse", "office_vault"}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(game.core->goToStage(nullptr, stage, false));
        game.core->tick();
        game.runTicks(kStageTicks);
    }
    size_t sprites = 0;
    for (const std::string& key : drawn.keys()) {
        if (!key.starts_with("sprites:"))
            continue;
        ++sprites;
        EXPECT_TRUE(warmed.contains(key)) << "drawn, not warmed: " << key;
    }
    EXPECT_GT(sprites, 4u);
}

// As the game starts: the first picture (the title's) waits for none of the sprite render's state
// combinations drawn ahead, a few are drawn behind each later frame of the title, and entering a
// stage draws all that are left before its first frame, so no frame of play meets one the driver
// has yet to build. Drawn piece by piece, they are the same combinations as drawn at once. The
// minimaps, which the title does not draw, are packed before that frame too, not in the title's.
TEST_F(FramePicture, DrawStatesAreWarmedBehindTheTitleAndAllBeforeTheFirstFrameOfPlay)
{
    Game game(dataDir, clock);
    GLRenderer& renderer = *game.renderer;
    const size_t all = renderer.drawStatesLeftToWarm();
    ASSERT_GT(all, 3 * GLRenderer::kDrawStatesWarmedPerFrame);
    std::set<std::string> pieces;
    {
        const GLDrawStates::Recording recording;
        game.core->tick(); // the loading frame draws the title's first picture
        ASSERT_EQ(game.core->mode(), GameMode::Title);
        EXPECT_EQ(renderer.drawStatesLeftToWarm(), all) << "the first picture waited for the warm-up";
        game.core->tick(); // presents it, draws the next, warms behind it
        EXPECT_EQ(renderer.drawStatesLeftAtLastFrame(), all);
        EXPECT_EQ(renderer.drawStatesLeftToWarm(), all - GLRenderer::kDrawStatesWarmedPerFrame);
        pieces = recording.keys();
        ASSERT_NE(worldMapMeta(), nullptr);
        EXPECT_TRUE(worldMapMeta()->minimapPackDirty()) << "the title's frames packed the minimaps";
    }
    ASSERT_TRUE(game.core->goToStage(nullptr, "op01", false));
    {
        const GLDrawStates::Recording recording;
        game.core->tick();
        ASSERT_EQ(game.core->mode(), GameMode::Play);
        EXPECT_EQ(renderer.drawStatesLeftAtLastFrame(), 0u) << "the first frame of play began before the warm-up ended";
        EXPECT_EQ(renderer.drawStatesLeftToWarm(), 0u);
        EXPECT_FALSE(worldMapMeta()->minimapPackDirty()) << "the minimaps were not packed before play";
        pieces.insert(recording.keys().begin(), recording.keys().end());
    }
    std::set<std::string> whole;
    {
        const GLDrawStates::Recording recording;
        renderer.warmDrawStates();
        whole = recording.keys();
    }
    ASSERT_FALSE(whole.empty());
    for (const std::string& key : whole)
        EXPECT_TRUE(pieces.contains(key)) << "drawn at once, not piece by piece: " << key;
}

} // namespace
