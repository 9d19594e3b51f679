// The renderer on a real window: an OpenGL 3.3 core context on a wxGLCanvas under the X server,
// drawn for real and read back from the window's back buffer.
#include "app/GameRendererFactory.h"
#include "core/SaveGame.h"
#include "platform/gl/CanvasGLDisplay.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "render/GLRenderer.h"
#include "support/GBufferPainter.h"
#include "support/TempFolder.h"

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// A fixed-size frame whose only content is a 1280x720 GL canvas, as the game window is.
class CanvasFrame
{
public:
    CanvasFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "renderer test", wxDefaultPosition, wxDefaultSize,
            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN);
        wxGLAttributes attributes;
        attributes.PlatformDefaults().Defaults().EndList();
        panel = new wxGLCanvas(
            frame, attributes, wxID_ANY, wxDefaultPosition, wxSize(1280, 720), wxBORDER_NONE | wxWANTS_CHARS);
        // The panel covers the frame's client area at every size, as in the game window.
        panel->SetMinSize(wxDefaultSize);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND, 0);
        frame->SetSizer(sizer);
        frame->SetClientSize(panel->GetSize());
        frame->Show();
        pumpUntil([&] { return panel->IsShownOnScreen(); });
    }
    ~CanvasFrame()
    {
        frame->Destroy();
        pumpFor(50);
    }

    // Runs the toolkit's events until `done` says so or two seconds have passed.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pumpFor(10);
        }
        return true;
    }
    void pumpFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            while (loop.Pending())
                loop.Dispatch();
            loop.ProcessIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < end);
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active {&loop};
    wxFrame* frame = nullptr;
    wxGLCanvas* panel = nullptr;
};

class GLRendererGuiTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(temp.file("images")); }
    void TearDown() override { renderer.reset(); }

    void makeRenderer()
    {
        auto paint = std::make_unique<GBufferPainter>();
        painter = paint.get();
        GLRenderer::Options options;
        options.imageFolder = temp.file("images");
        options.spriteRender = std::move(paint);
        renderer = std::make_unique<GLRenderer>(
            std::make_unique<CanvasGLDisplay>(window.frame, window.panel), std::move(options));
    }
    // One frame of a white image; the window's back buffer as it is before the next present.
    std::vector<uint8_t> whiteFrame(int& width, int& height)
    {
        painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
        renderer->renderFrame();
        renderer->frameRunner().display().backBufferSize(width, height);
        glFinish();
        return readFramebufferTopDown(0, GL_BACK, 0, 0, width, height, height);
    }

    TempFolder temp;
    CanvasFrame window;
    GBufferPainter* painter = nullptr;
    std::unique_ptr<GLRenderer> renderer;
};

constexpr Rgba kWhite {255, 255, 255, 255};
constexpr Rgba kBlack {0, 0, 0, 255};

TEST_F(GLRendererGuiTest, DrawsIntoTheCanvasAndLetterboxesANonWideSize)
{
    makeRenderer();
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("Core Profile"), std::string::npos) << version;

    int w = 0, h = 0;
    auto pixels = whiteFrame(w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    EXPECT_EQ(pixelAt(pixels, w, 0, 0), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, 1279, 719), kWhite);

    // The panel takes a 1000x700 size: the next idle event resets, and the image is letterboxed.
    window.panel->SetSize(1000, 700);
    window.frame->SetClientSize(1000, 700);
    ASSERT_TRUE(window.pumpUntil([&] { return renderer->needsDeviceReset(); }));
    renderer->resetDevice();
    EXPECT_FALSE(renderer->needsDeviceReset());
    whiteFrame(w, h); // may still be cut to the old size, as below
    pixels = whiteFrame(w, h);
    ASSERT_EQ(w, 1000);
    ASSERT_EQ(h, 700);
    EXPECT_EQ(pixelAt(pixels, w, 500, 68), kBlack);
    EXPECT_EQ(pixelAt(pixels, w, 500, 69), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, 500, 630), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, 500, 631), kBlack);
}

