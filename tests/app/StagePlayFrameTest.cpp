// A demo stage played through the real game controller and drawn by the real renderer: the data
// folder's tile definitions, sheets and levels, the controller's loading frame, a stage change,
// keys fed through the game's key filter, logic ticks from the frame clock, and frames composed
// on a headless OpenGL context. The last frame is kept as a PNG under the build folder and a few
// of its pixels are checked against what the tile sheet holds for the cells in view. The title's
// backdrop stage is drawn the same way under the title, with the player lit by its light.
#include "app/GameCore.h"
#include "app/MyApp.h"
#include "characters/Miner.h"
#include "characters/NPCMiner.h"
#include "core/FileUtil.h"
#include "core/GameMode.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "objects/AnimeDeco.h"
#include "objects/EndStageItem.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "objects/kinds/AmbientSpawners.h"
#include "objects/kinds/BasicChest.h"
#include "objects/kinds/Butterfly.h"
#include "objects/kinds/Checkpoint.h"
#include "objects/kinds/FastTravelDoor.h"
#include "objects/kinds/LightPoint.h"
#include "objects/kinds/LoreObject.h"
#include "platform/PngImage.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FTRInternal.h"
#include "render/FreetypeRenderer.h"
#include "render/GLFrameRunner.h"
#include "render/GLRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"
#include "render/TextTable.h"
#include "script/NamedFlags.h"
#include "support/FrameClock.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageEdit.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "tiles/BlockRegistry.h"
#include "tiles/PhaseBlocks.h"
#include "tiles/TileDefs.h"
#include "ui/TitleMenu.h"
#include "ui/WorldMapViewer.h"
#include "world/StageHud.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <optional>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
// The play view shows the stage at twice its size.
constexpr int kZoom = 2;
constexpr int kCell = 32;
constexpr int kRightKey = 'D';

using Colour = std::array<double, 3>;

// The mean colour of a rectangle of an RGBA image of rows from the top.
Colour meanColour(const std::vector<uint8_t>& rgba, int width, int x0, int y0, int w, int h)
{
    Colour sum {};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
    for (double& c : sum)
        c /= double(w * h);
    return sum;
}

// The colour as a direction: the lights of these stages are grey, so they scale a surface's colour
// without turning it, and the shading of a pixel drops out.
Colour hue(Colour c)
{
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (double& v : c)
        v = length > 0 ? v / length : 0;
    return c;
}

double hueDistance(const Colour& a, const Colour& b)
{
    const Colour ha = hue(a), hb = hue(b);
    return std::sqrt(
        (ha[0] - hb[0]) * (ha[0] - hb[0]) + (ha[1] - hb[1]) * (ha[1] - hb[1]) + (ha[2] - hb[2]) * (ha[2] - hb[2]));
}

class StagePlayFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every stage starts from the generator's start state, whatever ran before it in the
        // process: what spawns at random (ambient life, explosions) does not depend on the order.
        gameSrand(kGameRandStartSeed);
        const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(fromEnv, nullptr);
        data = fromEnv;
        inData = std::make_unique<WorkingFolder>(data);
        ASSERT_TRUE(readPng(data + "/images/tiles.png", tilesSheet));
        loadTileDefsFrom(data + "/tiledefs/", BlockRegistry::instance());

        GLRenderer::Options options;
        options.imageFolder = data + "/images/";
        options.watchImages = false;
        renderer = std::make_unique<GLRenderer>(
            std::make_unique<HeadlessGLDisplay>(kScreenWidth, kScreenHeight, 1920, 1080), std::move(options));
        installed.emplace(*renderer);
        core = std::make_unique<GameCore>();
    }
    void TearDown() override
    {
        (void)gameplayInput().stopRecording();
        core.reset();
        installed.reset();
        renderer.reset();
        loadTileDefsFrom(emptyDefs.path(), BlockRegistry::instance());
    }

    static bool readPng(const std::string& path, RgbaImage& image)
    {
        const auto bytes = readWholeFile(path);
        std::string error;
        return bytes && decodePng(*bytes, image, error);
    }

    // The world on the screen: the title's backdrop or the play world.
    World& shown() const
    {
        World* world = core->mode() == GameMode::Title ? static_cast<World*>(core->titleMenu()) : core->playWorld();
        EXPECT_NE(world, nullptr);
        return *world;
    }

    // Frames until the shown world has run `ticks` more logic ticks.
    // The stage reads its buttons on its logic ticks: a key is held until the mode changes.
    void tap(int key)
    {
        const GameMode before = core->mode();
        MyApp::applyGameKey(true, key, 0);
        for (int frame = 0; frame < 60 && core->mode() == before; ++frame)
            core->tick();
        MyApp::applyGameKey(false, key, 0);
        core->tick();
    }
    // From the running game into the named stage, shown after one frame.
    void enterStage(const char* name)
    {
        core->tick();
        ASSERT_TRUE(core->goToStage(nullptr, name, false));
        core->tick();
        ASSERT_STREQ(shown().levelName(), name);
    }
    void runTicks(int ticks)
    {
        const int32_t until = shown().tickCount() + ticks;
        for (int frame = 0; frame < 100 * ticks && shown().tickCount() < until; ++frame)
            core->tick();
        ASSERT_GE(shown().tickCount(), until);
    }

    // The composed picture of the last frame, kept as a PNG beside the build's data folder.
    void capture(const std::string& name)
    {
        composed = renderer->frameRunner().readImageTopDown();
        ASSERT_EQ(composed.size(), size_t(kScreenWidth) * kScreenHeight * 4);
        const std::filesystem::path folder = std::filesystem::path(data).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        Bytes png;
        ASSERT_TRUE(encodePng(kScreenWidth, kScreenHeight, composed, false, png));
        const std::string path = (folder / name).string();
        ASSERT_TRUE(writeFileAtomically(path, png));
        std::printf("frame kept as %s\n", path.c_str());
    }

    // Screen pixel of a stage pixel in the last frame, whose view is centred on the world's view
    // centre.
    IntPoint screenOf(int stageX, int stageY) const
    {
        const IntPoint centre = shown().camera().viewCentre();
        return {(stageX - centre.x) * kZoom + kScreenWidth / 2, (stageY - centre.y) * kZoom + kScreenHeight / 2};
    }

    // The mean colour of the middle quarter of a cell on the screen, and on the tile sheet for the
    // image its front tile shows.
    static constexpr int kMiddle = kCell / 4;
    static constexpr int kMiddleInset = (kCell - kMiddle) / 2;
    Colour cellOnScreen(int col, int row) const
    {
        const IntPoint p = screenOf(col * kCell + kMiddleInset, row * kCell + kMiddleInset);
        return meanColour(composed, kScreenWidth, p.x, p.y, kMiddle * kZoom, kMiddle * kZoom);
    }
    Colour cellOnSheet(int col, int row) const
    {
        const TileCell cell = shown().tiles().tileAt(col, row);
        const uint16_t image = tileImageId(cell.type, cell.image);
        const int x = image % 32 * kCell + kMiddleInset, y = image / 32 * kCell + kMiddleInset;
        return meanColour(tilesSheet.pixels, tilesSheet.width, x, y, kMiddle, kMiddle);
    }
    // Whether the cell lies wholly in view, with a cell's margin.
    bool inView(int col, int row) const
    {
        const IntPoint a = screenOf((col - 1) * kCell, (row - 1) * kCell);
        const IntPoint b = screenOf((col + 2) * kCell, (row + 2) * kCell);
        return a.x >= 0 && a.y >= 0 && b.x <= kScreenWidth && b.y <= kScreenHeight;
    }
    // A front tile of this type inside a run of three of its type in its row, with tiles above and
    // below it: the edge blends and crusts of its neighbours stay clear of its middle.
    bool embedded(int col, int row, uint16_t type) const
    {
        const TileMap& map = shown().tiles();
        const auto typeAt = [&map](int c, int r) { return map.contains(c, r) ? map.tileAt(c, r).type : uint16_t(0); };
        return typeAt(col - 1, row) == type && typeAt(col + 1, row) == type && typeAt(col, row - 1) != 0
            && typeAt(col, row + 1) != 0;
    }

    // Whether the cell (or only the middle quarter that cellOnScreen measures) lies under the
    // title's menu: its logo, its rows or its notices (view pixels of the question page).
    bool underTitleMenu(int col, int row, bool middleOnly = false) const
    {
        if (core->mode() != GameMode::Title)
            return false;
        const int inset = middleOnly ? kMiddleInset : 0, side = middleOnly ? kMiddle : kCell;
        const IntPoint a = screenOf(col * kCell + inset, row * kCell + inset);
        const IntPoint b = screenOf(col * kCell + inset + side, row * kCell + inset + side);
        struct Box
        {
            int x0, y0, x1, y1;
        };
        constexpr Box kMenu[] = {{186, 38, 456, 172}, {150, 190, 490, 240}, {100, 306, 540, 356}};
        for (const Box& box : kMenu)
            if (a.x < box.x1 * kZoom && b.x > box.x0 * kZoom && a.y < box.y1 * kZoom && b.y > box.y0 * kZoom)
                return true;
        return false;
    }
    // The title after its loading frame, on the feedback question, once its fade from black is over.
    void settledTitle()
    {
        saveGame().config().consentBits = 0;
        core->tick(); // the loading frame: resources, tasks, the title
        ASSERT_EQ(core->mode(), GameMode::Title);
        runTicks(8);
        ASSERT_EQ(core->mode(), GameMode::Title);
        ASSERT_LE(core->titleMenu()->fadeLevel(), 0.0f);
    }

    // The lights of the stage are grey but for a few coloured ones (the red phase gate's, which
    // blinks with the gate): a light scales each channel of a surface by its own colour, so under
    // coloured lights only the ratio of two channels they all scale alike stays the surface's.
    // The channel pair every coloured light reaching the cell's middle scales alike: none when no
    // coloured light reaches it, {-1, -1} when no pair is kept by all.
    std::optional<std::pair<int, int>> channelsKeptUnderColouredLights(int col, int row) const
    {
        const float x = (float(col) + 0.5f) * float(kCell), y = (float(row) + 0.5f) * float(kCell);
        std::optional<std::pair<int, int>> kept;
        std::array<bool, 3> pairs = {true, true, true}; // (green, blue), (red, blue), (red, green)
        for (const ObjectEntry& entry : shown().objects().list()) {
            const auto* light = dynamic_cast<const LightPoint*>(entry.object.get());
            const RenderLight* l = light ? &light->light : nullptr;
            if (!l || (l->red == l->green && l->green == l->blue)
                || std::hypot(light->centreX() - x, light->centreY() - y) >= float(l->radius))
                continue;
            pairs[0] = pairs[0] && l->green == l->blue;
            pairs[1] = pairs[1] && l->red == l->blue;
            pairs[2] = pairs[2] && l->red == l->green;
            kept = pairs[0] ? std::pair(1, 2)
                : pairs[1]  ? std::pair(0, 2)
                : pairs[2]  ? std::pair(0, 1)
                            : std::pair(-1, -1);
        }
        return kept;
    }
    // The median over the middle quarter of a cell, on the screen and on the sheet, of the ratio of
    // two channels (a speck drawn over part of the cell does not move a median).
    double channelRatioOnScreen(int col, int row, std::pair<int, int> channels) const
    {
        const IntPoint p = screenOf(col * kCell + kMiddleInset, row * kCell + kMiddleInset);
        return medianRatio(composed, kScreenWidth, p.x, p.y, kMiddle * kZoom, channels);
    }
    double channelRatioOnSheet(int col, int row, std::pair<int, int> channels) const
    {
        const TileCell cell = shown().tiles().tileAt(col, row);
        const uint16_t image = tileImageId(cell.type, cell.image);
        return medianRatio(tilesSheet.pixels, tilesSheet.width, image % 32 * kCell + kMiddleInset,
            image / 32 * kCell + kMiddleInset, kMiddle, channels);
    }
    static double medianRatio(
        const std::vector<uint8_t>& rgba, int width, int x0, int y0, int side, std::pair<int, int> channels)
    {
        std::vector<double> ratios;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
                ratios.push_back(
                    (rgba[at + size_t(channels.first)] + 1.0) / (rgba[at + size_t(channels.second)] + 1.0));
            }
        std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
        return ratios[ratios.size() / 2];
    }

    // Every dirt and rock cell in view between tiles, above any water and clear of the title's
    // menu, shows the sheet's picture of its tile: dirt brown, rock grey. Counts the cells checked
    // of each. What moves over a cell (the laser's sparks and their lights, the red gate's
    // blinking light) comes and goes while the tile stays: given several frames of a still view
    // (the last one first), each cell is judged by the frame that shows it best.
    void expectTilesFromTheSheet(int& dirtCells, int& rockCells, std::vector<std::vector<uint8_t>> frames = {})
    {
        if (frames.empty())
            frames.push_back(composed);
        const std::vector<uint8_t> last = composed;
        World& world = shown();
        const uint16_t dirt = tileTypeByName("dirt");
        const uint16_t rock = tileTypeByName("rock");
        // The surface strips reach a cell above the water line.
        const int32_t dryRows
            = world.stageSettings().waterRow >= 0 ? world.stageSettings().waterRow - 1 : world.tiles().height();
        dirtCells = rockCells = 0;
        for (int row = 0; row < std::min(world.tiles().height(), dryRows); ++row)
            for (int col = 0; col < world.tiles().width(); ++col) {
                const uint16_t type = world.tiles().tileAt(col, row).type;
                if ((type != dirt && type != rock) || !inView(col, row) || !embedded(col, row, type)
                    || underTitleMenu(col, row))
                    continue;
                const auto kept = channelsKeptUnderColouredLights(col, row);
                if (kept && kept->first < 0)
                    continue;
                double best = 1e9;
                Colour shown {};
                for (const std::vector<uint8_t>& frame : frames) {
                    composed = frame;
                    const Colour screen = cellOnScreen(col, row);
                    const double off = kept
                        ? std::abs(
                            std::log(channelRatioOnScreen(col, row, *kept) / channelRatioOnSheet(col, row, *kept)))
                        : hueDistance(screen, cellOnSheet(col, row));
                    if (off < best) {
                        best = off;
                        shown = screen;
                    }
                }
                EXPECT_LT(best, 0.08) << "cell " << col << "," << row << (kept ? " (channel ratio)" : " (hue)")
                                      << " shows (" << shown[0] << ", " << shown[1] << ", " << shown[2] << ")";
                EXPECT_GT(shown[0] + shown[1] + shown[2], 30.0) << "cell " << col << "," << row << " is lit";
                ++(type == rock ? rockCells : dirtCells);
            }
        composed = last;
    }

    // The world map's legend: its texts and icons, the bright pixels of its bar's rows, lie between
    // the bar's ends (1280-unit screen x 40 and 1240), and there are some.
    void expectLegendOnItsBar() const
    {
        int first = kScreenWidth, last = -1;
        for (int y = 600; y < 638; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const uint8_t* p = &composed[(size_t(y) * kScreenWidth + size_t(x)) * 4];
                if (std::max({p[0], p[1], p[2]}) > 160) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        ASSERT_GE(last, 0) << "the legend shows";
        EXPECT_GE(first, 40) << "the legend's left end";
        EXPECT_LE(last, 1240) << "the legend's right end";
    }

    // Each frame wait lasts about 50 ms of game time, as on a machine that draws 20 frames a
    // second: the stage's ticks (6 a second) and what they do are those of any frame rate, and a
    // case draws a third of the frames it would at 60 (the frames are most of a case's time).
    FrameClock clock {1, 33'334};
    std::string data;
    std::unique_ptr<WorkingFolder> inData;
    TempFolder emptyDefs;
    RgbaImage tilesSheet;
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
    std::unique_ptr<GameCore> core;
    std::vector<uint8_t> composed;
};

TEST_F(StagePlayFrame, TitleShowsItsBackdropStageRunning)
{
    settledTitle();
    ASSERT_STREQ(shown().levelName(), "title_mine");
    capture("title_frame.png");
    // Eight frames 5 ticks apart: a spark's light lies over the checked cell in about a third of
    // the frames, so all eight are disturbed far less than once in ten thousand runs.
    std::vector<std::vector<uint8_t>> frames = {composed};
    for (int i = 0; i < 7; ++i) {
        runTicks(5);
        frames.push_back(renderer->frameRunner().readImageTopDown());
    }

    int dirtCells = 0, rockCells = 0;
    expectTilesFromTheSheet(dirtCells, rockCells, frames);
    // The menu covers the middle of the screen; dirt lies beside it.
    EXPECT_GE(dirtCells, 1) << "between the grass line and the cave";
    // The flooded cave under the shaft shows the water's blue.
    const int waterRow = shown().stageSettings().waterRow;
    ASSERT_GE(waterRow, 0);
    const Colour water = cellOnScreen(8, waterRow + 1);
    EXPECT_GT(water[2], water[0] + 10) << "water shows (" << water[0] << ", " << water[1] << ", " << water[2] << ")";
}

TEST_F(StagePlayFrame, TitlePlayerStandsLitBeforeItsBackdropAndWater)
{
    settledTitle();
    ASSERT_STREQ(shown().levelName(), "title_mine");
    ASSERT_GE(shown().stageSettings().waterRow, 0);
    capture("title_player_frame.png");

    // The middle of the player's picture (clear of the frame number and the corner mark) as drawn,
    // and in the "boar" sheet at the frame the sprite shows.
    Miner& player = shown().player();
    float x = 0, y = 0;
    player.drawnPosition(&x, &y);
    constexpr int kInset = 12, kSide = 8;
    const auto playerOnScreen = [&] {
        const IntPoint p = screenOf(int(x) + kInset, int(y) + kInset);
        return meanColour(composed, kScreenWidth, p.x, p.y, kSide * kZoom, kSide * kZoom);
    };
    RgbaImage boar;
    ASSERT_TRUE(readPng(data + "/images/boar.png", boar));
    const SpriteFrame frame = player.animatedSprite().getFrame();
    ASSERT_EQ(frame.width, float(kCell));
    const int u = int(std::lround(std::min(frame.u, frame.u + frame.uSize) * float(boar.width)));
    const int v = int(std::lround(frame.v * float(boar.height)));
    const Colour picture = meanColour(boar.pixels, boar.width, u + kInset, v + kInset, kSide, kSide);
    const Colour lit = playerOnScreen();
    EXPECT_LT(hueDistance(lit, picture), 0.08)
        << "the player shows (" << lit[0] << ", " << lit[1] << ", " << lit[2] << "), its picture (" << picture[0]
        << ", " << picture[1] << ", " << picture[2] << ")";

    // A sky cell above the ground shows the backdrop, not the empty screen behind it.
    constexpr int kSkyCol = 4, kSkyRow = 5;
    ASSERT_TRUE(inView(kSkyCol, kSkyRow));
    ASSERT_EQ(shown().tiles().tileAt(kSkyCol, kSkyRow).type, 0);
    const Colour sky = cellOnScreen(kSkyCol, kSkyRow);
    // Under the water line the cave is tinted blue: a cell clear of the menu's notices, which lie
    // over the lit picture in their own colours.
    const auto middleOnScreen = [&](int col, int row) {
        const IntPoint p = screenOf(col * kCell + kMiddleInset, row * kCell + kMiddleInset);
        return p.x >= 0 && p.y >= 0 && p.x + kMiddle * kZoom <= kScreenWidth && p.y + kMiddle * kZoom <= kScreenHeight;
    };
    int waterCol = 0;
    while (waterCol < shown().tiles().width()
        && (!middleOnScreen(waterCol, shown().stageSettings().waterRow + 1)
            || underTitleMenu(waterCol, shown().stageSettings().waterRow + 1, true)))
        ++waterCol;
    ASSERT_LT(waterCol, shown().tiles().width());
    const Colour water = cellOnScreen(waterCol, shown().stageSettings().waterRow + 1);

    // The same frame without the player's light, the background and the water.
    editStage(shown(), [&](StageSettings& s) {
        s.playerLight.fill(uint16_t(0));
        s.background = 4; // no set has this number
    });
    const int32_t waterRow = shown().stageSettings().waterRow;
    editStage(shown(), [&](StageSettings& s) { s.waterRow = -1; });
    core->tick();
    composed = renderer->frameRunner().readImageTopDown();
    player.drawnPosition(&x, &y);
    const Colour unlit = playerOnScreen();
    const auto brightness = [](const Colour& c) { return c[0] + c[1] + c[2]; };
    // Without its light the player has only the stage's grey ambient (128 of 255); its light, close
    // by and as strong again, takes it most of the way to its picture's own colour.
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(unlit[c], picture[c] * 128.0 / 255.0, 3.0) << "channel " << c;
    EXPECT_GT(brightness(lit), 1.7 * brightness(unlit))
        << "lit (" << lit[0] << ", " << lit[1] << ", " << lit[2] << "), unlit (" << unlit[0] << ", " << unlit[1] << ", "
        << unlit[2] << ")";
    const Colour bare = cellOnScreen(kSkyCol, kSkyRow);
    EXPECT_GT(std::abs(brightness(sky) - brightness(bare)) + 100 * hueDistance(sky, bare), 30.0)
        << "sky (" << sky[0] << ", " << sky[1] << ", " << sky[2] << "), without the backdrop (" << bare[0] << ", "
        << bare[1] << ", " << bare[2] << ")";
    const Colour dry = cellOnScreen(waterCol, waterRow + 1);
    EXPECT_GT(water[2] / brightness(water), dry[2] / brightness(dry) + 0.05)
        << "water (" << water[0] << ", " << water[1] << ", " << water[2] << "), dry (" << dry[0] << ", " << dry[1]
        << ", " << dry[2] << ")";
}

TEST_F(StagePlayFrame, WalkedStageShowsItsTilesWhereTheyLie)
{
    core->tick();
    ASSERT_TRUE(core->resourcesLoaded());
    ASSERT_TRUE(core->goToStage(nullptr, "w1", false));
    core->tick();
    ASSERT_EQ(core->mode(), GameMode::Play);
    ASSERT_STREQ(shown().levelName(), "w1");
    const int startCol = shown().player().col();
    const int startRow = shown().player().row();

    // Right held through the key filter for two ticks walks the player right.
    MyApp::applyGameKey(true, kRightKey, 0);
    runTicks(2);
    MyApp::applyGameKey(false, kRightKey, 0);
    runTicks(3);
    EXPECT_GT(shown().player().col(), startCol) << "the held key walked the player";
    EXPECT_EQ(shown().player().row(), startRow);
    // The frame the player's sprite shows now is the one the next frame draws.
    Miner& player = shown().player();
    const SpriteFrame playerFrame = player.animatedSprite().getFrame();
    core->tick();
    capture("stage_w1_frame.png");

    int dirtCells = 0, rockCells = 0;
    expectTilesFromTheSheet(dirtCells, rockCells);
    EXPECT_GT(dirtCells, 10);
    EXPECT_GT(rockCells, 0);

    // The player stands in its cell showing its sheet's frame: the middle of the cell on the
    // screen has the colour of the middle of that frame on the sheet.
    RgbaImage sheet;
    ASSERT_TRUE(readPng(data + "/images/" + player.sheetName() + ".png", sheet));
    const int half = 4;
    const IntPoint onScreen
        = screenOf(player.col() * kCell + kCell / 2 - half, player.row() * kCell + kCell / 2 - half);
    const Colour shownColour
        = meanColour(composed, kScreenWidth, onScreen.x, onScreen.y, 2 * half * kZoom, 2 * half * kZoom);
    const int texelX = int((playerFrame.u + playerFrame.uSize / 2) * float(sheet.width));
    const int texelY = int((playerFrame.v + playerFrame.vSize / 2) * float(sheet.height));
    const Colour sheetColour = meanColour(sheet.pixels, sheet.width, texelX - half, texelY - half, 2 * half, 2 * half);
    EXPECT_LT(hueDistance(shownColour, sheetColour), 0.08)
        << "the player shows (" << shownColour[0] << ", " << shownColour[1] << ", " << shownColour[2]
        << "), its frame holds (" << sheetColour[0] << ", " << sheetColour[1] << ", " << sheetColour[2] << ")";
    // An empty cell above the ground shows no dirt.
    const Colour air = cellOnScreen(startCol, startRow - 3);
    const Colour dirtPicture = cellOnSheet(1, 9);
    EXPECT_GT(hueDistance(air, dirtPicture), 0.1) << "air shows (" << air[0] << ", " << air[1] << ", " << air[2] << ")";
}

// The demo gate of "w1": the player reaches the lever marker, the ground shakes while the gate's
// marker flashes, and the wall of blue phase blocks opens. The frames mid-rumble and after are kept.
TEST_F(StagePlayFrame, W1GateRumblesAndOpensWhenThePlayerReachesTheLever)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w1"));
    ASSERT_EQ(shown().runningSequences().size(), 1u) << "the stage's container started its sequence";
    constexpr int kGateCol = 21, kGateRow = 7;
    const uint16_t blue = tileTypeByName("phase_blue");
    ASSERT_EQ(shown().tiles().tileAt(kGateCol, kGateRow).type, blue);
    runTicks(2);
    constexpr int32_t kBlue = 1;
    const auto gateSolid = [&] { return isPhaseSolid(shown().tiles(), kGateCol, kGateRow, kBlue); };
    EXPECT_TRUE(gateSolid()) << "the wall stands while the player is away";

    // Onto the lever's right-hand column, with the camera snapped to where it follows the player.
    shown().player().placeAt(12, 7);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(1);
    core->tick();
    ASSERT_TRUE(inView(kGateCol, kGateRow));
    capture("stage_w1_gate_rumble.png");
    const Colour standing = cellOnScreen(kGateCol, kGateRow);
    runTicks(7);
    EXPECT_EQ(shown().localFlag(NameHash("phase_blue").value), 1);
    EXPECT_FALSE(gateSolid()) << "the wall opened";
    EXPECT_TRUE(shown().runningSequences().empty());
    core->tick();
    capture("stage_w1_gate_open.png");
    const Colour open = cellOnScreen(kGateCol, kGateRow);
    // The standing block is blue; the open cell shows the dark back wall behind it.
    EXPECT_GT(standing[2], standing[0] + 20)
        << "gate (" << standing[0] << ", " << standing[1] << ", " << standing[2] << ")";
    EXPECT_LT(open[2], open[0] + 20) << "opening (" << open[0] << ", " << open[1] << ", " << open[2] << ")";
}

