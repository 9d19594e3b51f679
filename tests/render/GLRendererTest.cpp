// The OpenGL frame drawn for real on a headless EGL context, with pixels read back.
#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "platform/PngImage.h"
#include "platform/SystemCursor.h"
#include "platform/gl/GLHeaders.h"
#include "render/GLFrameRunner.h"
#include "support/LogCapture.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr Rgba kBlack {0, 0, 0, 255};

class GLRendererTest : public RendererFixture
{
};

TEST(LetterboxTest, RectangleForBackBufferSizes)
{
    struct
    {
        int w, h;
        IntRect expected;
    } const cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1920, 1200, {0, 60, 1920, 1140}},
        {2560, 1080, {320, 0, 2240, 1080}},
        {1280, 720, {0, 0, 1280, 720}},
        {1000, 700, {0, 69, 1000, 631}},
        {800, 800, {0, 175, 800, 625}},
        {1366, 728, {36, 0, 1330, 728}},
        {1, 1, {0, 0, 1, 0}},
        {0, 720, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLFrameRunner::letterboxRect(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST_F(GLRendererTest, ClearedFrameKeepsNothingOfThePreviousOne)
{
    makeRenderer();
    painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
    renderer->renderFrame();
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 640, 360), rgbaOf(0xFFFFFFFF));

    // Nothing submitted: every target is cleared, so the frame is black from edge to edge.
    renderer->renderFrame();
    const auto pixels = backBuffer();
    for (int y = 0; y < 720; y += 7)
        for (int x = 0; x < 1280; x += 7)
            ASSERT_EQ(pixelAt(pixels, 1280, x, y), kBlack) << x << "," << y;
    EXPECT_EQ(painter->draws, 2);
}

TEST_F(GLRendererTest, PresentsThePreviousFrameBeforeDrawingTheNext)
{
    makeRenderer();
    LogCapture messages;
    auto firstFrameLines = [&] {
        return std::ranges::count_if(messages.lines(),
            [](const std::string& line) { return line.find("First frame drawn ") != std::string::npos; });
    };
    painter->fillRect(0, 0, 1280, 720, 0xFFFF0000);
    renderer->renderFrame();
    EXPECT_EQ(display->presents(), 0); // nothing drawn yet to present
    EXPECT_EQ(firstFrameLines(), 0) << "the first picture is not on the window yet";
    painter->fillRect(0, 0, 1280, 720, 0xFF00FF00);
    renderer->renderFrame();
    EXPECT_EQ(display->presents(), 1);
    EXPECT_EQ(pixelAt(display->readFrontBuffer(), 1280, 10, 10), rgbaOf(0xFFFF0000));
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 10, 10), rgbaOf(0xFF00FF00));
    EXPECT_EQ(firstFrameLines(), 1) << "start-up is timed to the first present: " << messages.joined();
    renderer->renderFrame();
    EXPECT_EQ(firstFrameLines(), 1) << "only the first present is timed";
}

TEST_F(GLRendererTest, LetterboxBarsAtANonWideWindow)
{
    makeRenderer(1000, 700);
    painter->fillRect(0, 0, 1280, 720, 0xFF3366CC);
    renderer->renderFrame();
    const auto pixels = backBuffer();
    // 1000x700 shows the image 1000x562 from row 69 to row 630, black above and below.
    for (int x : {0, 500, 999}) {
        EXPECT_EQ(pixelAt(pixels, 1000, x, 0), kBlack);
        EXPECT_EQ(pixelAt(pixels, 1000, x, 68), kBlack);
        EXPECT_EQ(pixelAt(pixels, 1000, x, 69), rgbaOf(0xFF3366CC));
        EXPECT_EQ(pixelAt(pixels, 1000, x, 630), rgbaOf(0xFF3366CC));
        EXPECT_EQ(pixelAt(pixels, 1000, x, 631), kBlack);
        EXPECT_EQ(pixelAt(pixels, 1000, x, 699), kBlack);
    }

    // A wide window gets the bars at the sides.
    display->resizeWindow(1600, 600);
    painter->fillRect(0, 0, 1280, 720, 0xFF3366CC);
    renderer->renderFrame();
    const auto wide = backBuffer();
    // 1600x600 shows it 1066x600 from column 267 to column 1332.
    EXPECT_EQ(pixelAt(wide, 1600, 266, 300), kBlack);
    EXPECT_EQ(pixelAt(wide, 1600, 267, 300), rgbaOf(0xFF3366CC));
    EXPECT_EQ(pixelAt(wide, 1600, 1332, 300), rgbaOf(0xFF3366CC));
    EXPECT_EQ(pixelAt(wide, 1600, 1333, 300), kBlack);
}

