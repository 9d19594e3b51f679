/*
 * Ticks a separate GameCore on a detached thread until a stop is requested. When the renderer
 * needs a device reset, the loop queues an event to the target and blocks on the semaphore until
 * the handler or a stop request posts it. An atomic pointer names the thread that can still be
 * stopped, while an atomic count also covers loops still winding down.
 */
#include "app/GameLogicThread.h"

#include "app/GameCore.h"
#include "render/GameRenderer.h"

wxDEFINE_EVENT(EVT_LOGIC_THREAD_FRAME, wxCommandEvent);

namespace {
constexpr unsigned kLogicThreadStackBytes = 8u * 1024u * 1024u;
std::atomic<GameLogicThread*> runningThread {nullptr};
std::atomic<int> runningLoops {0};
} // namespace

GameLogicThread::GameLogicThread(wxEvtHandler* target)
    : wxThread(wxTHREAD_DETACHED)
    , target(target)
    , frameDone(0)
{
}

void GameLogicThread::requestStop()
{
    stopping = true;
    frameDone.Post();
}

void GameLogicThread::runFrames()
{
    // The thread's own controller publishes itself as gGameCore while it lives.
    GameCore core;
    gameRenderer().onLogicThreadStart();
    gameRenderer().prepareForLoading();
    while (!stopping && !TestDestroy()) {
        if (gameRenderer().needsDeviceReset()) {
            wxQueueEvent(target, new wxCommandEvent(EVT_LOGIC_THREAD_FRAME, kLogicThreadEventId));
            frameDone.Wait();
            // The wake may come from requestStop instead of a finished reset.
            if (stopping || TestDestroy())
                break;
        }
        core.tick();
    }
}

wxThread::ExitCode GameLogicThread::Entry()
{
    runFrames();
    GameLogicThread* self = this;
    // Clears the pointer only while it still names this thread: after a stop it may be null or
    // name a newer one.
    runningThread.compare_exchange_strong(self, nullptr);
    --runningLoops;
    return nullptr;
}

bool startLogicThread(wxEvtHandler* target)
{
    if (runningThread.load())
        return false;
    auto* thread = new GameLogicThread(target);
    if (thread->Create(kLogicThreadStackBytes) != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    // Pointer and count are set before Run, so a thread that ends at once cannot clear them first.
    runningThread = thread;
    ++runningLoops;
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        runningThread = nullptr;
        --runningLoops;
        delete thread;
        return false;
    }
    return true;
}

void stopLogicThread()
{
    GameLogicThread* thread = runningThread.exchange(nullptr);
    if (!thread)
        return;
    // A thread waiting for a device reset must wake up to see the stop request.
    thread->requestStop();
    thread->Delete();
}

GameLogicThread* logicThread() { return runningThread.load(); }

bool isLogicThreadRunning() { return runningLoops.load() > 0; }
