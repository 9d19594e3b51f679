/*
 * Runs the real main window under the toolkit and checks its fixed size, title, input handlers,
 * closing and key filter. A fixture makes a window for each test, publishes it as gMainFrame and
 * pumps the event loop; its helpers pass made-up events straight to the panel's handler, and the
 * tests then read the global keyboard, mouse and cursor state. The letterbox test works from
 * outside instead: it resizes the window over its own X connection, draws through a GL renderer
 * and reads the pixels back. Windows are destroyed late, so pumping is needed before a closed one
 * is really gone.
 */
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "app/MyApp.h"
#include "core/BuildStamp.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/WXMouse.h"
#include "platform/SystemCursor.h"
#include "platform/gl/CanvasGLDisplay.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "render/GLRenderer.h"
#include "support/GBufferPainter.h"
#include "support/RecordingRenderer.h"
#include "support/TempFolder.h"
#include "support/ToolkitPump.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

namespace {

// A main window published as gMainFrame, destroyed at the end of the test.
class MainWindowTest : public ::testing::Test
{
protected:
    // The pump lets the toolkit handle the events of showing the window before a test looks at
    // sizes or sends input.
    void SetUp() override
    {
        gMainFrame = new MainGameWindow();
        gMainFrame->Show();
        pump();
    }
    void TearDown() override
    {
        // The closing test has already destroyed its window by now, which leaves gMainFrame null.
        if (gMainFrame)
            gMainFrame->Destroy();
        // Destroy() on a top-level window only schedules the deletion; it happens during this
        // pump, so the next test does not start with the old window still alive.
        pump();
    }
    // Lets the toolkit process pending events (and delete destroyed windows).
    static void pump()
    {
        // Several rounds, because handling one event can queue others.
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }
    wxGLCanvas& panel() { return *gMainFrame->renderPanel(); }
    // Handlers run before this returns, so a test can check their effect at once without pumping.
    bool send(wxEvent& event)
    {
        // An event built by hand has no source; the panel is named as the one it came from.
        event.SetEventObject(&panel());
        return panel().GetEventHandler()->ProcessEvent(event);
    }
    // Returns whether a handler called Skip(), not whether the event was processed: false means
    // the key was taken, true that it was passed on to default handling.
    bool sendKey(wxEventType type, int code, bool alt = false)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetAltDown(alt);
        send(key);
        return key.GetSkipped();
    }
    void sendMouse(wxEventType type)
    {
        wxMouseEvent mouse(type);
        // The middle of the 1280x720 panel, which the motion test relies on for its expected
        // position.
        mouse.SetPosition(wxPoint(640, 360));
        send(mouse);
    }
};

} // namespace

TEST_F(MainWindowTest, FixedSizeFrameAroundThePanel)
{
    EXPECT_EQ(panel().GetSize(), wxSize(1280, 720));
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720));
    // Minimum and maximum both equal the current outer size, borders included, which leaves the
    // window no other size to take.
    EXPECT_EQ(gMainFrame->GetMinSize(), gMainFrame->GetSize());
    EXPECT_EQ(gMainFrame->GetMaxSize(), gMainFrame->GetSize());
    EXPECT_EQ(gMainFrame->GetName(), "frame");
    EXPECT_EQ(panel().GetName(), "panel");
    const long style = gMainFrame->GetWindowStyleFlag();
    EXPECT_EQ(style & wxRESIZE_BORDER, 0);
    // Zero for the combined mask means that neither box is present.
    EXPECT_EQ(style & (wxMINIMIZE_BOX | wxMAXIMIZE_BOX), 0);
    EXPECT_NE(style & wxCLOSE_BOX, 0);
    // The reference size is the panel's, since mouse positions are scaled from panel pixels to the
    // view.
    EXPECT_EQ(gMouse->referenceWidth(), 1280);
    EXPECT_EQ(gMouse->referenceHeight(), 720);

    gMainFrame->SetSize(1600, 900);
    pump();
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720)) << "the user cannot resize it";
}