// The demo cutscene trigger of "w1": the player walks into it by the start, its script waits 45
// ticks and opens the red wall at the far right. The frames before and after are kept.
TEST_F(StagePlayFrame, W1RedWallOpensAfterThePlayerWalksPastTheCutsceneTrigger)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w1"));
    constexpr int kWallCol = 28, kWallRow = 7;
    constexpr int32_t kRed = 0;
    ASSERT_EQ(shown().tiles().tileAt(kWallCol, kWallRow).type, tileTypeByName("phase_red"));
    const auto wallSolid = [&] { return isPhaseSolid(shown().tiles(), kWallCol, kWallRow, kRed); };
    EXPECT_TRUE(wallSolid());
    ASSERT_EQ(shown().objects().ofType(kObjectCutsceneTrigger).size(), 1u);

    // Into the trigger: one script starts and the trigger is gone.
    shown().player().placeAt(6, 7);
    runTicks(2);
    EXPECT_TRUE(shown().objects().ofType(kObjectCutsceneTrigger).empty());
    EXPECT_TRUE(wallSolid()) << "the script waits first";

    // Before the wall, with the camera snapped to it.
    shown().player().placeAt(25, 7);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(1);
    core->tick();
    ASSERT_TRUE(inView(kWallCol, kWallRow));
    capture("stage_w1_red_wall_standing.png");
    const Colour standing = cellOnScreen(kWallCol, kWallRow);
    runTicks(45);
    EXPECT_EQ(shown().localFlag(NameHash("phase_red").value), 1);
    EXPECT_FALSE(wallSolid()) << "the script opened the wall";
    core->tick();
    capture("stage_w1_red_wall_open.png");
    const Colour open = cellOnScreen(kWallCol, kWallRow);
    EXPECT_GT(standing[0], standing[2] + 20)
        << "wall (" << standing[0] << ", " << standing[1] << ", " << standing[2] << ")";
    EXPECT_LT(open[0], open[2] + 20) << "opening (" << open[0] << ", " << open[1] << ", " << open[2] << ")";
}

// The demo's flag trigger and checkpoint posts in "w1": the first step right of the start sets the
// green switch and the green wall ahead opens; the post past the blue gate saves the stage, holds
// the player in its shock and then glows; a death brings the player back to it with the stage as
// it was saved. The frames of each moment are kept.
TEST_F(StagePlayFrame, W1GreenWallOpensByItsFlagTriggerAndThePostTakesThePlayerBack)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w1"));
    constexpr int kWallCol = 7, kWallRow = 7;
    constexpr int32_t kGreen = 2;
    ASSERT_EQ(shown().tiles().tileAt(kWallCol, kWallRow).type, tileTypeByName("phase_green"));
    const auto wallSolid = [&] { return isPhaseSolid(shown().tiles(), kWallCol, kWallRow, kGreen); };
    EXPECT_TRUE(wallSolid());
    EXPECT_EQ(shown().checkpointCount(), 1) << "the load keeps the first checkpoint";
    core->tick();
    capture("stage_w1_green_wall_standing.png");
    const Colour standing = cellOnScreen(kWallCol, kWallRow);

    // Right until the player stands on the trigger's cell.
    MyApp::applyGameKey(true, kRightKey, 0);
    for (int tick = 0; tick < 12 && shown().player().col() < 4; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kRightKey, 0);
    runTicks(2);
    EXPECT_EQ(shown().localFlag(NameHash("phase_green").value), 1);
    EXPECT_FALSE(wallSolid()) << "the flag opened the wall";
    core->tick();
    capture("stage_w1_green_wall_open.png");
    const Colour open = cellOnScreen(kWallCol, kWallRow);
    EXPECT_GT(standing[1], standing[0] + 20)
        << "wall (" << standing[0] << ", " << standing[1] << ", " << standing[2] << ")";
    EXPECT_LT(open[1], open[0] + 20) << "opening (" << open[0] << ", " << open[1] << ", " << open[2] << ")";

    // Onto the post past the blue gate, with the camera snapped to it: a save and the shock.
    constexpr int kPostCol = 22, kPostRow = 7;
    shown().player().placeAt(kPostCol, kPostRow);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(1);
    EXPECT_EQ(shown().checkpointCount(), 2);
    core->tick();
    capture("stage_w1_checkpoint_shock.png");
    // A direction ends the charred hold; the post glows while it holds the latest checkpoint.
    const auto posts = shown().objects().ofTypeAtCell(kObjectCheckpoint, kPostCol, kPostRow);
    ASSERT_EQ(posts.size(), 1u);
    const auto* post = dynamic_cast<const Checkpoint*>(posts[0].get());
    ASSERT_NE(post, nullptr);
    runTicks(4);
    EXPECT_EQ(post->state, Checkpoint::kCharred);
    MyApp::applyGameKey(true, kRightKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kRightKey, 0);
    runTicks(3);
    EXPECT_EQ(post->state, Checkpoint::kIdle) << "a direction let the player go";
    EXPECT_TRUE(post->activated);
    core->tick();
    capture("stage_w1_checkpoint_glow.png");

    // Dig the ground ahead, then die: the player is back on the post and the ground is whole.
    const uint16_t ground = shown().tiles().tileAt(kPostCol + 2, kPostRow + 1).type;
    ASSERT_NE(ground, 0);
    (void)shown().tiles().placeTile(kPostCol + 2, kPostRow + 1, 0);
    shown().requestCheckpointRestore();
    runTicks(1);
    EXPECT_EQ(shown().player().col(), kPostCol);
    EXPECT_EQ(shown().tiles().tileAt(kPostCol + 2, kPostRow + 1).type, ground);
    EXPECT_EQ(shown().localFlag(NameHash("phase_green").value), 1) << "the switch was set before the save";
    runTicks(30);
    core->tick();
    capture("stage_w1_after_return.png");
}

// The demo doors: op01's door to w1 is drawn from its picture in the "prefab" sheet; the player
// walks left to it and presses the use button, the view fades, and w1 starts with the player at
// its door back, which takes the player home again. The frames on each side are kept.
TEST_F(StagePlayFrame, DemoDoorsJoinOp01AndW1BothWays)
{
    constexpr int kLeftKey = 'A';
    constexpr int kUseKey = 13; // Return
    ASSERT_NO_FATAL_FAILURE(enterStage("op01"));
    runTicks(2);
    core->tick();
    capture("stage_op01_doors.png");

    // The door to w1 stands at (1, 6) with its bottom centre on the cell's bottom: a strip of its
    // frame right of the opening (the left one lies under the bedrock's crust) shows the frame's
    // colour from the sheet.
    constexpr int kDoorCol = 1, kDoorRow = 6;
    const SpriteFrame door = getSpriteRegistry().getSheet("prefab").getFrame(NameHash("dr_mine.png").value);
    ASSERT_GT(door.width, 0.0f);
    RgbaImage prefab;
    ASSERT_TRUE(readPng(data + "/images/prefab.png", prefab));
    const int pictureTop = kDoorRow * kCell + kCell - 6 - int(door.height);
    constexpr int kFrameStrip = 26;
    const IntPoint strip = screenOf(kDoorCol * kCell + kFrameStrip, pictureTop + 20);
    const Colour onScreen = meanColour(composed, kScreenWidth, strip.x, strip.y, 3 * kZoom, 8 * kZoom);
    const Colour onSheet = meanColour(prefab.pixels, prefab.width, int(door.u * float(prefab.width)) + kFrameStrip,
        int(door.v * float(prefab.height)) + 20, 3, 8);
    EXPECT_LT(hueDistance(onScreen, onSheet), 0.08)
        << "the door's frame shows (" << onScreen[0] << ", " << onScreen[1] << ", " << onScreen[2] << ")";

    // Left to the door, then the use button: seven ticks later w1 starts.
    MyApp::applyGameKey(true, kLeftKey, 0);
    for (int tick = 0; tick < 12 && shown().player().col() > kDoorCol; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kLeftKey, 0);
    runTicks(2);
    ASSERT_EQ(shown().player().col(), kDoorCol);
    // Frames until the shown stage is `name` (a stage change starts a new world's tick count).
    const auto framesUntilStage = [this](const char* name) {
        for (int frame = 0; frame < 400 && std::string(shown().levelName()) != name; ++frame)
            core->tick();
    };
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    runTicks(4);
    core->tick();
    capture("stage_op01_door_fading.png");
    ASSERT_STREQ(shown().levelName(), "op01");
    framesUntilStage("w1");
    ASSERT_STREQ(shown().levelName(), "w1");
    EXPECT_EQ(shown().player().col(), 2) << "at w1's door back to op01";
    EXPECT_EQ(shown().player().row(), 7);
    runTicks(3);
    core->tick();
    capture("stage_w1_arrival.png");

    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    framesUntilStage("op01");
    ASSERT_STREQ(shown().levelName(), "op01");
    EXPECT_EQ(shown().player().col(), kDoorCol);
}

