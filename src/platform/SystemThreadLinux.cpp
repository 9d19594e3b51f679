#include "platform/SystemThreadLinux.h"

SystemThreadLinux::SystemThreadLinux(Entry entry)
    : thread([this, entry] { entry(*this); })
    , id(thread.get_id())
{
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