namespace {

// The top-level X window whose name is `title`, searched the way a window manager sees windows.
Window topLevelTitled(Display* display, Window under, const std::string& title)
{
    // Searches depth first, the window itself before its children. A window manager may put the
    // application's window inside a frame of its own, so looking only at the root's direct
    // children could miss it. Returns 0 when no window matches.
    char* name = nullptr;
    if (XFetchName(display, under, &name) != 0 && name) {
        const bool match = title == name;
        // Xlib allocates the name, so it is released before either way out.
        XFree(name);
        if (match)
            return under;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) != 0) {
        // A match ends the loop rather than returning, so that the child list below is still
        // freed.
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = topLevelTitled(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

// A window manager that ignores the fixed size (a tiling one, or the user's resize anyway) gives
// the window another size from outside. The panel covers the new client area, smaller or larger,
// and the picture is letterboxed into it: no part of it is cut off and no part of the window is
// left unpainted.
TEST_F(MainWindowTest, ASizeForcedFromOutsideLetterboxesThePicture)
{
    TempFolder images;
    std::filesystem::create_directories(images.file("images"));
    // A GL canvas can only be drawn to once its window is really on screen.
    ASSERT_TRUE(pumpToolkitUntil([this] { return panel().IsShownOnScreen(); }));
    auto paint = std::make_unique<GBufferPainter>();
    // Ownership of the painter moves into the options and then to the renderer; this plain pointer
    // is for drawing with it and is valid only until renderer.reset().
    GBufferPainter* painter = paint.get();
    GLRenderer::Options options;
    options.imageFolder = images.file("images");
    options.spriteRender = std::move(paint);
    auto renderer = std::make_unique<GLRenderer>(
        std::make_unique<CanvasGLDisplay>(gMainFrame, gMainFrame->renderPanel()), std::move(options));

    const std::string title = "resized from outside";
    gMainFrame->SetTitle(title);
    // A connection separate from the toolkit's makes the resize arrive as a request from another
    // client.
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Window window = 0;
    // The new title reaches the X server only as the toolkit runs, so the search is repeated while
    // pumping.
    ASSERT_TRUE(pumpToolkitUntil([&] { return (window = topLevelTitled(x, DefaultRootWindow(x), title)) != 0; }));

    struct Case
    {
        int width, height;
        // The picture's rectangle, worked out by hand: as large as fits, centred.
        int left, top, right, bottom;
    };
    // The 16:9 picture is limited by the tighter side and rounded down. For 1500x900 the width
    // decides: 1500 * 720 / 1280 = 843.75, so 843 rows. (900 - 843) / 2 gives 28, and 28 + 843 =
    // 871. For 640x600 it is 360 rows, from 120 to 480.
    const Case cases[] = {
        {1500, 900, 0, 28, 1500, 871}, // 1500 x 843 between bars at the top and the bottom
        {900, 500, 6, 0, 894, 500}, // 888 x 500 between bars at the sides
        {640, 600, 0, 120, 640, 480}, // narrower than the picture
        {1280, 720, 0, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        XResizeWindow(x, window, unsigned(c.width), unsigned(c.height));
        // Xlib buffers requests. The pump below serves the toolkit's connection and not this one,
        // so without the flush the resize might never be sent.
        XFlush(x);
        int w = 0, h = 0;
        // The toolkit's client size and the GL drawable can change at different moments, so both
        // must have arrived. The w and h left by the last query also size the pixel reads below.
        ASSERT_TRUE(pumpToolkitUntil([&] {
            renderer->frameRunner().display().backBufferSize(w, h);
            return gMainFrame->GetClientSize() == wxSize(c.width, c.height) && w == c.width && h == c.height;
        })) << "client "
            << gMainFrame->GetClientSize().x << "x" << gMainFrame->GetClientSize().y << ", drawable " << w << "x" << h;
        EXPECT_EQ(panel().GetSize(), gMainFrame->GetClientSize()) << "the panel covers the whole window";
        // A new size can make a reset due, which has to be done before the next frame is drawn.
        if (renderer->needsDeviceReset())
            renderer->resetDevice();
        // The software rasteriser takes a new size at a buffer swap: the second frame is whole.
        std::vector<uint8_t> pixels;
        for (int frame = 0; frame < 2; ++frame) {
            // The whole picture is filled white, so any white pixel belongs to the picture and any
            // black one to a bar.
            painter->fillRect(0, 0, 1280, 720, 0xFFFFFFFF);
            renderer->renderFrame();
            glFinish();
            pixels = readFramebufferTopDown(0, GL_BACK, 0, 0, w, h, h);
        }
        const int midX = (c.left + c.right) / 2;
        const int midY = (c.top + c.bottom) / 2;
        // Left and top are the first pixels inside the picture, right and bottom the first ones
        // outside. That is why the inner corner subtracts 1 while the bar checks use right and
        // bottom as they are.
        EXPECT_EQ(pixelAt(pixels, w, c.left, c.top), (Rgba {255, 255, 255, 255}));
        EXPECT_EQ(pixelAt(pixels, w, c.right - 1, c.bottom - 1), (Rgba {255, 255, 255, 255}));
        EXPECT_EQ(pixelAt(pixels, w, midX, midY), (Rgba {255, 255, 255, 255}));
        // Bars are checked only where the case has them; at exactly 1280x720 nothing lies outside
        // the picture.
        if (c.top > 0) {
            EXPECT_EQ(pixelAt(pixels, w, midX, c.top - 1), (Rgba {0, 0, 0, 255}));
            EXPECT_EQ(pixelAt(pixels, w, midX, c.bottom), (Rgba {0, 0, 0, 255}));
            EXPECT_EQ(pixelAt(pixels, w, 0, 0), (Rgba {0, 0, 0, 255}));
        }
        if (c.left > 0) {
            EXPECT_EQ(pixelAt(pixels, w, c.left - 1, midY), (Rgba {0, 0, 0, 255}));
            EXPECT_EQ(pixelAt(pixels, w, c.right, midY), (Rgba {0, 0, 0, 255}));
            EXPECT_EQ(pixelAt(pixels, w, w - 1, h - 1), (Rgba {0, 0, 0, 255}));
        }
    }
    // The renderer's display draws on the frame's panel, so it is released while the window still
    // exists.
    renderer.reset();
    XCloseDisplay(x);
}

TEST_F(MainWindowTest, TitleShowsTheBuildAndTheText)
{
    setGameWindowTitle("Loading...");
    EXPECT_EQ(gMainFrame->GetTitle().utf8_string(),
        std::string("Kestrune - ") + buildDateText() + " [" + buildRevision() + "] - Loading...");
    setGameWindowTitle("w1.dat");
    // The second text replaces the first: it follows directly after the bracketed revision, with
    // no "Loading..." between.
    EXPECT_TRUE(gMainFrame->GetTitle().EndsWith("] - w1.dat"));
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720));
}

TEST_F(MainWindowTest, KeyHandlersFeedTheKeyboardsAndPassOnLargeCodes)
{
    // Alt+Return below switches the screen mode of the current renderer, so one has to be
    // installed for this test.
    RecordingRenderer renderer;
    EXPECT_FALSE(sendKey(wxEVT_KEY_DOWN, 'A'));
    // In the latch, the bit of value 2 tells of a press and the bit of value 1 of a release. Both
    // keyboards must get the key, since game and menu read separate ones.
    EXPECT_NE(gameplayInput().keyboard().latch('A') & 2, 0);
    EXPECT_NE(menuInput().keyboard().latch('A') & 2, 0);
    EXPECT_FALSE(sendKey(wxEVT_KEY_UP, 'A'));
    EXPECT_NE(gameplayInput().keyboard().latch('A') & 1, 0);
    EXPECT_EQ(rawInput().takeLastKey(), 0) << "the window's handlers leave the raw table to the filter";

    EXPECT_TRUE(sendKey(wxEVT_KEY_DOWN, 417)) << "codes of 400 and more go to default handling";
    EXPECT_TRUE(sendKey(wxEVT_KEY_UP, 417));

    // The same key combination switches both ways: the first press turns screen mode on, the
    // second turns it off.
    sendKey(wxEVT_KEY_DOWN, WXK_RETURN, true);
    EXPECT_TRUE(renderer.getScreenMode());
    sendKey(wxEVT_KEY_DOWN, WXK_RETURN, true);
    EXPECT_FALSE(renderer.getScreenMode());
}

TEST_F(MainWindowTest, LosingTheFocusReleasesHeldKeys)
{
    // The key is set down directly in both places that remember keys, and no key-up follows, so
    // only the focus handler can release it.
    rawInput().keyDown('D');
    gameplayInput().keyboard().keyDown('D');
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    send(lost);
    // The raw table is read after two ticks, which gives the release time to pass through it.
    rawInput().advanceTick();
    rawInput().advanceTick();
    EXPECT_FALSE(rawInput().isKeyDown('D'));
    EXPECT_NE(gameplayInput().keyboard().latch('D') & 1, 0) << "the bound key lets go at the next update";
}

TEST_F(MainWindowTest, LeavingThePanelReleasesMouseButtonsAndShowsTheCursor)
{
    // The cursor counts as visible while its counter is 0 or more. The counter outlives the
    // window, so later checks compare with the state found here.
    const bool visibleBefore = (systemCursorCount() >= 0);
    sendMouse(wxEVT_ENTER_WINDOW);
    EXPECT_FALSE((systemCursorCount() >= 0)) << "hidden over the panel in windowed mode";
    sendMouse(wxEVT_LEFT_DOWN);
    // Button events are only taken into the mouse's state by update(). Here 9 is the left button;
    // the right one is 8.
    gMouse->update();
    EXPECT_TRUE(gMouse->isDown(9));
    sendMouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ((systemCursorCount() >= 0), visibleBefore);
    gMouse->update();
    gMouse->update();
    EXPECT_FALSE(gMouse->isDown(9));

    // Leaving is checked as well as entering: a show without an earlier hide would put the counter
    // out of step.
    gMainFrame->setScreenModeFlag(true);
    sendMouse(wxEVT_ENTER_WINDOW);
    EXPECT_EQ((systemCursorCount() >= 0), visibleBefore) << "in screen mode the cursor is left alone";
    sendMouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ((systemCursorCount() >= 0), visibleBefore);
}

TEST_F(MainWindowTest, MouseButtonsAndMotionReachTheMouseRecord)
{
    sendMouse(wxEVT_RIGHT_DOWN);
    gMouse->update();
    EXPECT_TRUE(gMouse->isDown(8));
    sendMouse(wxEVT_RIGHT_UP);
    gMouse->update();
    gMouse->update();
    EXPECT_FALSE(gMouse->isDown(8));
    // The view is half the panel in each direction, so the event at (640, 360) becomes 640 * 640 /
    // 1280 = 320 and 360 * 360 / 720 = 180. The position can be read without an update().
    gMouse->setWindowSize(640, 360);
    sendMouse(wxEVT_MOTION);
    EXPECT_EQ(gMouse->x(), 320) << "scaled from the 1280x720 panel to the view";
    EXPECT_EQ(gMouse->y(), 180);
}

// The close handler is connected: closing the frame stops the frames, releases the renderer while
// its canvas exists and saves the editor's window layout, then the default close destroys it.
TEST_F(MainWindowTest, ClosingStopsFramesAndReleasesTheRenderer)
{
    // The window owns the renderer, so a flag set by the destructor is how the test learns of its
    // release without touching a deleted object.
    struct Watched : NullGameRenderer
    {
        bool* gone;
        explicit Watched(bool* gone)
            : gone(gone)
        {
        }
        ~Watched() override { *gone = true; }
    };
    bool rendererGone = false;
    gMainFrame->useRenderer(std::make_unique<Watched>(&rendererGone));
    EXPECT_FALSE(gMainFrame->isClosing());
    // A copy of the pointer for the checks after Close(). Deletion waits for the pump, so the
    // frame can still be asked whether it is closing.
    MainGameWindow* frame = gMainFrame;
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(frame->isClosing());
    EXPECT_TRUE(rendererGone);
    EXPECT_EQ(Current<GameRenderer>::installedOrNull(), nullptr);
    pump();
    EXPECT_EQ(gMainFrame, nullptr) << "a destroyed frame is no longer published";
}

TEST_F(MainWindowTest, KeyFilterTakesOnlyKeysOfTheGameWindowWhileRunning)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.SetEventObject(&panel());
    EXPECT_TRUE(MyApp::isGameKeyEvent(down, true));
    EXPECT_FALSE(MyApp::isGameKeyEvent(down, false)) << "not before start-up has finished";
    wxKeyEvent up(wxEVT_KEY_UP);
    // The frame itself counts as part of the game window, as does the panel inside it.
    up.SetEventObject(gMainFrame);
    EXPECT_TRUE(MyApp::isGameKeyEvent(up, true));
    // The toolkit sends a character event in addition to the key-down, so the filter leaves that
    // type alone.
    wxKeyEvent typed(wxEVT_CHAR);
    typed.SetEventObject(&panel());
    EXPECT_FALSE(MyApp::isGameKeyEvent(typed, true));

    // A key aimed at an editor window goes to that window, not into the game's tables.
    auto* editorFrame = new wxFrame(nullptr, wxID_ANY, "editor");
    // A child of another top-level frame, so the filter has to tell which window the source
    // belongs to and not just whether there is one.
    auto* field = new wxWindow(editorFrame, wxID_ANY);
    wxKeyEvent editorKey(wxEVT_KEY_DOWN);
    editorKey.SetEventObject(field);
    EXPECT_FALSE(MyApp::isGameKeyEvent(editorKey, true));
    editorFrame->Destroy();

    MainGameWindow* frame = gMainFrame;
    gMainFrame = nullptr;
    EXPECT_FALSE(MyApp::isGameKeyEvent(down, true));
    // The pointer is put back because TearDown destroys the window only through gMainFrame.
    gMainFrame = frame;
}