// The demo characters of w1: walking up to cold between the pillars, his warning types out in a
// box beside him and goes by itself. The frame is kept.
TEST_F(StagePlayFrame, DemoColdWarnsThePlayerWalkingByInW1)
{
    constexpr int kColdCol = 16, kRow = 7;
    ASSERT_NO_FATAL_FAILURE(enterStage("w1"));
    ASSERT_EQ(shown().objects().ofType(102).size(), 1u) << "cold";
    shown().player().placeAt(kColdCol - 1, kRow);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(20);
    core->tick();
    capture("stage_w1_cold_speaks.png");
    EXPECT_FALSE(shown().runningSequences().empty()) << "his touch line is showing";
    runTicks(70);
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_met_cold"), 1) << "the timed line ended by itself";
}

// Cold's word of warning in Japanese, the language switched with Shift+L while the stage plays:
// the table and the font follow at the next frame, and his box holds the Japanese line. The frame
// is kept.
TEST_F(StagePlayFrame, DemoColdWarnsInJapaneseAfterShiftL)
{
    constexpr int kColdCol = 16, kRow = 7;
    core->tick();
    ASSERT_TRUE(core->goToStage(nullptr, "w1", false));
    core->tick();
    ASSERT_EQ(textTable().language(), kLanguageEnglish);
    rawInput().keyDown(WXK_SHIFT);
    rawInput().keyDown('L');
    core->tick();
    rawInput().keyUp('L');
    rawInput().keyUp(WXK_SHIFT);
    core->tick();
    ASSERT_EQ(textTable().language(), kLanguageJapanese);
    const auto* fonts = dynamic_cast<const FTRInternal*>(&fontRenderer());
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->fontType(), kFontJapanese);
    const char16_t* line = nullptr;
    int length = 0;
    textTable().getText(NameHash("demo cold notice").value, &line, &length);
    ASSERT_GT(length, 0);
    EXPECT_NE(fonts->glyphIndex(line[0]), 0u) << "the Japanese face draws the line";

    shown().player().placeAt(kColdCol - 1, kRow);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(40);
    core->tick();
    capture("stage_w1_cold_speaks_jp.png");
    EXPECT_FALSE(shown().runningSequences().empty()) << "his touch line is showing";
    textTable().setLanguage(kLanguageEnglish);
    core->tick();
}

// The demo characters of op01: hamm sits right of the start in his own colour, the talk hint
// comes up beside him and the use button starts his conversation, which the use button takes to
// its end; wotan welds past the pit with his glow and sparks. The frames are kept.
TEST_F(StagePlayFrame, DemoCharactersSitInOp01AndTalkWithTheUseButton)
{
    constexpr int kUseKey = 13; // Return
    constexpr int kHammCol = 7, kRow = 6;
    ASSERT_NO_FATAL_FAILURE(enterStage("op01"));
    ASSERT_EQ(shown().objects().ofType(50).size(), 1u) << "hamm";
    ASSERT_EQ(shown().objects().ofType(57).size(), 1u) << "wotan";
    // The start's drifting motes would cross the patch of his body read below.
    for (const auto& motes : shown().objects().ofType(ObjectTypeRegistry::instance().typeByName("fx_motes")))
        motes->remove();
    // Walked up to him from the start with the keyboard.
    constexpr int kRightKey = 'D';
    MyApp::applyGameKey(true, kRightKey, 0);
    for (int tick = 0; tick < 20 && shown().player().col() < kHammCol - 1; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kRightKey, 0);
    ASSERT_EQ(shown().player().col(), kHammCol - 1);
    runTicks(30);
    core->tick();
    capture("stage_op01_hamm.png");

    // The body's middle shows the colour of hamm's sitting picture on the sheet.
    const SpriteFrame sit = getSpriteRegistry().getSheet("npcboar").getFrame(NameHash("hamm_sit_0.png").value);
    ASSERT_GT(sit.width, 0.0f);
    RgbaImage sheet;
    ASSERT_TRUE(readPng(data + "/images/npcboar.png", sheet));
    constexpr int kBodyX = 16, kBodyY = 23;
    const IntPoint body = screenOf(kHammCol * kCell + kBodyX, kRow * kCell + kBodyY);
    const Colour onScreen = meanColour(composed, kScreenWidth, body.x, body.y, 3 * kZoom, 3 * kZoom);
    const Colour onSheet = meanColour(sheet.pixels, sheet.width, int(sit.u * float(sheet.width)) + kBodyX,
        int(sit.v * float(sheet.height)) + kBodyY, 3, 3);
    EXPECT_LT(hueDistance(onScreen, onSheet), 0.08)
        << "hamm shows (" << onScreen[0] << ", " << onScreen[1] << ", " << onScreen[2] << ")";

    // Enter starts his talk: a speech box beside him types his greeting; presses go through it
    // and his next line to the end of the conversation.
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_met_hamm"), 0);
    const auto press = [&] {
        MyApp::applyGameKey(true, kUseKey, 0);
        runTicks(1);
        MyApp::applyGameKey(false, kUseKey, 0);
        runTicks(3);
    };
    press();
    runTicks(40);
    core->tick();
    capture("stage_op01_hamm_speaks.png");
    for (int i = 0; i < 10 && getNamedFlag(&shown(), "$demo_met_hamm") == 0; ++i)
        press();
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_met_hamm"), 1) << "his conversation ran to its end";
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_hamm_visits"), 1) << "the next visit says his next line";

    // Wotan at his bench, the camera on him, through a few working ticks.
    shown().player().placeAt(22, kRow);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    const auto wotan = std::dynamic_pointer_cast<NPCMiner>(shown().objects().ofType(57).front());
    ASSERT_NE(wotan, nullptr);
    for (int tick = 0; tick < 200 && wotan->mode != NPCMiner::ModeWork; ++tick)
        runTicks(1);
    ASSERT_EQ(wotan->mode, NPCMiner::ModeWork);
    runTicks(2);
    core->tick();
    capture("stage_op01_wotan.png");
}

// The demo shrines: w2's ledge holds two doors and a shrine; from w2 the hub places the player at
// the shrine that leads back to w2, lit because the player once came from w2, while the shrines to
// w1 and op01 stay dark. The frames are kept.
TEST_F(StagePlayFrame, DemoHubPlacesThePlayerAtTheShrineOfItsStage)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    runTicks(2);
    core->tick();
    capture("stage_w2_doors.png");

    saveGame().setFlag("w2:fast_travel", 1);
    ASSERT_TRUE(core->goToStage(nullptr, "fast_travel", false));
    core->tick();
    ASSERT_STREQ(shown().levelName(), "fast_travel");
    EXPECT_EQ(shown().player().col(), 9) << "at the shrine to w2";
    runTicks(2);
    core->tick();
    capture("stage_hub_shrines.png");
    // Only the shrine back to w2 is lit.
    for (const auto& object : shown().objects().ofType(kObjectFastTravelDoor)) {
        const auto& shrine = dynamic_cast<const FastTravelDoor&>(*object);
        EXPECT_EQ(shrine.disabled, shrine.target == "w2" ? 0 : 1) << shrine.target;
    }
    saveGame().setFlag("w2:fast_travel", 0);
}

// The demo water and bouncer of w2: from the start the waterfall pours past the end of the ledge;
// down in the funnel the still pool lies above the flood; the mushroom on the first step down the
// left slope throws the player standing on it four cells up and bursts. The frames are kept.
TEST_F(StagePlayFrame, W2WaterfallPoolAndMushroomBouncer)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    EXPECT_EQ(shown().objects().ofType(75).size(), 1u);
    EXPECT_EQ(shown().objects().ofType(76).size(), 1u);
    ASSERT_EQ(shown().objects().ofType(80).size(), 1u);
    runTicks(30);
    core->tick();
    capture("stage_w2_waterfall.png");

    shown().player().placeAt(12, 11); // on the funnel's left slope, beside the pool
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(4);
    core->tick();
    EXPECT_STREQ(shown().levelName(), "w2");
    capture("stage_w2_pool.png");

    shown().player().placeAt(8, 8);
    camera.setCell(10, 6);
    ASSERT_EQ(shown().objects().ofType(26).size(), 1u);
    runTicks(2);
    EXPECT_EQ(shown().player().col(), 8);
    EXPECT_EQ(shown().player().row(), 4) << "thrown four cells up";
    EXPECT_TRUE(shown().objects().ofType(26).empty()) << "the mushroom burst";
    // A tick later the player is drawn on the way back down (the throw itself moves it at once).
    runTicks(1);
    EXPECT_LE(shown().player().row(), 5);
    core->tick();
    EXPECT_STREQ(shown().levelName(), "w2");
    capture("stage_w2_bounce.png");
}

} // namespace

// The demo ability container and relic of w1: two steps right of the start the player walks
// onto the container and, after two ticks of digging in, holds the blast; on the next cell the
// lantern lies, and the use button there gives it (its story flag and the stage's find bit). The
// frames before and after are kept.
TEST_F(StagePlayFrame, W1RelicAndAbilityContainerAreTakenOnTheWayRight)
{
    constexpr int kUseKey = 13; // Return
    constexpr int kContainerCol = 5, kRelicCol = 6;
    ASSERT_NO_FATAL_FAILURE(enterStage("w1"));
    ASSERT_EQ(shown().objects().ofType(21).size(), 1u) << "the relic";
    ASSERT_EQ(shown().objects().ofType(kObjectAbilityContainer).size(), 1u);
    EXPECT_GT(getSpriteRegistry().getSheet("relics").getFrame(NameHash("relic_lantern.png").value).width, 0.0f);
    runTicks(2);
    core->tick();
    capture("stage_w1_relic.png");

    const auto walkRightTo = [this](int col) {
        MyApp::applyGameKey(true, kRightKey, 0);
        for (int tick = 0; tick < 12 && shown().player().col() < col; ++tick)
            runTicks(1);
        MyApp::applyGameKey(false, kRightKey, 0);
    };
    walkRightTo(kContainerCol);
    runTicks(4);
    ASSERT_EQ(shown().player().col(), kContainerCol);
    EXPECT_EQ(shown().player().currentAbility().nameHash, NameHash("basic blast").value);
    EXPECT_TRUE(shown().objects().ofType(kObjectAbilityContainer).empty());

    walkRightTo(kRelicCol);
    runTicks(2);
    ASSERT_EQ(shown().player().col(), kRelicCol);
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    runTicks(2);
    EXPECT_EQ(saveGame().getFlag("relic_lantern"), 1);
    EXPECT_NE(saveGame().currentLevelRecord().foundBits & (1 << 16), 0);
    core->tick();
    capture("stage_w1_relic_taken.png");
}

