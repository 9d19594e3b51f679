/*
 * Gives Current<FrameSleep> its default: one function-local object, built at first use, whose
 * sleep blocks at least the time asked.
 */
#include "core/FrameSleep.h"

#include <chrono>
#include <thread>

namespace {

class ThreadSleep final : public FrameSleep
{
public:
    void sleep(int64_t micros) override { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }
};

} // namespace

template <> FrameSleep& Current<FrameSleep>::standIn()
{
    static ThreadSleep thread;
    return thread;
}