// A sharp red/blue edge, scaled down: point sampling keeps every pixel pure in a window, the
// smooth stretch of screen mode mixes the pixels at the edge.
TEST_F(GLRendererTest, WindowStretchIsPointSampledScreenStretchIsSmooth)
{
    auto mixedPixels = [&](int width, int height) {
        const auto pixels = backBuffer();
        const IntRect box = GLFrameRunner::letterboxRect(width, height);
        int mixed = 0;
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgba c = pixelAt(pixels, width, x, (box.y0 + box.y1) / 2);
            if (!(c == rgbaOf(0xFFFF0000)) && !(c == rgbaOf(0xFF0000FF)))
                ++mixed;
        }
        return mixed;
    };
    auto paintStripes = [&] {
        for (int x = 0; x < 1280; ++x)
            painter->fillRect(x, 0, 1, 720, x % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF);
    };
    makeRenderer(1000, 700);
    paintStripes();
    renderer->renderFrame();
    EXPECT_EQ(mixedPixels(1000, 700), 0);

    renderer->setScreenMode(true);
    renderer->resetDevice();
    paintStripes();
    renderer->renderFrame();
    EXPECT_GT(mixedPixels(1920, 1080), 100);
}

// Through the stretch (a back buffer of another size) and lit straight onto a back buffer of the
// picture's own size alike.
TEST_F(GLRendererTest, CaptureHoldsTheComposedImageOfTheFrameBefore)
{
    for (const auto& [width, height] : {std::pair {1000, 700}, std::pair {1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        renderer.reset();
        makeRenderer(width, height);
        // Frame 1: a pattern that a flipped or shifted image would not match.
        painter->fillRect(0, 0, 1280, 720, 0xFF102030);
        painter->fillRect(0, 0, 100, 50, 0xFFFF0000);
        painter->fillRect(1180, 670, 100, 50, 0xFF00FF00);
        renderer->renderFrame();
        EXPECT_EQ(renderer->frameRunner().imageOnBackBuffer(), width == 1280);
        const auto expected = renderer->frameRunner().readImageTopDown();

        // The request comes during the next tick; that tick's frame writes frame 1's image, in full
        // and without the letterbox, before drawing its own.
        const std::string shot = temp.file("quickshot.png");
        renderer->requestCapture({shot, -1, -1, -1, -1});
        EXPECT_EQ(renderer->getCaptureName(), shot);
        painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
        renderer->renderFrame();
        EXPECT_FALSE(renderer->isCaptureReady());

        const auto file = readWholeFile(shot);
        ASSERT_TRUE(file.has_value());
        RgbaImage decoded;
        std::string error;
        ASSERT_TRUE(decodePng(*file, decoded, error)) << error;
        ASSERT_EQ(decoded.width, 1280);
        ASSERT_EQ(decoded.height, 720);
        EXPECT_TRUE(decoded.pixels == expected);
        EXPECT_EQ(pixelAt(decoded.pixels, 1280, 0, 0), rgbaOf(0xFFFF0000));
        EXPECT_EQ(pixelAt(decoded.pixels, 1280, 1279, 719), rgbaOf(0xFF00FF00));
        EXPECT_EQ(pixelAt(decoded.pixels, 1280, 640, 360), rgbaOf(0xFF102030));

        // The frame after that hands the image over; taking it clears the ready flag.
        renderer->renderFrame();
        ASSERT_TRUE(renderer->isCaptureReady());
        std::unique_ptr<CapturedImage> image;
        renderer->takeCapture(image);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->rgba, expected);
        EXPECT_FALSE(renderer->isCaptureReady());
    }
}

// A back buffer of the picture's size gets the picture lit straight onto it, the same pixels as
// the composed image a stretch would copy; another size goes through the composed image.
TEST_F(GLRendererTest, PictureOfTheBackBuffersSizeIsLitStraightOntoIt)
{
    auto litFrame = [&](int width, int height) {
        renderer.reset();
        makeRenderer(width, height);
        renderer->setAmbientColour(0.5f, 0.25f, 0.75f);
        painter->fillRect(0, 0, 640, 720, 0xFFC8C8C8, false);
        painter->fillRect(640, 0, 640, 720, 0xFF3080C0, true);
        painter->fillRect(200, 100, 300, 200, 0xFF20A040, false);
        RenderLight light;
        light.x = 175.0f;
        light.y = 100.0f;
        light.radius = 120;
        light.red = 255;
        light.green = 200;
        light.blue = 100;
        renderer->addLight(light);
        renderer->renderFrame();
        return renderer->frameRunner().readImageTopDown();
    };
    const auto throughStretch = litFrame(1000, 700);
    EXPECT_FALSE(renderer->frameRunner().imageOnBackBuffer());
    const auto direct = litFrame(1280, 720);
    EXPECT_TRUE(renderer->frameRunner().imageOnBackBuffer());
    EXPECT_TRUE(direct == throughStretch);
    EXPECT_TRUE(backBuffer() == direct) << "the back buffer holds the picture itself";
    EXPECT_NE(pixelAt(direct, 1280, 350, 200), pixelAt(direct, 1280, 350, 600)) << "the light is in the picture";
}

TEST_F(GLRendererTest, CaptureThatCannotBeWrittenIsReported)
{
    makeRenderer();
    LogCapture log;
    renderer->requestCapture({temp.file("no/such/folder/quickshot.png"), -1, -1, -1, -1});
    renderer->renderFrame();
    EXPECT_TRUE(log.contains("could not be written"));
}

// In screen mode the pointer is the game's only while the game has the focus: another window
// taking it gets the pointer shown, free and left where it is, and the game takes it back when the
// focus returns. Leaving screen mode while the pointer is let go shows it only once.
TEST_F(GLRendererTest, ScreenModeLetsGoOfThePointerWhileAnotherWindowHasTheFocus)
{
    makeRenderer();
    const int cursorBefore = systemCursorCount();
    renderer->setScreenMode(true);
    renderer->resetDevice();
    renderer->renderFrame();
    ASSERT_TRUE(display->lastWarp().has_value());
    EXPECT_EQ(systemCursorCount(), cursorBefore - 1);

    display->setInputFocus(false);
    display->forgetWarp();
    for (int i = 0; i < 3; ++i)
        renderer->renderFrame();
    EXPECT_FALSE(display->lastWarp().has_value()) << "the pointer is not pulled back to the middle";
    EXPECT_FALSE(display->clip().has_value());
    EXPECT_EQ(systemCursorCount(), cursorBefore);

    display->setInputFocus(true);
    renderer->renderFrame();
    ASSERT_TRUE(display->lastWarp().has_value());
    EXPECT_EQ(*display->lastWarp(), IntPoint(960, 540));
    EXPECT_EQ(*display->clip(), IntRect(480, 270, 1440, 810));
    EXPECT_EQ(systemCursorCount(), cursorBefore - 1);

    display->setInputFocus(false);
    renderer->renderFrame();
    renderer->setScreenMode(false);
    renderer->resetDevice();
    EXPECT_EQ(systemCursorCount(), cursorBefore);
    renderer->setScreenMode(true);
    renderer->resetDevice();
    EXPECT_EQ(systemCursorCount(), cursorBefore - 1);
    renderer->setScreenMode(false);
    renderer->resetDevice();
    EXPECT_EQ(systemCursorCount(), cursorBefore);
}

TEST_F(GLRendererTest, ScreenModeAndVsyncAreAppliedByTheReset)
{
    makeRenderer();
    const int cursorBefore = systemCursorCount();
    EXPECT_FALSE(renderer->needsDeviceReset());
    EXPECT_EQ(display->swapInterval(), 1);

    renderer->setScreenMode(true);
    EXPECT_TRUE(renderer->getScreenMode());
    EXPECT_FALSE(renderer->appliedScreenMode());
    ASSERT_TRUE(renderer->needsDeviceReset());
    renderer->resetDevice();
    EXPECT_FALSE(renderer->needsDeviceReset());
    EXPECT_TRUE(display->fullScreen());
    EXPECT_EQ(systemCursorCount(), cursorBefore - 1);
    ASSERT_TRUE(display->clip().has_value());
    EXPECT_EQ(*display->clip(), IntRect(480, 270, 1440, 810));
    EXPECT_EQ(renderer->frameRunner().backBufferWidth, 1920);

    // In screen mode every frame holds the pointer at the middle of the display and the image
    // covers the 16:9 display.
    painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
    renderer->renderFrame();
    ASSERT_TRUE(display->lastWarp().has_value());
    EXPECT_EQ(*display->lastWarp(), IntPoint(960, 540));
    const auto full = backBuffer();
    EXPECT_EQ(pixelAt(full, 1920, 0, 0), rgbaOf(0xFFFFFFFF));
    EXPECT_EQ(pixelAt(full, 1920, 1919, 1079), rgbaOf(0xFFFFFFFF));

    // Back to a window: the cursor is shown again, the clip released, the window placed; the
    // picture is drawn as before.
    const int placements = display->placements();
    renderer->setScreenMode(false);
    renderer->resetDevice();
    EXPECT_FALSE(display->fullScreen());
    EXPECT_EQ(systemCursorCount(), cursorBefore);
    EXPECT_FALSE(display->clip().has_value());
    EXPECT_EQ(display->placements(), placements + 1);
    painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
    renderer->renderFrame();
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 1279, 719), rgbaOf(0xFFFFFFFF));

    renderer->setVSync(false);
    EXPECT_FALSE(renderer->isVSync());
    ASSERT_TRUE(renderer->needsDeviceReset());
    const int losses = painter->losses;
    renderer->resetDevice();
    EXPECT_EQ(display->swapInterval(), 0);
    EXPECT_FALSE(renderer->appliedVSync());
    EXPECT_EQ(painter->losses, losses + 1);
    EXPECT_FALSE(renderer->needsDeviceReset());
}