// The demo cutscene of "op01": the player crosses the first pit into its trigger, and its script
// plays the abyss theme with the stage's banner, rumbles the ground, opens the old door, raises and
// bridges the second pit's floor with trusses, moves the pictures behind the trigger up and breaks
// a rock by the far post. The frames during and after are kept.
TEST_F(StagePlayFrame, Op01WakesWhenThePlayerWalksIntoItsCutscene)
{
    RecordingSoundPlayer sound;
    ASSERT_NO_FATAL_FAILURE(enterStage("op01"));
    const uint16_t truss = tileTypeByName("truss");
    ASSERT_EQ(shown().tiles().tileAt(37, 8).type, tileTypeByName("rock"));
    ASSERT_EQ(shown().tiles().tileAt(28, 7).type, 0);
    // This one and the first pit's, where the rival digs.
    ASSERT_EQ(shown().objects().ofType(kObjectCutsceneTrigger).size(), 2u);

    // Where the mine lift by the start lands: the lever the scene steps the hero to first.
    shown().player().placeAt(20, 6);
    WorldCamera& camera = shown().camera();
    runTicks(4);
    EXPECT_EQ(sound.currentMusic(), "hype_theme");
    const auto& banner = screenFades().fades(ScreenFadeManger::kLetterBoxLayer);
    ASSERT_FALSE(banner.empty());
    const auto* box = dynamic_cast<const ScreenFadeManger::LetterBoxFade*>(banner.back().get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->leftCaption, NameHash("op01 name").value);
    EXPECT_EQ(box->rightCaption, NameHash("hype_theme_name").value);
    runTicks(10);
    core->tick();
    capture("stage_op01_wake_banner.png");
    EXPECT_FALSE(screenFades().fades(0).empty()) << "the sky behind darkened";
    EXPECT_GT(shown().stageSettings().ambient[0], shown().stageSettings().ambient[2]) << "the light warmed";

    // The script waits for the use button before the door opens.
    constexpr int kUseKey = 13; // Return
    runTicks(4);
    size_t closed = 0;
    for (const auto& door : shown().objects().ofType(35))
        closed += std::dynamic_pointer_cast<AnimeDeco>(door)->animationName == "ruin_bigdoor_closed" ? 1 : 0;
    EXPECT_EQ(closed, 1u);
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    runTicks(20);
    for (int col = 27; col <= 30; ++col)
        EXPECT_EQ(shown().tiles().tileAt(col, 7).type, truss) << col;
    EXPECT_EQ(shown().tiles().tileAt(25, 7).type, tileTypeByName("dirt")) << "the pit's floor rose";
    EXPECT_EQ(shown().tiles().tileAt(37, 8).type, 0) << "the rock broke";
    EXPECT_EQ(shown().stageSettings().music, 1) << "the abyss theme is the stage's own";
    EXPECT_TRUE(screenFades().fades(0).empty() || screenFades().fades(0).back()->state == ScreenFadeManger::FadingOut);
    EXPECT_GE(shown().checkpointCount(), 1) << "the bridged stage was saved";
    size_t switchedOn = 0;
    for (const auto& collider : shown().objects().cameraColliders()) {
        std::vector<PropertyDescriptor> rows = collider->editorProperties();
        const PropertyDescriptor* name = findProperty(rows, "Name");
        if (name && initialPropertyValue(*name, true).text == "op01_sky")
            switchedOn += size_t(initialPropertyValue(*findProperty(rows, "Start Enabled"), true).number);
    }
    EXPECT_EQ(switchedOn, 1u) << "the sky's collider was switched on";
    size_t open = 0;
    for (const auto& door : shown().objects().ofType(35))
        open += std::dynamic_pointer_cast<AnimeDeco>(door)->animationName == "ruin_bigdoor_open" ? 1 : 0;
    EXPECT_EQ(open, 1u);

    shown().player().placeAt(28, 6);
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(2);
    core->tick();
    capture("stage_op01_wake_bridge.png");
    // The trusses show their own grey picture, turned a little by the warmed light.
    EXPECT_LT(hueDistance(cellOnScreen(28, 7), cellOnSheet(28, 7)), 0.25);
}

// The demo cutscene at the left end of w2's ledge fades out and changes the stage by script: the
// player arrives in op01 where w2's pit lets out, and the save resumes there.
TEST_F(StagePlayFrame, W2LedgeScriptChangesTheStageToOp01)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    shown().player().placeAt(1, 6);
    runTicks(3);
    for (int frame = 0; frame < 200 && std::string(shown().levelName() ? shown().levelName() : "") != "op01"; ++frame)
        core->tick();
    ASSERT_STREQ(shown().levelName(), "op01");
    EXPECT_EQ(saveGame().header().resumeStage, "op01");
    EXPECT_EQ(saveGame().header().fromStage, "w2");
    EXPECT_EQ(saveGame().header().entryName, "pit");
    EXPECT_EQ(shown().player().col(), 21) << "at the entry where w2's pit lets out";
    core->tick();
    capture("stage_w2_back_in_op01.png");
}

// Escape in a stage pauses it: the stage stops ticking and the pause menu takes the screen with the
// backdrop tile of the "hud" sheet, the dark border and its first row in the green highlight; the
// menu button closes it and the stage is drawn again as it was. The frames are kept.
TEST_F(StagePlayFrame, EscapeDrawsThePauseMenuOverThePausedStage)
{
    core->tick();
    // The process's one text renderer keeps the glyphs it cached for an earlier test's renderer;
    // a change of font empties that cache, so this renderer's glyph texture gets them again.
    fontRenderer().setFont(kFontJapanese);
    fontRenderer().setFont(kFontEnglish);
    ASSERT_TRUE(core->goToStage(nullptr, "w1", false));
    core->tick();
    ASSERT_STREQ(shown().levelName(), "w1");
    runTicks(2);
    core->tick();
    capture("stage_w1_before_pause.png");
    // A patch of the stage clear of the menu's rows and logo.
    constexpr int kPatchX = 100, kPatchY = 120, kPatch = 160;
    const Colour stagePatch = meanColour(composed, kScreenWidth, kPatchX, kPatchY, kPatch, kPatch);

    const auto tapEscape = [&] {
        MyApp::applyGameKey(true, WXK_ESCAPE, 0);
        core->tick();
        MyApp::applyGameKey(false, WXK_ESCAPE, 0);
    };
    tapEscape();
    ASSERT_EQ(core->mode(), GameMode::EscMenu);
    World* stage = core->playWorld();
    const int32_t ticks = stage->tickCount();
    for (int i = 0; i < 5; ++i)
        core->tick();
    EXPECT_EQ(stage->tickCount(), ticks) << "the stage is paused";
    capture("pause_menu_over_w1.png");

    // The backdrop: the hue of the sheet's tile, lit grey by the menu's light.
    RgbaImage hud;
    ASSERT_TRUE(readPng(data + "/images/hud.png", hud));
    const Colour tile = meanColour(hud.pixels, hud.width, 384, 0, 128, 128);
    const Colour backdrop = meanColour(composed, kScreenWidth, kPatchX, kPatchY, kPatch, kPatch);
    EXPECT_LT(hueDistance(backdrop, tile), 0.06)
        << "backdrop (" << backdrop[0] << ", " << backdrop[1] << ", " << backdrop[2] << ")";
    EXPECT_GT(hueDistance(stagePatch, tile), 0.06) << "the stage looked different there";
    // The border: dark green-grey (0x182010) along the top.
    const Colour border = meanColour(composed, kScreenWidth, 200, 4, 880, 30);
    EXPECT_LT(hueDistance(border, {24, 32, 16}), 0.08)
        << "border (" << border[0] << ", " << border[1] << ", " << border[2] << ")";
    // The highlighted first row carries the green outline; the last row does not.
    const auto greenPixels = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 540; x < 740; ++x) {
                const uint8_t* p = &composed[(size_t(y) * kScreenWidth + size_t(x)) * 4];
                count += p[1] > p[0] + 40 && p[1] > p[2] + 30;
            }
        return count;
    };
    EXPECT_GT(greenPixels(356, 390), 100) << "resume is highlighted";
    EXPECT_EQ(greenPixels(516, 550), 0) << "quit is not";

    tapEscape();
    EXPECT_EQ(core->mode(), GameMode::Play);
    core->tick();
    EXPECT_EQ(core->playWorld(), stage) << "the same stage goes on";
    capture("stage_w1_after_pause.png");
    const Colour after = meanColour(composed, kScreenWidth, kPatchX, kPatchY, kPatch, kPatch);
    EXPECT_LT(hueDistance(after, stagePatch), 0.03);
}

// op01's right pit has a grinder at its bottom: a player put among its machines is taken back to
// the checkpoint kept at the start.
TEST_F(StagePlayFrame, Op01GrinderTakesAPlayerWhoFallsInBackToTheCheckpoint)
{
    core->tick();
    ASSERT_TRUE(core->goToStage(nullptr, "op01", false));
    core->tick();
    runTicks(2);
    const int startCol = shown().player().col();
    ASSERT_GE(shown().saveCheckpoint(), 1);
    // Beside the pit first, while the camera comes over; then among the machines.
    shown().player().placeAt(26, 7);
    for (int frame = 0; frame < 90; ++frame)
        core->tick();
    capture("stage_op01_grinder.png");
    ASSERT_EQ(shown().checkpoints().restartCount(), 0);
    shown().player().placeAt(28, 8);
    // Frames, not ticks: the return starts the world's tick count again.
    for (int frame = 0; frame < 600 && shown().player().col() != startCol; ++frame)
        core->tick();
    EXPECT_EQ(shown().player().col(), startCol);
    EXPECT_EQ(shown().checkpoints().restartCount(), 1);
}

// w2's far ledge: the chest opens under the player; the shell drops onto the ledge and bursts,
// the rolling bomb rolls along it and the bomb's fuse runs out, and their blasts break the ledge
// through the dirt's own reactions.
TEST_F(StagePlayFrame, W2ChestOpensUnderThePlayerAndTheBombsBreakTheLedge)
{
    constexpr ObjectType kChest = 7, kBomb = 8, kRoller = 9, kShell = 18;
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    for (ObjectType kind : {kChest, kBomb, kRoller, kShell})
        ASSERT_EQ(shown().objects().ofType(kind).size(), 1u) << kind;
    const uint16_t dirt = tileTypeByName("dirt");
    int ledgeDirt = 0;
    for (int col = 25; col <= 30; ++col)
        ledgeDirt += shown().tiles().tileAt(col, 7).type == dirt ? 1 : 0;
    ASSERT_EQ(ledgeDirt, 6);

    // Onto the chest, with the camera snapped to it.
    shown().player().placeAt(29, 6);
    WorldCamera& camera = shown().camera();
    const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
    camera.setCell(target.x, target.y);
    runTicks(2);
    core->tick();
    capture("stage_w2_bombs_lit.png");
    const auto chest = shown().objects().ofType(kChest).front();
    EXPECT_EQ(shown().objects().ofType(kShell).size(), 0u) << "the shell fell onto the ledge and burst";
    const auto open = std::dynamic_pointer_cast<BasicChest>(chest);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->imageId, BasicChest::kOpenImage);

    // The rolling bomb goes off on its 21st tick, the bomb on its 31st.
    shown().player().placeAt(29, 6);
    runTicks(30);
    core->tick();
    capture("stage_w2_bombs_blasted.png");
    EXPECT_EQ(shown().objects().ofType(kRoller).size(), 0u);
    EXPECT_EQ(shown().objects().ofType(kBomb).size(), 0u);
    int left = 0;
    for (int col = 25; col <= 30; ++col)
        left += shown().tiles().tileAt(col, 7).type == dirt ? 1 : 0;
    EXPECT_LT(left, ledgeDirt) << "the blasts broke some of the ledge";
}

// The ambient life around op01's start: motes drift over it, drops fall from the ceiling into the
// first pit and a butterfly rests on the ground left of the start; the player walking left onto it
// sends it off to the left until it leaves the stage. The frames are kept.
TEST_F(StagePlayFrame, Op01AmbientLifeAroundTheStartAndTheButterflyFlees)
{
    constexpr int kLeftKey = 'A';
    constexpr int kButterflyCol = 2;
    ASSERT_NO_FATAL_FAILURE(enterStage("op01"));
    const auto first = [this](const char* kind) -> std::shared_ptr<Objects::GameObject> {
        const auto found = shown().objects().ofType(ObjectTypeRegistry::instance().typeByName(kind));
        return found.empty() ? nullptr : found.front();
    };
    const auto motes = std::dynamic_pointer_cast<AmbientSpawner>(first("fx_motes"));
    const auto drips = std::dynamic_pointer_cast<AmbientSpawner>(first("fx_drips"));
    const auto butterfly = std::dynamic_pointer_cast<Butterfly>(first("butterfly"));
    ASSERT_TRUE(motes && drips && butterfly);
    // A drop forms, falls and splashes over a few drawn frames, and how many frames a tick gets
    // depends on the machine's speed: the drops are counted right after each tick, when the one
    // that tick formed is still there.
    size_t mostDrops = 0;
    for (int tick = 0; tick < 40; ++tick) {
        runTicks(1);
        mostDrops = std::max(mostDrops, drips->liveCount());
    }
    core->tick();
    capture("stage_op01_ambient.png");
    EXPECT_GT(motes->liveCount(), 3u) << "motes live over the start";
    EXPECT_GT(mostDrops, 0u) << "drops form over the pit";
    EXPECT_TRUE(butterfly->resting);
    EXPECT_EQ(butterfly->col, kButterflyCol);

    MyApp::applyGameKey(true, kLeftKey, 0);
    for (int tick = 0; tick < 20 && !butterfly->isRemoved() && butterfly->resting; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kLeftKey, 0);
    ASSERT_FALSE(butterfly->resting) << "it took off as the player came";
    EXPECT_LT(butterfly->flightSpeed, 0) << "away from the player, who came from the right";
    core->tick();
    capture("stage_op01_butterfly_flees.png");
    runTicks(6);
    EXPECT_TRUE(butterfly->isRemoved()) << "gone past the left side of the stage";
}

