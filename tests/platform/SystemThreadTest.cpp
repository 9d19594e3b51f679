#include "platform/SystemThreadLinux.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> loops {0};
std::atomic<bool> finished {false};
std::atomic<bool> secondQuery {true};

// Works until the stop request comes, then checks that the request was used up.
void worker(SystemThread& self)
{
    while (!self.stopRequested()) {
        ++loops;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    secondQuery = self.stopRequested();
    self.hook();
    finished = true;
}

void stopsItself(SystemThread& self)
{
    self.stop(); // only signals from its own thread
    finished = self.stopRequested();
}

} // namespace

TEST(SystemThread, RunsUntilStoppedAndTheRequestResetsWhenSeen)
{
    loops = 0;
    finished = false;
    SystemThreadLinux thread(worker);
    EXPECT_NE(thread.threadId(), std::this_thread::get_id());
    while (loops < 3)
        std::this_thread::yield();
    EXPECT_FALSE(finished);
    thread.stop(); // returns once the entry function has ended
    EXPECT_TRUE(finished);
    EXPECT_FALSE(secondQuery);
    thread.stop(); // a second stop finds the thread ended
}

TEST(SystemThread, DestroyingStopsAndWaits)
{
    finished = false;
    {
        SystemThreadLinux thread(worker);
    }
    EXPECT_TRUE(finished);
}

TEST(SystemThread, StopFromItsOwnThreadOnlySignals)
{
    finished = false;
    SystemThreadLinux thread(stopsItself);
    thread.stop();
    EXPECT_TRUE(finished);
}