TEST_F(GLRendererTest, KeepWindowSizeHoldsTheRenderSizeInScreenMode)
{
    makeRenderer(1280, 720, true, true);
    EXPECT_TRUE(renderer->appliedScreenMode());
    EXPECT_TRUE(display->fullScreen());
    EXPECT_EQ(renderer->frameRunner().backBufferWidth, 1280);
    EXPECT_EQ(renderer->frameRunner().backBufferHeight, 720);
}

TEST_F(GLRendererTest, WindowSizeChangeAsksForAReset)
{
    makeRenderer();
    const int resets = painter->resets;
    display->resizeWindow(900, 900);
    ASSERT_TRUE(renderer->needsDeviceReset());
    renderer->resetDevice();
    EXPECT_FALSE(renderer->needsDeviceReset());
    EXPECT_EQ(painter->resets, resets + 1);
}

TEST_F(GLRendererTest, LightsAreMadeRelativeToTheCameraAndLastOneFrame)
{
    makeRenderer();
    BasicCamera* camera = renderer->getCamera();
    camera->setZoom(1, 2);
    camera->setCentre(420, 230);
    camera->apply();
    EXPECT_EQ(renderer->viewX(), 100.0f);
    EXPECT_EQ(renderer->viewWidth(), 640.0f);
    RenderLight light;
    light.x = 150.5f;
    light.y = 60.0f;
    light.radius = 64;
    renderer->addLight(light);
    renderer->renderFrame();
    const auto& lights = renderer->lighting().tierLights(1); // radius 64: the 16-segment mesh
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].x, 50.5f);
    EXPECT_EQ(lights[0].y, 10.0f);
    renderer->renderFrame();
    EXPECT_TRUE(renderer->lighting().tierLights(1).empty());

    renderer->setAmbientColour(0.25f, 0.5f, 1.0f);
    renderer->setAttenuation(2.0f);
    EXPECT_EQ(renderer->lighting().ambient()[1], 0.5f);
    EXPECT_EQ(renderer->lighting().multiplier(), 2.0f);
}