// The hall of shrines' first lore terminal: walking up to it and pressing the use button opens its
// panel and records entry 0 in the hub's record; the panel's frame is kept. The promo screen on the
// wall has left: the demo build fetches no gem total.
TEST_F(StagePlayFrame, HubLoreTerminalOpensItsPanelAndRecordsItsEntry)
{
    constexpr int kUseKey = 13; // Return
    constexpr int kTerminalCol = 7;
    ASSERT_NO_FATAL_FAILURE(enterStage("fast_travel"));
    EXPECT_TRUE(shown().objects().ofType(ObjectTypeRegistry::instance().typeByName("promo_screen")).empty());
    const auto terminals = shown().objects().ofType(ObjectTypeRegistry::instance().typeByName("lore"));
    ASSERT_EQ(terminals.size(), 2u);
    const auto lore = std::dynamic_pointer_cast<LoreObject>(terminals.front());
    ASSERT_TRUE(lore);
    const int step = shown().player().col() < kTerminalCol ? kRightKey : 'A';
    MyApp::applyGameKey(true, step, 0);
    for (int tick = 0; tick < 20 && shown().player().col() != kTerminalCol; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, step, 0);
    runTicks(2);
    ASSERT_EQ(shown().player().col(), kTerminalCol);
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    runTicks(4);
    core->tick();
    capture("stage_hub_lore_open.png");
    EXPECT_TRUE(lore->showing);
    EXPECT_EQ(saveGame().levelRecord(shown().stageHash()).foundBits & 1, 1);
}

// The hall of shrines is the world's end: the player passes under the results panel over the
// shrines, then walks on past the doors into the gallery and stands under the credits, which fade
// in over the stage with the panel out of view (their frames are kept).
TEST_F(StagePlayFrame, HallOfShrinesEndsWithTheResultsPanelAndTheCredits)
{
    constexpr int kPanelCol = 14, kCreditsCol = 37;
    ASSERT_NO_FATAL_FAILURE(enterStage("fast_travel"));
    EXPECT_EQ(shown().runningSequences().size(), 2u) << "the results panel and the credits";
    const auto walkTo = [this](int col) {
        MyApp::applyGameKey(true, kRightKey, 0);
        for (int tick = 0; tick < 60 && shown().player().col() < col; ++tick)
            runTicks(1);
        MyApp::applyGameKey(false, kRightKey, 0);
        runTicks(6);
    };
    // The bright rows of the view's upper third: the panel's text or the credits' lines.
    const auto brightRows = [this] {
        int rows = 0;
        for (int y = 0; y < kScreenHeight / 3; ++y) {
            int bright = 0;
            for (int x = 0; x < kScreenWidth; ++x) {
                const uint8_t* p = &composed[(size_t(y) * kScreenWidth + size_t(x)) * 4];
                bright += std::min({p[0], p[1], p[2]}) > 200 ? 1 : 0;
            }
            rows += bright > 8 ? 1 : 0;
        }
        return rows;
    };
    walkTo(kPanelCol);
    ASSERT_EQ(shown().player().col(), kPanelCol);
    core->tick();
    capture("stage_hub_results_panel.png");
    const int panelRows = brightRows();
    EXPECT_GT(panelRows, 10) << "the results panel's lines show";
    walkTo(kCreditsCol);
    ASSERT_EQ(shown().player().col(), kCreditsCol);
    for (int frame = 0; frame < 60; ++frame)
        core->tick();
    capture("stage_hub_credits.png");
    EXPECT_GT(brightRows(), 10) << "the credits show";
    // The panel's area over the shrines (columns 10 to 18, its rim 8 pixels out) lies left of the
    // view, so nothing pulls it over the credits.
    EXPECT_LT(screenOf(19 * kCell + 8, 0).x, 0) << "the results panel is out of view";
}

// The end of the demo's first mine: w2's stage-end item stands one step down the cave's left slope.
// The player walking onto it hears the fanfare, w2 is recorded as finished, the results panel
// slides in (its frame is kept) and the use button leads on to the puzzle mine.
TEST_F(StagePlayFrame, W2EndsWithTheStageEndItemAndItsResultsPanel)
{
    constexpr int kUseKey = 13; // Return
    constexpr int kEndCol = 8, kEndRow = 8;
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    runTicks(2);
    std::shared_ptr<EndStageItem> end;
    for (const auto& object : shown().objects().ofType(kObjectInvalid))
        if (auto found = std::dynamic_pointer_cast<EndStageItem>(object))
            end = found;
    ASSERT_TRUE(end) << "placed by the stage-end sequence";
    EXPECT_EQ(end->col, kEndCol);
    EXPECT_EQ(end->row, kEndRow);
    EXPECT_FALSE(saveGame().levelRecord(shown().stageHash()).isCompleted());

    // Set down on the slope above the item (as a checkpoint return sets it down), then walking.
    shown().player().placeAt(kEndCol - 1, kEndRow - 1);
    shown().player().active = 1;
    MyApp::applyGameKey(true, kRightKey, 0);
    for (int tick = 0; tick < 20 && end->phase == EndStageItem::Waiting; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kRightKey, 0);
    ASSERT_NE(end->phase, EndStageItem::Waiting) << "the player reached the item";
    EXPECT_TRUE(saveGame().levelRecord(shown().stageHash()).isCompleted());
    for (int tick = 0; tick < 60 && end->phase != EndStageItem::PanelShown; ++tick)
        runTicks(1);
    ASSERT_EQ(end->phase, EndStageItem::PanelShown);
    runTicks(1);
    core->tick();
    const std::vector<uint8_t> panelFrame = renderer->frameRunner().readImageTopDown();
    capture("stage_w2_results_panel.png");
    // Nothing lies over the panel's rows: its margin left of them (from inside the rim to the
    // rows' keys, down past the rows) shows the sheet's own paper, texel for texel. The panel
    // stands at (296, 72) of the view, left of the player, drawn twice the size of its sheet.
    RgbaImage hudSheet;
    ASSERT_TRUE(readPng(data + "/images/hud.png", hudSheet));
    constexpr int kPanelX = 296, kPanelY = 72;
    int compared = 0;
    for (int ty = 45; ty < 110; ++ty)
        for (int tx = 6; tx < 16; ++tx) {
            const uint8_t* t = &hudSheet.pixels[(size_t(int(EndStageItem::kPanelSheetY) + ty) * size_t(hudSheet.width)
                                                    + size_t(int(EndStageItem::kPanelSheetX) + tx))
                * 4];
            // The middle of the texel's 4 x 4 block of screen pixels.
            const int sx = (kPanelX + 2 * tx) * kZoom + 2, sy = (kPanelY + 2 * ty) * kZoom + 2;
            const size_t at = (size_t(sy) * kScreenWidth + size_t(sx)) * 4;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(int(panelFrame[at + size_t(c)]), int(t[c]), 8)
                    << "panel texel " << tx << "," << ty << " channel " << c;
            ++compared;
        }
    EXPECT_EQ(compared, 650);

    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    for (int frame = 0; frame < 400 && std::string(shown().levelName()) != "mine_puzzles"; ++frame)
        core->tick();
    EXPECT_STREQ(shown().levelName(), "mine_puzzles");
}

// w2 is a dark cave lit by its fixtures: every light kind stands in it; a cell beside a wall torch
// is lit far brighter than the cave's dirt away from every light; the flood lamps on the slopes
// stay off until the player steps down onto the first step of the cave, whose flag trigger
// switches them on, and the slope round the lamp is brighter from then on. The frames are kept.
TEST_F(StagePlayFrame, W2IsLitByItsFixturesAndTheFirstStepDownSwitchesTheLampsOn)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    for (const char* kind : {"light_fixture", "light_point", "light_deco", "light_under", "light_amb_zone",
             "light_fixture_under", "light_tile_watcher"})
        EXPECT_FALSE(shown().objects().ofType(ObjectTypeRegistry::instance().typeByName(kind)).empty()) << kind;

    const auto standAt = [&](int col, int row) {
        shown().player().placeAt(col, row);
        WorldCamera& camera = shown().camera();
        const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
        camera.setCell(target.x, target.y);
        runTicks(3);
        core->tick();
    };
    const auto brightness = [&](int col, int row) {
        const Colour c = cellOnScreen(col, row);
        return c[0] + c[1] + c[2];
    };
    standAt(12, 11);
    capture("stage_w2_lamps_off.png");
    EXPECT_EQ(getNamedFlag(&shown(), "%w2_lamps"), 0);
    const double byTorch = brightness(23, 9); // the dirt under the far slope's wall torch
    const double farDirt = brightness(2, 13);
    const double byLampOff = brightness(10, 11); // the dirt under the left flood lamp
    // The torch flickers: its light is between three quarters and five quarters of its mean.
    EXPECT_GT(byTorch, farDirt + 15) << "torch " << byTorch << ", far dirt " << farDirt;
    EXPECT_LT(farDirt, 90.0) << "the cave's dirt away from the lights is dark";

    standAt(7, 7);
    EXPECT_EQ(getNamedFlag(&shown(), "%w2_lamps"), 1) << "the first step down set the flag";
    standAt(12, 11);
    capture("stage_w2_lamps_on.png");
    EXPECT_GT(brightness(10, 11), byLampOff + 40) << "off " << byLampOff << ", on " << brightness(10, 11);
}

// The HUD lies over the lit picture: in w2's dark cave, with a strong blue light laid right over
// the HUD's corner, the story counter's badge shows the colours of its picture on the "objects"
// texture texel for texel, neither darkened by the cave nor tinted by the light, while the stage
// under the light turns blue. The frame is kept.
TEST_F(StagePlayFrame, HudLiesOverTheLightingUntouchedByIt)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    runTicks(2);
    ASSERT_TRUE(shown().hud().isShown());
    shown().setStageMode(World::kStageStory);

    // The story badge is drawn at (557, 23) of the 640 x 360 view, twice as large on the screen.
    constexpr int kBadgeX = 557, kBadgeY = 23;
    const auto lightOverTheHud = [&] {
        const IntPoint centre = shown().camera().viewCentre();
        RenderLight light;
        light.x = float(centre.x + kBadgeX + 16 - 320);
        light.y = float(centre.y + kBadgeY + 16 - 180);
        light.height = 20.0f;
        light.radius = 400;
        light.red = 0;
        light.green = 60;
        light.blue = 255;
        renderer->addLight(light);
    };
    lightOverTheHud();
    core->tick();
    const std::vector<uint8_t> lit = renderer->frameRunner().readImageTopDown();
    capture("stage_w2_hud_under_a_light.png");

    RgbaImage objects;
    ASSERT_TRUE(readPng(data + "/images/objects.png", objects));
    const auto texel = [&](int x, int y) {
        const uint8_t* t = &objects.pixels[(size_t(y) * size_t(objects.width) + size_t(x)) * 4];
        return std::array<int, 4> {t[0], t[1], t[2], t[3]};
    };
    // Every opaque texel of the badge away from the icon and the digits drawn over it: its rim and
    // its dark face.
    int compared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const auto t = texel(352 + x, 320 + y);
            const bool underIcon = x >= 8 && x < 26 && y >= 4 && y < 22;
            if (t[3] != 255 || underIcon)
                continue;
            const size_t at = (size_t((kBadgeY + y) * kZoom) * kScreenWidth + size_t((kBadgeX + x) * kZoom)) * 4;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(int(lit[at + size_t(c)]), t[size_t(c)], 2)
                    << "badge texel " << x << "," << y << " channel " << c;
            ++compared;
        }
    EXPECT_GT(compared, 200);
    // The light is there: the stage beside the HUD, under the light, is bluer than it is red.
    const IntPoint beside {(kBadgeX - 40) * kZoom, (kBadgeY + 40) * kZoom};
    const Colour stage = meanColour(lit, kScreenWidth, beside.x, beside.y, 16, 16);
    EXPECT_GT(stage[2], stage[0] + 20) << "the stage shows (" << stage[0] << ", " << stage[1] << ", " << stage[2]
                                       << ")";
}

