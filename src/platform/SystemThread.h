#pragma once
// A minimal worker thread: an entry function running on its own thread until it sees the stop
// request. Nothing in the game starts one; the feedback uploader keeps its own thread.

class SystemThread
{
public:
    virtual ~SystemThread() = default;
    // Signals the stop request and waits until the thread has ended.
    virtual void stop() = 0;
    // True when the stop request is signalled, tested without waiting. The request resets when it
    // is seen, so only the first query after a signal answers true.
    virtual bool stopRequested() = 0;
    // Does nothing; kept for kinds that want a hook.
    virtual void hook() { }
};