// The ambient pass lights the colour target: a half-grey ambient halves a colour that gives off no
// light of its own, and leaves a self-lit one as it is.
TEST_F(GLRendererTest, AmbientLightsTheColourTarget)
{
    makeRenderer();
    renderer->setAmbientColour(0.5f, 0.25f, 0.0f);
    painter->fillRect(0, 0, 640, 720, 0xFFC8C8C8, false);
    painter->fillRect(640, 0, 640, 720, 0xFFC8C8C8, true);
    renderer->renderFrame();
    const auto pixels = backBuffer();
    const Rgba dim = pixelAt(pixels, 1280, 100, 100);
    EXPECT_NEAR(dim.r, 100, 1);
    EXPECT_NEAR(dim.g, 50, 1);
    EXPECT_EQ(dim.b, 0);
    EXPECT_EQ(pixelAt(pixels, 1280, 1000, 100), rgbaOf(0xFFC8C8C8));
}

TEST_F(GLRendererTest, FixedPositionsAndTheView)
{
    makeRenderer();
    struct
    {
        int x, y, px, py, cellX, cellY;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0},
        {128, 256, 1, 2, 4, 8},
        {-129, -127, -1, 0, -4, -3},
        {4096, 40, 32, 0, 128, 1},
    };
    for (const auto& c : cases) {
        int px = 99, py = 99, cell[2] = {99, 99};
        renderer->fixedToPixels(c.x, c.y, &px, &py);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.y;
        renderer->pixelsToTile(c.x, c.y, cell);
        EXPECT_EQ(cell[0], c.cellX) << c.x;
        EXPECT_EQ(cell[1], c.cellY) << c.y;
    }
    int w = 0, h = 0;
    renderer->getScreenSize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    renderer->setView(0, 0, 640, 360);
    renderer->centreOnFixed(-129, 128 * 400);
    int view[2] = {0, 0};
    renderer->getViewPosition(view);
    EXPECT_EQ(renderer->viewX(), -2.0f - 320.0f); // -129 >> 7 is -2
    EXPECT_EQ(view[0], -322);
    EXPECT_EQ(view[1], 220);
    EXPECT_EQ(renderer->getDebugLineRender(), nullptr);
    EXPECT_EQ(renderer->getExtraRender(), nullptr);
    EXPECT_NE(renderer->getLineRender(), nullptr);
    EXPECT_EQ(renderer->getSpriteRender(), painter);
}

