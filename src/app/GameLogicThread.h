#pragma once
// An alternative driver that would run the game's frames on a thread of their own, handing device
// resets to the GUI thread through an event and a semaphore. Nothing starts it: the game runs its
// frames from the GUI thread's idle handler.

#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>

// Posted to the application (id kLogicThreadEventId) when the renderer needs a device reset; the
// handler resets the device and releases the thread.
wxDECLARE_EVENT(EVT_LOGIC_THREAD_FRAME, wxCommandEvent);
constexpr int kLogicThreadEventId = 100000;

class GameLogicThread : public wxThread
{
public:
    // A detached thread with an 8 MB stack; `target` receives the reset events.
    explicit GameLogicThread(wxEvtHandler* target);

    // Lets the thread go on after the GUI thread reset the device.
    void releaseFrame() { frameDone.Post(); }
    // Makes the loop end at its next check, also when it waits for a reset.
    void requestStop();

protected:
    ExitCode Entry() override;

private:
    // Ticks a controller of its own until asked to stop.
    void runFrames();

    wxEvtHandler* target;
    wxSemaphore frameDone;
    std::atomic<bool> stopping {false};
};

// Starts the thread with the application object as event target; false when it could not run.
bool startLogicThread(wxEvtHandler* target);
// Asks the running thread to end; it deletes itself.
void stopLogicThread();
// The running thread, null when none (or once it was asked to stop).
GameLogicThread* logicThread();
// Whether a logic thread's loop is still running (it ends a little after stopLogicThread).
bool isLogicThreadRunning();