// The counters' round badges sit between the counters' digit frames, whole: in each stage mode every
// opaque texel of each badge on the "objects" texture (away from the icon drawn on it) shows on
// the screen in its own colour, so no digit frame covers it, and no such texel lands in a column
// of a digit frame, so it covers none either. The arcade frame is kept.
TEST_F(StagePlayFrame, HudBadgesSitClearOfTheCountersDigitFrames)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("w2"));
    runTicks(2);
    ASSERT_TRUE(shown().hud().isShown());
    RgbaImage objects;
    ASSERT_TRUE(readPng(data + "/images/objects.png", objects));

    // A digit frame is 16 wide, one every 12 px leftwards from the counter's x (two digits).
    struct Span
    {
        int from, to; // view columns, end excluded
    };
    constexpr Span kGemDigits {StageHud::kCollectedX - 12, StageHud::kCollectedX + 16};
    constexpr Span kGoalDigits {StageHud::kGoalX - 12, StageHud::kGoalX + 16};
    struct Badge
    {
        int u, v, x, y;
        Span icon; // the cell's columns under the icon drawn on the badge
    };
    struct Mode
    {
        int32_t mode;
        const char* name;
        std::vector<Badge> badges;
        std::vector<Span> digits;
    };
    const std::array<Mode, 2> modes {{
        {World::kStageStory, "story", {{352, 320, 557, 23, {9, 25}}}, {kGoalDigits}},
        {StageArcade, "arcade", {{352, 320, 514, 23, {9, 25}}, {384, 320, 570, 23, {6, 14}}},
            {kGemDigits, kGoalDigits}},
    }};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        shown().setStageMode(mode.mode);
        core->tick();
        const std::vector<uint8_t> frame = renderer->frameRunner().readImageTopDown();
        if (mode.badges.size() > 1)
            capture("stage_w2_arcade_hud.png");
        for (const Badge& badge : mode.badges) {
            int shownTexels = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint8_t* t
                        = &objects.pixels[(size_t(badge.v + y) * size_t(objects.width) + size_t(badge.u + x)) * 4];
                    const bool underIcon = x >= badge.icon.from && x < badge.icon.to && y >= 4 && y < 22;
                    if (t[3] != 255 || underIcon)
                        continue;
                    const int column = badge.x + x;
                    for (const Span& digits : mode.digits)
                        ASSERT_FALSE(column >= digits.from && column < digits.to)
                            << "badge " << badge.u << " texel " << x << "," << y << " lies in the digit frames "
                            << digits.from << ".." << digits.to;
                    const size_t at = (size_t((badge.y + y) * kZoom) * kScreenWidth + size_t(column * kZoom)) * 4;
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(int(frame[at + size_t(c)]), int(t[c]), 2)
                            << "badge " << badge.u << " texel " << x << "," << y << " channel " << c;
                    ++shownTexels;
                }
            EXPECT_GT(shownTexels, 60) << "badge " << badge.u;
        }
    }
}

// With the map relic owned, the map button in op01 shows the world map over the menu backdrop,
// centred on the player: op01's minimap in the colours of the tiles it stands for, the legend's
// dark bar along the bottom. The inventory button then shows the inventory with the owned relics,
// the selected cell tinted green, the other grey.
TEST_F(StagePlayFrame, TheMapAndInventoryButtonsShowBothScreensOverOp01)
{
    core->tick();
    fontRenderer().setFont(kFontJapanese);
    fontRenderer().setFont(kFontEnglish);
    ASSERT_TRUE(core->goToStage(nullptr, "op01", false));
    core->tick();
    ASSERT_STREQ(shown().levelName(), "op01");
    runTicks(2);
    saveGame().setFlag("relic_automap", 1);
    saveGame().setFlag("relic_pigirons", 1);
    tap('\\');
    ASSERT_EQ(core->mode(), GameMode::WorldMapView);
    for (int i = 0; i < 3; ++i)
        core->tick();
    capture("world_map_screen.png");
    expectLegendOnItsBar();
    const WorldMapViewer* viewer = core->worldMapViewer();
    ASSERT_NE(viewer, nullptr);
    const WorldMap::StageInfo* op01 = viewer->currentMap()->findStage("op01");
    ASSERT_NE(op01, nullptr);
    // op01's ground below its surface, zoomed out: map pixels are screen pixels around the view
    // centre. The minimap glows, so each tile's 3 x 3 pixels show the sheet's texels at 6, 16 and
    // 26 of the tile's picture (the level's own cells give the pictures).
    const IntPoint corner(op01->mapX + op01->imageOffsetX - viewer->centreX() + kScreenWidth / 2,
        op01->mapY + op01->imageOffsetY - viewer->centreY() + kScreenHeight / 2);
    const int samples[3] = {6, 16, 26};
    int compared = 0, matched = 0;
    for (int row = 8; row <= 10; ++row)
        for (int col = 1; col <= 6; ++col) {
            const TileCell cell = shown().tiles().tileAt(col, row);
            const uint16_t image = tileImageId(cell.type, cell.image);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const size_t at = (size_t(image / 32 * kCell + samples[j]) * size_t(tilesSheet.width)
                                          + size_t(image % 32 * kCell + samples[i]))
                        * 4;
                    if (tilesSheet.pixels[at + 3] != 255)
                        continue;
                    const int x = corner.x + 3 * col + i, y = corner.y + 3 * row + j;
                    const uint8_t* got = &composed[(size_t(y) * kScreenWidth + size_t(x)) * 4];
                    ++compared;
                    matched += std::abs(got[0] - tilesSheet.pixels[at]) <= 3
                        && std::abs(got[1] - tilesSheet.pixels[at + 1]) <= 3
                        && std::abs(got[2] - tilesSheet.pixels[at + 2]) <= 3;
                }
        }
    EXPECT_GT(compared, 50);
    EXPECT_EQ(matched, compared) << "minimap pixels showing their tile's texels";
    // The legend bar: dark and grey between its texts.
    const Colour bar = meanColour(composed, kScreenWidth, 44, 600, 40, 36);
    EXPECT_LT(std::max({bar[0], bar[1], bar[2]}) - std::min({bar[0], bar[1], bar[2]}), 8.0);
    EXPECT_LT(bar[0], 80.0) << "bar (" << bar[0] << ", " << bar[1] << ", " << bar[2] << ")";

    tap(']');
    ASSERT_EQ(core->mode(), GameMode::Loadout);
    for (int i = 0; i < 3; ++i)
        core->tick();
    capture("inventory_screen.png");
    // The grid's first two cells (inner areas at 40 and 100 of the 640-wide view, twice as large
    // on the screen): the frame of each, clear of the relic's picture in its middle.
    const auto greenShare = [&](int viewX) {
        const Colour c = meanColour(composed, kScreenWidth, viewX * 2 + 2, 48 * 2 + 2, 8, 92);
        return c[1] / std::max(1.0, c[0] + c[1] + c[2]);
    };
    EXPECT_GT(greenShare(40), greenShare(100) + 0.03) << "the selected cell is tinted green";
    EXPECT_EQ(core->mode(), GameMode::Loadout);
    tap(']');
    EXPECT_EQ(core->mode(), GameMode::Play);
    // The relics are the save's: later tests start without them.
    saveGame().setFlag("relic_automap", 0);
    saveGame().setFlag("relic_pigirons", 0);
}

// The world map and the inventory switched to Japanese with Shift+L while they are shown: the
// legend's texts change, the minimap stays as it was. The frames are kept.
TEST_F(StagePlayFrame, MapAndInventoryScreensSwitchToJapaneseWithShiftL)
{
    core->tick();
    ASSERT_TRUE(core->goToStage(nullptr, "op01", false));
    core->tick();
    runTicks(2);
    saveGame().setFlag("relic_automap", 1);
    saveGame().setFlag("relic_pigirons", 1);
    const auto region = [&](int x, int y, int w, int h) {
        std::vector<uint8_t> pixels;
        for (int row = y; row < y + h; ++row)
            pixels.insert(pixels.end(), composed.begin() + (ptrdiff_t(row) * kScreenWidth + x) * 4,
                composed.begin() + (ptrdiff_t(row) * kScreenWidth + x + w) * 4);
        return pixels;
    };
    tap('\\');
    ASSERT_EQ(core->mode(), GameMode::WorldMapView);
    for (int i = 0; i < 3; ++i)
        core->tick();
    capture("world_map_screen_en.png");
    expectLegendOnItsBar();
    const auto englishLegend = region(0, 600, kScreenWidth, 40);
    const auto englishMap = region(kScreenWidth / 2 - 100, 300, 200, 100);

    rawInput().keyDown(WXK_SHIFT);
    rawInput().keyDown('L');
    core->tick();
    rawInput().keyUp('L');
    rawInput().keyUp(WXK_SHIFT);
    for (int i = 0; i < 3; ++i)
        core->tick();
    ASSERT_EQ(textTable().language(), kLanguageJapanese);
    ASSERT_EQ(core->mode(), GameMode::WorldMapView);
    capture("world_map_screen_jp.png");
    expectLegendOnItsBar();
    EXPECT_NE(region(0, 600, kScreenWidth, 40), englishLegend) << "the legend reads in Japanese";
    EXPECT_EQ(region(kScreenWidth / 2 - 100, 300, 200, 100), englishMap) << "the minimap is the same";

    tap(']');
    ASSERT_EQ(core->mode(), GameMode::Loadout);
    for (int i = 0; i < 3; ++i)
        core->tick();
    capture("inventory_screen_jp.png");
    tap(']');
    textTable().setLanguage(kLanguageEnglish);
    core->tick();
    saveGame().setFlag("relic_automap", 0);
    saveGame().setFlag("relic_pigirons", 0);
}

// The lift hall, reached by its door in the shrine hall: its containers start the cage elevator,
// the results panel and the small title. The logo shows on arrival and is gone after three seconds;
// the player walks to the bottom stop, presses use, and the cage fetches it up to the ledge.
TEST_F(StagePlayFrame, LiftHallCageCarriesThePlayerUpToTheResultsPanel)
{
    constexpr int kUseKey = 13; // Return
    constexpr int kStopCol = 9, kTopRow = 6;
    ASSERT_NO_FATAL_FAILURE(enterStage("lift_hall"));
    ASSERT_EQ(shown().runningSequences().size(), 3u) << "cage, results and the small title";
    runTicks(2);
    capture("stage_lift_hall_arrival.png");
    // The logo's middle (view (320, 196)) is the bright logo over the dark panel, not the hall.
    const Colour logo = meanColour(composed, kScreenWidth, 600, 380, 40, 8);
    EXPECT_GT(logo[0] + logo[1] + logo[2], 200.0) << "(" << logo[0] << ", " << logo[1] << ", " << logo[2] << ")";

    MyApp::applyGameKey(true, kRightKey, 0);
    for (int tick = 0; tick < 30 && shown().player().col() < kStopCol; ++tick)
        runTicks(1);
    MyApp::applyGameKey(false, kRightKey, 0);
    runTicks(2);
    ASSERT_EQ(shown().player().col(), kStopCol);
    const int bottomRow = shown().player().row();
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    for (int tick = 0; tick < 40 && shown().player().row() != kTopRow; ++tick)
        runTicks(1);
    EXPECT_EQ(shown().player().row(), kTopRow) << "carried up from row " << bottomRow;
    EXPECT_EQ(shown().player().col(), kStopCol);
    runTicks(8); // the camera settles on the ledge
    EXPECT_EQ(shown().runningSequences().size(), 2u) << "the small title ended";
    EXPECT_EQ(shown().player().row(), kTopRow) << "standing on the ledge";
    capture("stage_lift_hall_top.png");
}

