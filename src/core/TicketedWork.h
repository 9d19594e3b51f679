#pragma once
// Runs one function over submitted inputs on helper threads, in the order they were submitted, for
// an owner thread that takes each result once by its ticket. `take` waits for a result, or does the
// work on the caller's thread when no helper has started it yet, so a caller that needs one result
// now never queues behind the others; `tryTake` only hands over finished work. Helpers start with
// the first submission after construction or `stop`; they pause while `maxFinishedAhead` results
// wait to be taken, which bounds what is held in memory. Every call but the work itself is made on
// the owner's thread; the work must be safe on any thread and at the same time as itself.
// Locking: one mutex guards the job table and the queue, and is never held while the work runs or
// while a result the owner will not take is destroyed (a result's destructor may take locks of its
// own).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Input, class Result> class TicketedWork
{
public:
    using Ticket = uint64_t;
    using Work = std::function<Result(const Input&)>;
    // Never handed out: the ticket of nothing submitted.
    static constexpr Ticket kNoTicket = 0;

    struct Options
    {
        unsigned helpers = 1;
        std::size_t maxFinishedAhead = std::numeric_limits<std::size_t>::max();
        // Runs on each helper thread as it ends.
        std::function<void()> onHelperEnd;
    };

    TicketedWork(Work work, Options options)
        : work_(std::move(work))
        , options_(std::move(options))
    {
        options_.helpers = std::max(1u, options_.helpers);
    }
    // Lets the work in hand finish, stops the helpers, then frees every result not taken here.
    ~TicketedWork()
    {
        stop();
        jobs_.clear();
    }
    TicketedWork(const TicketedWork&) = delete;
    TicketedWork& operator=(const TicketedWork&) = delete;

    Ticket submit(Input input)
    {
        Ticket ticket = kNoTicket;
        {
            std::lock_guard guard(lock_);
            ticket = nextTicket_++;
            jobs_[ticket].input = std::move(input);
            queue_.push_back(ticket);
            if (helpers_.empty()) {
                stopping_ = false;
                for (unsigned i = 0; i < options_.helpers; ++i)
                    helpers_.emplace_back([this] {
                        helperLoop();
                        if (options_.onHelperEnd)
                            options_.onHelperEnd();
                    });
            }
        }
        workReady_.notify_one();
        return ticket;
    }

    // The result of `ticket`, now: waited for, or worked out here when still queued. A ticket that
    // was never submitted, or was taken or dropped already, gives an empty result.
    Result take(Ticket ticket)
    {
        std::unique_lock guard(lock_);
        auto found = jobs_.find(ticket);
        if (found == jobs_.end() || found->second.dropped)
            return Result {};
        if (found->second.state == State::Queued) {
            // Nobody has started it: done here rather than behind the inputs queued before it.
            unqueue(ticket);
            Input input = std::move(found->second.input);
            jobs_.erase(found);
            guard.unlock();
            return work_(input);
        }
        jobFinished_.wait(guard, [&] { return jobs_.at(ticket).state == State::Finished; });
        return takeFinished(guard, jobs_.find(ticket));
    }
    // The result when a helper has finished it; nothing (and the ticket kept) otherwise.
    std::optional<Result> tryTake(Ticket ticket)
    {
        std::unique_lock guard(lock_);
        const auto found = jobs_.find(ticket);
        if (found == jobs_.end() || found->second.state != State::Finished)
            return std::nullopt;
        return takeFinished(guard, found);
    }
    // Whether `tryTake` would hand the result over.
    bool isDone(Ticket ticket) const
    {
        std::lock_guard guard(lock_);
        const auto found = jobs_.find(ticket);
        return found != jobs_.end() && found->second.state == State::Finished;
    }
    // Forgets `ticket`: a queued input is never worked on, a finished result is freed now, and one
    // being worked on is freed by its helper when the work ends.
    void drop(Ticket ticket)
    {
        Result freed;
        std::unique_lock guard(lock_);
        const auto found = jobs_.find(ticket);
        if (found == jobs_.end())
            return;
        switch (found->second.state) {
        case State::Queued:
            unqueue(ticket);
            jobs_.erase(found);
            break;
        case State::Running:
            found->second.dropped = true;
            break;
        case State::Finished:
            freed = std::move(found->second.result);
            jobs_.erase(found);
            --finishedWaiting_;
            guard.unlock();
            workReady_.notify_all();
            break;
        }
    }
    // Tickets submitted and neither taken nor dropped.
    std::size_t outstanding() const
    {
        std::lock_guard guard(lock_);
        return std::size_t(
            std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job.second.dropped; }));
    }
    // Work the helpers have finished since construction; lets a poller skip when nothing arrived.
    uint64_t finishedCount() const { return completed_.load(std::memory_order_acquire); }

    // Lets each helper finish the work in hand and start no other; returns at once.
    void requestStop()
    {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        workReady_.notify_all();
    }
    // requestStop(), then waits for the helpers to end (at most the work in hand). Inputs left stay
    // queued: `take` works them out on the caller's thread, and a later submit starts new helpers.
    void stop()
    {
        requestStop();
        for (std::thread& helper : helpers_)
            helper.join();
        helpers_.clear();
    }

private:
    enum class State
    {
        Queued,
        Running,
        Finished,
    };
    struct Job
    {
        Input input;
        State state = State::Queued;
        // A running job's result is wanted no more: freed when it finishes.
        bool dropped = false;
        Result result {};
    };

    void unqueue(Ticket ticket) { queue_.erase(std::find(queue_.begin(), queue_.end(), ticket)); }

    Result takeFinished(std::unique_lock<std::mutex>& guard, typename std::unordered_map<Ticket, Job>::iterator found)
    {
        Result result = std::move(found->second.result);
        jobs_.erase(found);
        --finishedWaiting_;
        guard.unlock();
        workReady_.notify_all();
        return result;
    }

    void helperLoop()
    {
        std::unique_lock guard(lock_);
        for (;;) {
            workReady_.wait(guard,
                [this] { return stopping_ || (!queue_.empty() && finishedWaiting_ < options_.maxFinishedAhead); });
            if (stopping_)
                return;
            const Ticket ticket = queue_.front();
            queue_.pop_front();
            Job& job = jobs_.at(ticket);
            job.state = State::Running;
            const Input input = job.input;
            guard.unlock();
            Result result = work_(input);
            guard.lock();
            // The table may have rehashed while unlocked; the job is found again by its ticket (only
            // its helper erases a running job).
            Job& done = jobs_.at(ticket);
            if (done.dropped) {
                jobs_.erase(ticket);
                // Freed outside the lock.
                guard.unlock();
                result = Result {};
                guard.lock();
            } else {
                done.result = std::move(result);
                done.state = State::Finished;
                ++finishedWaiting_;
            }
            completed_.fetch_add(1, std::memory_order_release);
            jobFinished_.notify_all();
        }
    }

    Work work_;
    Options options_;
    mutable std::mutex lock_;
    std::condition_variable workReady_; // helpers: an input was queued, a result taken, a stop asked
    std::condition_variable jobFinished_; // take(): a helper finished a job
    std::deque<Ticket> queue_; // in working order
    std::unordered_map<Ticket, Job> jobs_;
    std::size_t finishedWaiting_ = 0; // finished results not yet taken
    Ticket nextTicket_ = 1;
    bool stopping_ = false;
    std::atomic<uint64_t> completed_ {0};
    std::vector<std::thread> helpers_;
};
