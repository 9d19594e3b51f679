#include "core/TicketedWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Work = TicketedWork<int, std::string>;

// Waits up to a few seconds for a helper to finish `ticket`.
std::optional<std::string> takeWhenDone(Work& work, Work::Ticket ticket)
{
    for (int i = 0; i < 500; ++i) {
        if (auto result = work.tryTake(ticket))
            return result;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

TEST(TicketedWork, FinishesWorkWithAtLeastOneHelperAndAfterAStop)
{
    // Asked for no helper (a machine of one core), it still runs one: finished work arrives.
    Work work([](const int& n) { return std::to_string(n * 2); }, {0, 4, {}});
    EXPECT_EQ(takeWhenDone(work, work.submit(21)), "42");
    EXPECT_EQ(work.finishedCount(), 1u);

    // Asked to stop, the helper starts nothing more: a queued input is worked out by take, here.
    work.requestStop();
    const Work::Ticket queued = work.submit(1);
    EXPECT_EQ(work.take(queued), "2");
    // Once stopped, a new submit starts a helper again.
    work.stop();
    EXPECT_EQ(takeWhenDone(work, work.submit(5)), "10");
    EXPECT_EQ(work.outstanding(), 0u);
    EXPECT_EQ(work.take(Work::kNoTicket), "");
}

} // namespace