TEST_F(GLRendererGuiTest, ScreenModeCoversTheDisplayAndComesBackWithThePicture)
{
    makeRenderer();
    int dw = 0, dh = 0;
    renderer->frameRunner().display().desktopSize(dw, dh);

    renderer->setScreenMode(true);
    ASSERT_TRUE(renderer->needsDeviceReset());
    renderer->resetDevice();
    EXPECT_TRUE(renderer->appliedScreenMode());
    int w = 0, h = 0;
    ASSERT_TRUE(window.pumpUntil([&] {
        renderer->frameRunner().display().backBufferSize(w, h);
        return w >= dw && h >= dh;
    })) << w
        << "x" << h;
    if (renderer->needsDeviceReset())
        renderer->resetDevice();
    // The software rasteriser takes the window's new size at a buffer swap, so the frame drawn
    // right after the switch may still be cut to the old size; the next one is whole.
    whiteFrame(w, h);
    auto pixels = whiteFrame(w, h);
    ASSERT_GE(w, dw);
    const IntRect box = GLFrameRunner::letterboxRect(w, h);
    EXPECT_EQ(pixelAt(pixels, w, w / 2, (box.y0 + box.y1) / 2), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, box.x0, box.y0), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, box.x1 - 1, box.y1 - 1), kWhite);

    renderer->setScreenMode(false);
    renderer->resetDevice();
    ASSERT_TRUE(window.pumpUntil([&] {
        renderer->frameRunner().display().backBufferSize(w, h);
        return w == 1280 && h == 720;
    })) << w
        << "x" << h;
    if (renderer->needsDeviceReset())
        renderer->resetDevice();
    whiteFrame(w, h);
    pixels = whiteFrame(w, h);
    ASSERT_EQ(w, 1280);
    EXPECT_EQ(pixelAt(pixels, w, 0, 0), kWhite);
    EXPECT_EQ(pixelAt(pixels, w, 1279, 719), kWhite);
    EXPECT_EQ(window.frame->GetClientSize(), wxSize(1280, 720));
}

// Screen mode under the X server with a second window: while that window has the focus, frames
// leave the pointer where the user put it; when the game window has the focus again, the next
// frame holds the pointer at the middle of the display.
TEST_F(GLRendererGuiTest, ScreenModeLetsGoOfThePointerWhenAnotherWindowHasTheFocus)
{
    makeRenderer();
    window.frame->Raise();
    ASSERT_TRUE(window.pumpUntil([&] { return window.frame->IsActive(); }));
    renderer->setScreenMode(true);
    renderer->resetDevice();
    int dw = 0, dh = 0;
    renderer->frameRunner().display().desktopSize(dw, dh);
    int w = 0, h = 0;
    ASSERT_TRUE(window.pumpUntil([&] {
        renderer->frameRunner().display().backBufferSize(w, h);
        return w >= dw && h >= dh;
    }));
    if (renderer->needsDeviceReset())
        renderer->resetDevice();
    renderer->renderFrame();
    window.pumpFor(50);
    EXPECT_EQ(wxGetMousePosition(), wxPoint(w / 2, h / 2));

    auto* other = new wxFrame(nullptr, wxID_ANY, "another program", wxPoint(0, 0), wxSize(300, 200));
    other->Show();
    other->Raise();
    ASSERT_TRUE(window.pumpUntil([&] { return other->IsActive() && !window.frame->IsActive(); }));
    wxUIActionSimulator pointer;
    pointer.MouseMove(100, 80);
    for (int i = 0; i < 5; ++i) {
        window.pumpFor(20);
        renderer->renderFrame();
    }
    window.pumpFor(50);
    EXPECT_EQ(wxGetMousePosition(), wxPoint(100, 80)) << "the pointer stays where the user put it";

    window.frame->Raise();
    ASSERT_TRUE(window.pumpUntil([&] { return window.frame->IsActive(); }));
    renderer->renderFrame();
    window.pumpFor(50);
    EXPECT_EQ(wxGetMousePosition(), wxPoint(w / 2, h / 2)) << "the game holds the pointer again";
    other->Destroy();
    renderer->setScreenMode(false);
    renderer->resetDevice();
}

TEST_F(GLRendererGuiTest, CreateGameRendererMakesTheRendererWithTheSettingsVsync)
{
    // The game runs in its data folder; the renderer watches "./images" there.
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(temp.path());
    saveGame().config().setVsync(false);
    std::unique_ptr<GameRenderer> made = createGameRenderer(window.frame, window.panel, false, false);
    GameRenderer* created = made.get();
    renderer.reset(static_cast<GLRenderer*>(made.release()));
    EXPECT_EQ(Current<GameRenderer>::installedOrNull(), nullptr) << "its owner installs it";
    EXPECT_FALSE(created->isVSync());
    EXPECT_FALSE(created->needsDeviceReset());
    EXPECT_EQ(window.frame->GetClientSize(), window.panel->GetSize());
    created->renderFrame();
    saveGame().config().setVsync(true);
    std::filesystem::current_path(previous);
}

} // namespace