// The puzzle mine and the lift hall are lamplit: their frames at the start, once the small title has
// gone, are about as bright as w1's under its open sky, and in the lift hall the bottom stop, where
// the cage is called, stands out lit.
TEST_F(StagePlayFrame, PuzzleMineAndLiftHallAreLitAsBrightlyAsW1)
{
    // The mean brightness (the channels' sum) of the stage's frame below the HUD's badges.
    const auto brightness = [this](const char* stage, int ticks) {
        enterStage(stage);
        runTicks(ticks);
        capture(std::string("stage_") + stage + "_lit.png");
        const Colour mean = meanColour(composed, kScreenWidth, 0, 120, kScreenWidth, kScreenHeight - 120);
        return mean[0] + mean[1] + mean[2];
    };
    const double w1 = brightness("w1", 20);
    const double mine = brightness("mine_puzzles", 20);
    EXPECT_GT(mine, 0.8 * w1) << "the puzzle mine against w1's " << w1;
    const double hall = brightness("lift_hall", 20);
    EXPECT_GT(hall, 0.8 * w1) << "the lift hall against w1's " << w1;
    constexpr int kStopCol = 9, kStopRow = 17;
    ASSERT_TRUE(inView(kStopCol, kStopRow));
    const IntPoint stop = screenOf(kStopCol * kCell, kStopRow * kCell);
    const Colour atStop = meanColour(composed, kScreenWidth, stop.x, stop.y, kCell * kZoom, kCell * kZoom);
    EXPECT_GT(atStop[0] + atStop[1] + atStop[2], hall) << "the cage's call point is lit above the hall";
}

// The collapsing cave: explosions go off around the camera until the stage returns to its
// checkpoint, which ends them.
TEST_F(StagePlayFrame, CollapseExplodesUntilTheReturnToTheCheckpoint)
{
    ASSERT_NO_FATAL_FAILURE(enterStage("collapse"));
    ASSERT_EQ(shown().runningSequences().size(), 1u);
    runTicks(4);
    capture("stage_collapse.png");
    EXPECT_FALSE(shown().objects().ofType(kObjectFrontEffect).empty()) << "explosions going off";
    shown().requestCheckpointRestore();
    runTicks(2);
    EXPECT_TRUE(shown().runningSequences().empty()) << "the return ended them";
}

// op01's first pit: the rival joins the stage at its floor, stomps, pokes and then digs a pocket
// into the right wall, and waits in the pit until w1 has been seen, then digs down. The player
// dropping in at the left edge starts a script: the rival walks over to archer, facing him, and the
// player steps to the edge of the ledge, facing right.
TEST_F(StagePlayFrame, Op01RivalFollowsItsRouteAroundThePitAndAScriptWalksBoth)
{
    saveGame().setFlag("visited_w1", 0);
    ASSERT_NO_FATAL_FAILURE(enterStage("op01"));
    ASSERT_EQ(shown().miners().size(), 2u) << "the rival joined";
    const Miner& rival = *shown().miners().at(1);
    EXPECT_EQ(rival.col(), 13);
    EXPECT_EQ(rival.row(), 8);
    EXPECT_NE(shown().tiles().tileAt(16, 8).type, 0);
    runTicks(40);
    core->tick();
    capture("stage_op01_rival_waits.png");
    EXPECT_EQ(shown().tiles().tileAt(16, 8).type, 0) << "the pocket in the right wall";
    EXPECT_EQ(rival.col(), 14);
    EXPECT_EQ(rival.row(), 8);

    // Into the pit at its left edge: the script walks the rival to archer and the player to the
    // ledge's edge.
    shown().player().placeAt(9, 7);
    shown().player().active = 1;
    bool metArcher = false;
    for (int tick = 0; tick < 30 && !metArcher; ++tick) {
        runTicks(1);
        metArcher = rival.col() == 12 && rival.row() == 8 && rival.facing() == TileDir::Left;
    }
    EXPECT_TRUE(metArcher) << "the rival stood at archer's side facing him";
    for (int tick = 0; tick < 10 && shown().player().col() != 10; ++tick)
        runTicks(1);
    runTicks(1);
    core->tick();
    capture("stage_op01_rival_meets_archer.png");
    EXPECT_EQ(shown().player().col(), 10);
    EXPECT_EQ(shown().player().row(), 7);
    EXPECT_EQ(shown().player().facing(), TileDir::Right);

    saveGame().setFlag("visited_w1", 1);
    runTicks(16);
    core->tick();
    capture("stage_op01_rival_digs_down.png");
    EXPECT_EQ(rival.col(), 14);
    EXPECT_EQ(rival.row(), 9);
    saveGame().setFlag("visited_w1", 0);
}

// The boss stage: the office moles glance up as the player walks over them; the foreman's talk
// kicks a player standing past his desk into the hole beyond; the drill, lit and set going, comes
// down its shaft; the giant sleeps in its hall until the player talks to it from the area before
// it. The frames are kept.
TEST_F(StagePlayFrame, BossStageOfficeForemanDrillAndGiant)
{
    constexpr int kUseKey = 13; // Return
    ASSERT_NO_FATAL_FAILURE(enterStage("boss01"));
    ObjectTypeRegistry& kinds = ObjectTypeRegistry::instance();
    ASSERT_EQ(shown().objects().ofType(kinds.typeByName("mole_office")).size(), 5u);
    ASSERT_EQ(shown().objects().ofType(kinds.typeByName("gbursti")).size(), 1u);
    ASSERT_EQ(shown().objects().ofType(kinds.typeByName("foreman")).size(), 1u);
    ASSERT_EQ(shown().objects().ofType(kinds.typeByName("boss_drill")).size(), 1u);
    ASSERT_EQ(shown().objects().ofType(kinds.typeByName("varaha")).size(), 1u);
    const auto press = [&] {
        MyApp::applyGameKey(true, kUseKey, 0);
        runTicks(1);
        MyApp::applyGameKey(false, kUseKey, 0);
        runTicks(3);
    };
    const auto standAt = [&](int col, int row) {
        shown().player().placeAt(col, row);
        shown().player().active = 1;
        WorldCamera& camera = shown().camera();
        const IntPoint target = camera.targetFromMiner(shown().player(), shown().stageSettings().cameraYOffset);
        camera.setCell(target.x, target.y);
        camera.snapToTarget();
    };

    // On the abacus mole's cell, by the seated boar.
    standAt(7, 6);
    runTicks(2);
    core->tick();
    capture("stage_boss01_office.png");

    // Past the foreman's desk: his talk ends in the kick, and the player lands in the corridor below.
    standAt(18, 6);
    runTicks(2);
    press();
    runTicks(30);
    core->tick();
    capture("stage_boss01_foreman.png");
    for (int i = 0; i < 10 && getNamedFlag(&shown(), "$demo_met_dean") == 0; ++i)
        press();
    runTicks(12);
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_met_dean"), 1);
    EXPECT_EQ(shown().player().col(), 21);
    EXPECT_EQ(shown().player().row(), 12) << "kicked two right and dropped into the lower corridor";

    // The drill hums, lights and comes down its shaft.
    const auto drill = shown().objects().ofType(kinds.typeByName("boss_drill")).front();
    const int32_t top = drill->row;
    setNamedFlag(&shown(), "%drill_light", 1);
    setNamedFlag(&shown(), "%drill_move", 1);
    runTicks(40);
    core->tick();
    capture("stage_boss01_drill.png");
    EXPECT_GT(int32_t(drill->row), top);

    // The giant's hall: asleep until the player talks to it.
    standAt(30, 57);
    runTicks(3);
    core->tick();
    capture("stage_boss01_giant.png");
    press();
    runTicks(20);
    core->tick();
    capture("stage_boss01_giant_speaks.png");
    for (int i = 0; i < 10 && getNamedFlag(&shown(), "$demo_woke_varaha") == 0; ++i)
        press();
    EXPECT_EQ(getNamedFlag(&shown(), "$demo_woke_varaha"), 1);
}

// The rocket of "op_rocket": the hero steps onto its pad and the rocket fires up; in
// "office_vault" it crashes through the ground beside the hero. The frames of the lift-off and just
// after the crash are kept.
TEST_F(StagePlayFrame, RocketLiftsOffAndCrashesIntoTheVault)
{
    saveGame().setFlag("story_rocket_crash", 0);
    ASSERT_NO_FATAL_FAILURE(enterStage("op_rocket"));
    shown().player().placeAt(22, 7);
    // Into the rumble, with the engine's glow under the rocket.
    runTicks(1 + 1 + 20 + 3);
    core->tick();
    EXPECT_FALSE(shown().camera().followsPlayer());
    capture("stage_rocket_liftoff.png");
    // The rise itself runs in the scenario test; here the vault is entered as the rise enters it.
    ASSERT_TRUE(core->goToStage(nullptr, "office_vault", false));
    core->tick();
    ASSERT_STREQ(shown().levelName(), "office_vault");
    runTicks(19);
    core->tick();
    EXPECT_EQ(getNamedFlag(&shown(), "$story_rocket_crash"), 1);
    capture("stage_vault_crash.png");
}

// The opening of a new game on "op_opening": the title card over the dimmed, letterboxed stage,
// then the character panel dropping in over the sleeping hero. Both frames are kept.
TEST_F(StagePlayFrame, OpeningShowsTheTitleCardThenTheCharacterPanel)
{
    constexpr int kUseKey = 13; // Return
    ASSERT_NO_FATAL_FAILURE(enterStage("op_opening"));
    runTicks(12);
    core->tick();
    capture("stage_opening_title_card.png");
    const Colour card = meanColour(composed, kScreenWidth, 128, 112, 1024, 472);
    MyApp::applyGameKey(true, kUseKey, 0);
    runTicks(1);
    MyApp::applyGameKey(false, kUseKey, 0);
    runTicks(20);
    for (int frame = 0; frame < 30; ++frame)
        core->tick();
    capture("stage_opening_character_panel.png");
    // The panel has come to rest wholly on the screen: its parchment, the panel's colour drawn at
    // full colour over the lit picture (the rim's inside shares it), stops short of the screen's
    // top edge, so the rim's outer line shows, and spans at least the 6 x 4 cells of the stage's
    // box (twice as large on the screen).
    int top = kScreenHeight, bottom = -1, left = kScreenWidth, right = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t* p = &composed[(size_t(y) * kScreenWidth + size_t(x)) * 4];
            if (std::abs(p[0] - 0xE7) <= 3 && std::abs(p[1] - 0xD9) <= 3 && std::abs(p[2] - 0xAF) <= 3) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    ASSERT_GE(bottom, 0) << "the panel shows";
    EXPECT_GT(top, 0) << "the rim's top line is on the screen";
    EXPECT_GE(bottom - top + 1, 4 * kCell * kZoom) << "rows " << top << " to " << bottom;
    EXPECT_GE(right - left + 1, 6 * kCell * kZoom) << "columns " << left << " to " << right;
    const Colour stage = meanColour(composed, kScreenWidth, 128, 112, 1024, 472);
    EXPECT_GT(std::abs(card[0] - stage[0]) + std::abs(card[1] - stage[1]) + std::abs(card[2] - stage[2]), 10.0)
        << "the card covers the stage until it leaves";
}
