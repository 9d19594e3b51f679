#pragma once
// Reads and decodes image files on a few helper threads, in the order they were submitted, for the
// texture manager to upload on the GL thread. Each ticket's result is taken once: `take` waits for
// it, or decodes it on the caller's thread when no helper has started it yet, so a caller that
// needs one image now never queues behind the others; `tryTake` only hands over finished work.
// Helpers start with the first submission and stay until destruction; they stop taking new files
// while `kMaxFinishedAhead` results wait to be taken, which bounds the decoded pixels held in
// memory. Owned by GLTextureManager; every call but the decoding itself on one thread.

#include "platform/PngImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// An image file read and decoded off the GL thread, waiting for its upload.
struct DecodedImage
{
    bool decoded = false;
    RgbaImage image;
    std::string error; // why it was not decoded
};

class ImageDecodeQueue
{
public:
    using Ticket = uint64_t;
    // Never handed out: the ticket of nothing submitted.
    static constexpr Ticket kNoTicket = 0;
    // Image files larger than this are refused before being read.
    static constexpr size_t kMaxImageFileBytes = size_t(256) << 20;
    // Finished results that may wait to be taken before the helpers pause.
    static constexpr size_t kMaxFinishedAhead = 16;
    // Threads that decode besides the caller, at most (fewer on a machine with fewer cores).
    static constexpr unsigned kMaxHelpers = 3;

    ImageDecodeQueue();
    // Lets a file being decoded finish, then stops the helpers; results not taken are dropped.
    ~ImageDecodeQueue();
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    Ticket submit(std::string path);
    // The result of `ticket`, now: waited for, or decoded here when still queued. A ticket that
    // was never submitted, or was taken or dropped already, gives an undecoded result.
    DecodedImage take(Ticket ticket);
    // The result when a helper has finished it; nothing (and the ticket kept) otherwise.
    std::optional<DecodedImage> tryTake(Ticket ticket);
    // Forgets `ticket`: a queued file is not decoded, a finished result is freed.
    void drop(Ticket ticket);
    // Tickets submitted and neither taken nor dropped.
    size_t outstanding() const;

    // Reads and decodes one file on the calling thread, rows from the bottom as GL takes them.
    static DecodedImage decodeFile(const std::string& path);

private:
    enum class State
    {
        Queued,
        Running,
        Finished,
    };
    struct Job
    {
        std::string path;
        State state = State::Queued;
        // A running job's result is wanted no more: freed when it finishes.
        bool dropped = false;
        DecodedImage result;
    };

    void startHelpers();
    void helperLoop();

    mutable std::mutex lock_;
    std::condition_variable workReady_;
    std::condition_variable jobFinished_;
    std::deque<Ticket> queue_;
    std::unordered_map<Ticket, Job> jobs_;
    size_t finished_ = 0;
    Ticket nextTicket_ = 1;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};
