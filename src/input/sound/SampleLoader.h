#pragma once
// Decodes sample files on a thread of its own, in the order they were queued, so that nobody waits
// for them at start-up. Owned by SoundEventSystem. Every call is made on the GUI thread; the
// worker thread runs only the decode function it was given, which must therefore be safe on any
// thread and at the same time as itself (the GUI thread may decode a job it takes first).
//
// Locking: one mutex guards the job table and the queue, never held while a file is decoded. A job
// waits in the queue, is decoded (by the worker, or by the GUI thread that took it first), then
// holds its result until it is taken or cancelled. take() never waits behind another file: a job
// still waiting is decoded at once on the caller's thread; one the worker has begun is waited for,
// which costs at most that one file's decode.

#include "platform/AudioBackend.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class SampleLoader
{
public:
    using Decode = std::function<DecodedSample(const std::string& path, float pitch)>;
    using Ticket = uint64_t;

    // `threadEnd`, if given, runs on the worker thread as it ends (the backend's endDecodeThread).
    explicit SampleLoader(Decode decode, std::function<void()> threadEnd = {});
    // stop(), then frees every result not taken.
    ~SampleLoader();
    SampleLoader(const SampleLoader&) = delete;
    SampleLoader& operator=(const SampleLoader&) = delete;

    // Queues a file behind the others; starts the worker if it is not running.
    Ticket submit(std::string path, float pitch);
    // The job's result, which leaves the loader; see the header for how long it may wait. An empty
    // result for a ticket that is not (or no longer) queued.
    [[nodiscard]] DecodedSample take(Ticket ticket);
    // Whether take() would return without decoding or waiting.
    bool isDone(Ticket ticket) const;
    // Forgets the job: a waiting one is never decoded, a finished result is freed now, and one being
    // decoded is freed by the worker when its decode ends.
    void cancel(Ticket ticket);
    // Jobs that are queued, being decoded or done and not yet taken or cancelled.
    size_t jobCount() const;
    // Decodes the worker has finished since the loader was made; lets a poller skip when nothing
    // new arrived.
    uint64_t finishedCount() const { return finished.load(std::memory_order_acquire); }

    // Lets the worker finish the file it is decoding and start no other; returns at once.
    void requestStop();
    // requestStop(), then waits for the worker to end (at most one file's decode). Jobs left stay
    // queued: take() decodes them on the caller's thread, and a later submit starts a new worker.
    void stop();

private:
    enum class State
    {
        waiting,
        decoding,
        done,
    };

    struct Job
    {
        std::string path;
        float pitch = 1.0f;
        State state = State::waiting;
        bool cancelled = false; // while the worker decodes it
        DecodedSample result;
    };

    void run();

    Decode decode;
    std::function<void()> threadEnd;
    mutable std::mutex mutex;
    std::condition_variable wake; // the worker: a job was queued or a stop asked for
    std::condition_variable jobDone; // take(): the worker finished a job
    std::unordered_map<Ticket, Job> jobs;
    std::deque<Ticket> queue; // in decoding order; taken and cancelled tickets are skipped
    Ticket nextTicket = 1;
    bool stopping = false;
    std::atomic<uint64_t> finished {0};
    std::thread worker;
};
