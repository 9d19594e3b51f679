#include "platform/SystemThreadLinux.h"

SystemThreadLinux::SystemThreadLinux(Entry entry)
{
    // The new thread waits for the lock until the thread object and its id are stored, so the entry
    // function may stop its own thread from its first line.
    std::lock_guard guard(lock);
    thread = std::thread([this, entry] {
        {
            std::lock_guard ready(lock);
        }
        entry(*this);
    });
    id = thread.get_id();
}

SystemThreadLinux::~SystemThreadLinux()
{
    stop();
    // Destroyed by its own thread: nobody is left to wait for it.
    if (thread.joinable())
        thread.detach();
}

void SystemThreadLinux::signalStop()
{
    std::lock_guard guard(lock);
    stopSignalled = true;
}

void SystemThreadLinux::stop()
{
    signalStop();
    if (thread.joinable() && std::this_thread::get_id() != id)
        thread.join();
}

bool SystemThreadLinux::stopRequested()
{
    std::lock_guard guard(lock);
    const bool signalled = stopSignalled;
    stopSignalled = false;
    return signalled;
}
