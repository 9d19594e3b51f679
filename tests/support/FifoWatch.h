#pragma once
// For tests of readers that must never wait on a FIFO: makes the FIFO, runs the read on a thread of
// its own and tells whether it came back by itself. A read that waits is released by opening the
// FIFO's other end, so the test fails instead of hanging the suite. What the read logged on its
// thread is handed to the log's target before the answer comes back.

#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

// Makes a FIFO at `path`; false when it cannot.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs `read` and answers whether it returned within `seconds` without anyone writing to `fifo`.
template <typename Read> bool returnsWithoutWaitingOn(const std::string& fifo, Read read, double seconds = 5.0)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) {
        done.get();
        wxLog::FlushActive();
        return true;
    }
    // The reader waits in its open or its read: a writer that comes and goes lets it see the end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    done.get();
    wxLog::FlushActive();
    return false;
}
