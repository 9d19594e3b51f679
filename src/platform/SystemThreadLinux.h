#pragma once
// SystemThread on a std::thread with a stop request that resets when it is seen (an auto-reset
// event). The entry function runs on the new thread with the thread object; the stop request is the
// only state the two threads share. Owned by whoever creates it; destroying it stops the thread and
// waits for it without a time limit.

#include "platform/SystemThread.h"

#include <mutex>
#include <thread>

class SystemThreadLinux : public SystemThread
{
public:
    using Entry = void (*)(SystemThread& thread);

    // Starts the thread at once.
    explicit SystemThreadLinux(Entry entry);
    ~SystemThreadLinux() override;
    SystemThreadLinux(const SystemThreadLinux&) = delete;
    SystemThreadLinux& operator=(const SystemThreadLinux&) = delete;

    // From the thread itself this only signals: a thread cannot wait for its own end.
    void stop() override;
    bool stopRequested() override;

    std::thread::id threadId() const { return id; }

private:
    void signalStop();

    std::mutex lock;
    bool stopSignalled = false;
    std::thread thread;
    std::thread::id id;
};
