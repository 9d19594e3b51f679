#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "app/MyApp.h"
#include "core/BuildStamp.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/WXMouse.h"
#include "platform/SystemCursor.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>

namespace {

// A main window published as gMainFrame, destroyed at the end of the test.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gMainFrame = new MainGameWindow();
        gMainFrame->Show();
        pump();
    }
    void TearDown() override
    {
        if (gMainFrame)
            gMainFrame->Destroy();
        pump();
    }
    // Lets the toolkit process pending events (and delete destroyed windows).
    static void pump()
    {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }
    wxGLCanvas& panel() { return *gMainFrame->renderPanel(); }
    bool send(wxEvent& event)
    {
        event.SetEventObject(&panel());
        return panel().GetEventHandler()->ProcessEvent(event);
    }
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
        mouse.SetPosition(wxPoint(640, 360));
        send(mouse);
    }
};

} // namespace

TEST_F(MainWindowTest, FixedSizeFrameAroundThePanel)
{
    EXPECT_EQ(panel().GetSize(), wxSize(1280, 720));
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720));
    EXPECT_EQ(gMainFrame->GetMinSize(), gMainFrame->GetSize());
    EXPECT_EQ(gMainFrame->GetMaxSize(), gMainFrame->GetSize());
    EXPECT_EQ(gMainFrame->GetName(), "frame");
    EXPECT_EQ(panel().GetName(), "panel");
    const long style = gMainFrame->GetWindowStyleFlag();
    EXPECT_EQ(style & wxRESIZE_BORDER, 0);
    EXPECT_EQ(style & (wxMINIMIZE_BOX | wxMAXIMIZE_BOX), 0);
    EXPECT_NE(style & wxCLOSE_BOX, 0);
    EXPECT_EQ(gMouse->referenceWidth(), 1280);
    EXPECT_EQ(gMouse->referenceHeight(), 720);

    gMainFrame->SetSize(1600, 900);
    pump();
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720)) << "the user cannot resize it";
}

TEST_F(MainWindowTest, TitleShowsTheBuildAndTheText)
{
    setGameWindowTitle("Loading...");
    EXPECT_EQ(gMainFrame->GetTitle().utf8_string(),
        std::string("Kestrune - ") + buildDateText() + " [" + buildRevision() + "] - Loading...");
    setGameWindowTitle("w1.dat");
    EXPECT_TRUE(gMainFrame->GetTitle().EndsWith("] - w1.dat"));
    EXPECT_EQ(gMainFrame->GetClientSize(), wxSize(1280, 720));
}

TEST_F(MainWindowTest, KeyHandlersFeedTheKeyboardsAndPassOnLargeCodes)
{
    RecordingRenderer renderer;
    EXPECT_FALSE(sendKey(wxEVT_KEY_DOWN, 'A'));
    EXPECT_NE(gGameplayKeyboard->latch('A') & 2, 0);
    EXPECT_NE(gMenuKeyboard->latch('A') & 2, 0);
    EXPECT_FALSE(sendKey(wxEVT_KEY_UP, 'A'));
    EXPECT_NE(gGameplayKeyboard->latch('A') & 1, 0);
    EXPECT_EQ(gRawInput.takeLastKey(), 0) << "the window's handlers leave the raw table to the filter";

    EXPECT_TRUE(sendKey(wxEVT_KEY_DOWN, 417)) << "codes of 400 and more go to default handling";
    EXPECT_TRUE(sendKey(wxEVT_KEY_UP, 417));

    sendKey(wxEVT_KEY_DOWN, WXK_RETURN, true);
    EXPECT_TRUE(renderer.getScreenMode());
    sendKey(wxEVT_KEY_DOWN, WXK_RETURN, true);
    EXPECT_FALSE(renderer.getScreenMode());
}

TEST_F(MainWindowTest, LosingTheFocusReleasesHeldKeys)
{
    gRawInput.keyDown('D');
    gGameplayKeyboard->keyDown('D');
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    send(lost);
    gRawInput.advanceTick();
    gRawInput.advanceTick();
    EXPECT_FALSE(gRawInput.isKeyDown('D'));
    EXPECT_NE(gGameplayKeyboard->latch('D') & 1, 0) << "the bound key lets go at the next update";
}

TEST_F(MainWindowTest, LeavingThePanelReleasesMouseButtonsAndShowsTheCursor)
{
    const bool visibleBefore = (systemCursorCount() >= 0);
    sendMouse(wxEVT_ENTER_WINDOW);
    EXPECT_FALSE((systemCursorCount() >= 0)) << "hidden over the panel in windowed mode";
    sendMouse(wxEVT_LEFT_DOWN);
    gMouse->update();
    EXPECT_TRUE(gMouse->isDown(9));
    sendMouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ((systemCursorCount() >= 0), visibleBefore);
    gMouse->update();
    gMouse->update();
    EXPECT_FALSE(gMouse->isDown(9));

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
    gMouse->setWindowSize(640, 360);
    sendMouse(wxEVT_MOTION);
    EXPECT_EQ(gMouse->x(), 320) << "scaled from the 1280x720 panel to the view";
    EXPECT_EQ(gMouse->y(), 180);
}

// The close handler is connected: closing the frame stops the frames, releases the renderer while
// its canvas exists and saves the editor's window layout, then the default close destroys it.
TEST_F(MainWindowTest, ClosingStopsFramesAndReleasesTheRenderer)
{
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
    up.SetEventObject(gMainFrame);
    EXPECT_TRUE(MyApp::isGameKeyEvent(up, true));
    wxKeyEvent typed(wxEVT_CHAR);
    typed.SetEventObject(&panel());
    EXPECT_FALSE(MyApp::isGameKeyEvent(typed, true));

    // A key aimed at an editor window goes to that window, not into the game's tables.
    auto* editorFrame = new wxFrame(nullptr, wxID_ANY, "editor");
    auto* field = new wxWindow(editorFrame, wxID_ANY);
    wxKeyEvent editorKey(wxEVT_KEY_DOWN);
    editorKey.SetEventObject(field);
    EXPECT_FALSE(MyApp::isGameKeyEvent(editorKey, true));
    editorFrame->Destroy();

    MainGameWindow* frame = gMainFrame;
    gMainFrame = nullptr;
    EXPECT_FALSE(MyApp::isGameKeyEvent(down, true));
    gMainFrame = frame;
}