// The view tells the pointer devices what positions are measured against: the view in a window,
// and the display too in screen mode. Last call of each kind.
struct RecordingPointerView final : PointerView
{
    void setRenderSize(int width, int height) override { render = {width, height}; }
    void setViewSize(int width, int height) override { view = {width, height}; }
    void setExclusiveDisplay(bool on, int width, int height) override
    {
        exclusive = on;
        display = {width, height};
    }
    std::pair<int, int> render, view, display;
    bool exclusive = false;
};

TEST_F(GLRendererTest, ViewAndScreenModeAreToldToThePointerView)
{
    RecordingPointerView pointer;
    pointerView = &pointer;
    makeRenderer();
    EXPECT_EQ(pointer.render, std::make_pair(1280, 720));
    EXPECT_EQ(pointer.view, std::make_pair(1280, 720));

    renderer->getCamera()->setZoom(1, 2);
    renderer->getCamera()->apply();
    EXPECT_EQ(pointer.view, std::make_pair(640, 360));
    EXPECT_FALSE(pointer.exclusive);

    // Screen mode covers the 1920x1080 desktop: the pointer moves over all of it.
    renderer->setScreenMode(true);
    renderer->resetDevice();
    renderer->getCamera()->apply();
    EXPECT_TRUE(pointer.exclusive);
    EXPECT_EQ(pointer.display, std::make_pair(1920, 1080));
    EXPECT_EQ(pointer.view, std::make_pair(640, 360));
}

TEST_F(GLRendererTest, ClearSpritesEmptiesTheSpriteLists)
{
    makeRenderer();
    painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
    renderer->clearSprites();
    renderer->renderFrame();
    EXPECT_EQ(pixelAt(backBuffer(), 1280, 640, 360), kBlack);
}

// A display whose context cannot be made the first `failures` times.
class FailingDisplay : public HeadlessGLDisplay
{
public:
    explicit FailingDisplay(int failures)
        : failures_(failures)
    {
    }
    bool createContext(bool software) override
    {
        softwareAsked = softwareAsked || software;
        if (failures_ > 0) {
            --failures_;
            return false;
        }
        return HeadlessGLDisplay::createContext(false);
    }
    bool softwareAsked = false;

private:
    int failures_;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(GLRendererTest, ContextFailuresAreWrittenToTheErrorLog)
{
    images = temp.path() + "/images/";
    std::filesystem::create_directories(images);
    auto errorLog = std::make_unique<ErrorLogFile>(temp.file("log.txt"));
    auto installed = std::make_unique<Current<ErrorLogFile>::Scope>(*errorLog);
    GLRenderer::Options options;
    options.imageFolder = images;
    {
        auto failing = std::make_unique<FailingDisplay>(2);
        FailingDisplay* seen = failing.get();
        GLRenderer survivor(std::move(failing), std::move(options));
        EXPECT_TRUE(seen->softwareAsked);
    }
    EXPECT_EQ(readText(temp.file("log.txt")),
        "D3D device creation failed! Trying again with filled in values...\n"
        "D3D device creation failed! Trying reference renderer...\n");

    installed.reset();
    errorLog = std::make_unique<ErrorLogFile>(temp.file("log2.txt"));
    installed = std::make_unique<Current<ErrorLogFile>::Scope>(*errorLog);
    GLRenderer::Options again;
    again.imageFolder = images;
    EXPECT_THROW(GLRenderer(std::make_unique<FailingDisplay>(3), std::move(again)), FatalErrorException);
    EXPECT_EQ(readText(temp.file("log2.txt")),
        "D3D device creation failed! Trying again with filled in values...\n"
        "D3D device creation failed! Trying reference renderer...\n"
        "D3D device creation failed again! Giving up...\n");
}

} // namespace
