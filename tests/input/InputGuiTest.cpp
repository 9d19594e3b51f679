// End to end: real key events, sent through the X server to the shown game window, pass the
// application's key filter into the raw input record and both keyboards, and come out as logical
// buttons.
#include "app/MainGameWindow.h"
#include "app/MyApp.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"

#include "input/InputManager.h"
#include "support/PrivateXServer.h"
#include "support/ToolkitPump.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

// Typed keys go to whichever window has the focus: this process gets an X server of its own, started
// before main so the toolkit opens it.
PrivateXServer privateDisplay;

// The application's key filter, installed on the test's application object: the test runs a plain
// application, so this forwards to the game's filter as it works once start-up has finished.
class GameKeyFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (!MyApp::isGameKeyEvent(event, true))
            return Event_Skip;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        ++seen;
        return MyApp::applyGameKey(event.GetEventType() == wxEVT_KEY_DOWN, key.GetKeyCode(), key.GetModifiers());
    }

    int seen = 0;
};

struct GameWindowKeys : ::testing::Test
{
    GameKeyFilter filter;

    void SetUp() override
    {
        gMainFrame = new MainGameWindow();
        gMainFrame->Show();
        gMainFrame->Raise();
        gMainFrame->renderPanel()->SetFocus();
        wxEvtHandler::AddFilter(&filter);
        ASSERT_TRUE(pumpToolkitUntil([] { return wxWindow::FindFocus() == gMainFrame->renderPanel(); }))
            << "the game window never got the focus";
    }
    void TearDown() override
    {
        wxEvtHandler::RemoveFilter(&filter);
        if (gMainFrame)
            gMainFrame->Destroy();
        for (int i = 0; i < 5; ++i)
            wxYield();
    }

    // A real key press or release through the X server; each is waited for.
    void send(int key, bool down)
    {
        wxUIActionSimulator sim;
        const int before = filter.seen;
        ASSERT_TRUE(down ? sim.KeyDown(key) : sim.KeyUp(key));
        ASSERT_TRUE(pumpToolkitUntil([&] { return filter.seen > before; })) << "key " << key << " never arrived";
    }
    void press(int key) { send(key, true); }
    void release(int key) { send(key, false); }
};

} // namespace
TEST_F(GameWindowKeys, KeysDriveTheLogicalButtons)
{
    press(WXK_SPACE);
    EXPECT_EQ(rawInput().lastKey(), WXK_SPACE);
    rawInput().advanceTick();
    EXPECT_TRUE(rawInput().wasKeyPressed(WXK_SPACE));
    EXPECT_EQ(gameplayInput().keyboard().update(1), controlButtonBit(BTN_FCLEFT));
    EXPECT_TRUE(gameplayInput().keyboard().wasPressed(BTN_FCLEFT));
    EXPECT_TRUE(menuInput().keyboard().update(1) & controlButtonBit(BTN_FCLEFT));

    press('W');
    press(WXK_UP); // a special key: camera up by default
    EXPECT_EQ(gameplayInput().keyboard().update(2),
        controlButtonBit(BTN_FCLEFT) | controlButtonBit(BTN_DPUP) | controlButtonBit(BTN_RSUP));

    release(WXK_SPACE);
    release('W');
    release(WXK_UP);
    rawInput().advanceTick();
    EXPECT_TRUE(rawInput().wasKeyReleased(WXK_SPACE));
    EXPECT_EQ(gameplayInput().keyboard().update(3), 0u);
    EXPECT_TRUE(gameplayInput().keyboard().wasReleased(BTN_FCLEFT));
    EXPECT_TRUE(gameplayInput().keyboard().wasReleased(BTN_RSUP));
}

TEST_F(GameWindowKeys, KeyTappedBetweenUpdatesCountsOnce)
{
    press(WXK_RETURN);
    release(WXK_RETURN);
    EXPECT_EQ(gameplayInput().keyboard().update(1), controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(gameplayInput().keyboard().update(2), 0u);
}
