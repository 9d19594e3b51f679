// End to end: real key events, sent through the X server to a shown game-like frame, pass an
// application-level key filter into the raw input record and both keyboards, and come out as
// logical buttons.
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"

#include "support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Typed keys go to whichever window has the focus: this process gets an X server of its own, started
// before main so the toolkit opens it.
PrivateXServer privateDisplay;

// Feeds the key tables the way the application's key filter does: only key events, only while the
// frame holds the focus; the event is consumed.
class GameKeyFilter : public wxEventFilter
{
public:
    explicit GameKeyFilter(wxFrame* frame) : frame(frame) {}

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP)
            return Event_Skip;
        wxWindow* focus = wxWindow::FindFocus();
        if (!focus || wxGetTopLevelParent(focus) != frame)
            return Event_Skip;
        const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
        if (!isTableKeyCode(code))
            return Event_Skip; // passed on to the toolkit
        if (type == wxEVT_KEY_DOWN) {
            gRawInput.keyDown(code);
            keyboardsKeyDown(code);
        } else {
            gRawInput.keyUp(code);
            keyboardsKeyUp(code);
        }
        ++seen;
        return Event_Processed;
    }

    int seen = 0;

private:
    wxFrame* frame;
};

// Runs the event loop until `done` holds or a few seconds pass.
bool pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct GameWindowKeys : ::testing::Test
{
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::unique_ptr<GameKeyFilter> filter;

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "keys", wxDefaultPosition, wxSize(320, 200));
        panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
        frame->Show();
        frame->Raise();
        panel->SetFocus();
        filter = std::make_unique<GameKeyFilter>(frame);
        wxEvtHandler::AddFilter(filter.get());
        ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == panel; })) << "the frame never got the focus";
    }
    void TearDown() override
    {
        wxEvtHandler::RemoveFilter(filter.get());
        frame->Destroy();
        wxYield();
    }

    // A real key press and release through the X server; each step is waited for.
    void press(int key)
    {
        wxUIActionSimulator sim;
        const int before = filter->seen;
        ASSERT_TRUE(sim.KeyDown(key));
        ASSERT_TRUE(pumpUntil([&] { return filter->seen > before; })) << "key-down " << key << " never arrived";
    }
    void release(int key)
    {
        wxUIActionSimulator sim;
        const int before = filter->seen;
        ASSERT_TRUE(sim.KeyUp(key));
        ASSERT_TRUE(pumpUntil([&] { return filter->seen > before; })) << "key-up " << key << " never arrived";
    }
};

} // namespace

TEST_F(GameWindowKeys, KeysDriveTheLogicalButtons)
{
    press(WXK_SPACE);
    EXPECT_EQ(gRawInput.lastKey(), WXK_SPACE);
    gRawInput.advanceTick();
    EXPECT_TRUE(gRawInput.wasKeyPressed(WXK_SPACE));
    EXPECT_EQ(gGameplayKeyboard->update(1), controlButtonBit(BTN_FCLEFT));
    EXPECT_TRUE(gGameplayKeyboard->wasPressed(BTN_FCLEFT));
    EXPECT_TRUE(gMenuKeyboard->update(1) & controlButtonBit(BTN_FCLEFT));

    press('W');
    press(WXK_UP); // a special key: camera up by default
    EXPECT_EQ(gGameplayKeyboard->update(2),
        controlButtonBit(BTN_FCLEFT) | controlButtonBit(BTN_DPUP) | controlButtonBit(BTN_RSUP));

    release(WXK_SPACE);
    release('W');
    release(WXK_UP);
    gRawInput.advanceTick();
    EXPECT_TRUE(gRawInput.wasKeyReleased(WXK_SPACE));
    EXPECT_EQ(gGameplayKeyboard->update(3), 0u);
    EXPECT_TRUE(gGameplayKeyboard->wasReleased(BTN_FCLEFT));
    EXPECT_TRUE(gGameplayKeyboard->wasReleased(BTN_RSUP));
}

TEST_F(GameWindowKeys, KeyTappedBetweenUpdatesCountsOnce)
{
    press(WXK_RETURN);
    release(WXK_RETURN);
    EXPECT_EQ(gGameplayKeyboard->update(1), controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(gGameplayKeyboard->update(2), 0u);
}
