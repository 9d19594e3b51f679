#pragma once
// Decodes sample files on a thread of its own, in the order they were queued, so that nobody waits
// for them at start-up. Owned by SoundEventSystem. Every call is made on the GUI thread; the
// worker thread runs only the decode function it was given, which must therefore be safe on any
// thread and at the same time as itself (the GUI thread may decode a job it takes first).
// The queue, its locking and its tickets are TicketedWork's (core/TicketedWork.h): take() never
// waits behind another file (a job still waiting is decoded at once on the caller's thread; one the
// worker has begun is waited for, which costs at most that one file's decode), and a result the GUI
// thread will not take is freed outside the lock (a backend's free may take locks of its own).

#include "core/TicketedWork.h"
#include "platform/AudioBackend.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class SampleLoader
{
public:
    using Decode = std::function<DecodedSample(const std::string& path, float pitch)>;
    using Ticket = uint64_t;

    // `threadEnd`, if given, runs on the worker thread as it ends (the backend's endDecodeThread).
    explicit SampleLoader(Decode decode, std::function<void()> threadEnd = {});
    SampleLoader(const SampleLoader&) = delete;
    SampleLoader& operator=(const SampleLoader&) = delete;

    // Queues a file behind the others; starts the worker if it is not running.
    Ticket submit(std::string path, float pitch) { return work.submit({std::move(path), pitch}); }
    // The job's result, which leaves the loader; see the header for how long it may wait. An empty
    // result for a ticket that is not (or no longer) queued.
    [[nodiscard]] DecodedSample take(Ticket ticket) { return work.take(ticket); }
    // Whether take() would return without decoding or waiting.
    bool isDone(Ticket ticket) const { return work.isDone(ticket); }
    // Forgets the job: a waiting one is never decoded, a finished result is freed now, and one being
    // decoded is freed by the worker when its decode ends.
    void cancel(Ticket ticket) { work.drop(ticket); }
    // Jobs that are queued, being decoded or done and not yet taken or cancelled.
    std::size_t jobCount() const { return work.outstanding(); }
    // Decodes the worker has finished since the loader was made; lets a poller skip when nothing
    // new arrived.
    uint64_t finishedCount() const { return work.finishedCount(); }

    // Lets the worker finish the file it is decoding and start no other; returns at once.
    void requestStop() { work.requestStop(); }
    // requestStop(), then waits for the worker to end (at most one file's decode). Jobs left stay
    // queued: take() decodes them on the caller's thread, and a later submit starts a new worker.
    void stop() { work.stop(); }

private:
    struct Job
    {
        std::string path;
        float pitch = 1.0f;
    };

    TicketedWork<Job, DecodedSample> work;
};
