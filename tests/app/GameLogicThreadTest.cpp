#include "app/GameLogicThread.h"
#include "app/GameCore.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Stands in for the application object: resets the device when the thread asks and lets it go on.
class ResetTarget : public wxEvtHandler
{
public:
    std::atomic<int> resets {0};
    int lastId = 0;

    ResetTarget() { Bind(EVT_LOGIC_THREAD_FRAME, &ResetTarget::onFrame, this, kLogicThreadEventId); }

private:
    void onFrame(wxCommandEvent& event)
    {
        lastId = event.GetId();
        gameRenderer().resetDevice();
        ++resets;
        if (GameLogicThread* thread = logicThread())
            thread->releaseFrame();
    }
};

} // namespace

TEST(GameLogicThread, HandsDeviceResetsToTheGuiThreadAndStopsWhenAsked)
{
    RecordingRenderer renderer;
    renderer.setScreenMode(true); // a reset is due from the start
    ResetTarget target;

    ASSERT_TRUE(startLogicThread(&target));
    EXPECT_TRUE(isLogicThreadRunning());
    EXPECT_FALSE(startLogicThread(&target)) << "one logic thread at a time";
    for (int i = 0; i < 400 && target.resets == 0; ++i) {
        std::this_thread::sleep_for(25ms);
        // Through the application, which skips handlers with nothing queued: a handler asked
        // directly with nothing queued asserts, and the console assert waits on stdin.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
    EXPECT_EQ(target.resets, 1);
    EXPECT_EQ(target.lastId, 100000);

    std::this_thread::sleep_for(300ms); // frames run on the thread
    stopLogicThread();
    EXPECT_EQ(logicThread(), nullptr);
    for (int i = 0; i < 400 && isLogicThreadRunning(); ++i)
        std::this_thread::sleep_for(25ms);
    ASSERT_FALSE(isLogicThreadRunning());

    EXPECT_EQ(gGameCore, nullptr) << "the thread's controller withdrew when it ended";
    ASSERT_GE(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[0], "onLogicThreadStart");
    EXPECT_EQ(renderer.calls[1], "prepareForLoading");
    EXPECT_EQ(renderer.count("resetDevice"), 1);
    const auto reset = std::find(renderer.calls.begin(), renderer.calls.end(), "resetDevice");
    EXPECT_NE(std::find(reset, renderer.calls.end(), "renderFrame"), renderer.calls.end())
        << "frames are drawn after the reset";
}
