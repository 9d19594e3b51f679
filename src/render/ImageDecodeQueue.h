#pragma once
// Reads and decodes image files on a few helper threads, in the order they were submitted, for the
// texture manager to upload on the GL thread. Each ticket's result is taken once: `take` waits for
// it, or decodes it on the caller's thread when no helper has started it yet, so a caller that
// needs one image now never queues behind the others; `tryTake` only hands over finished work.
// Helpers start with the first submission and stay until destruction; they stop taking new files
// while `kMaxFinishedAhead` results wait to be taken, which bounds the decoded pixels held in
// memory. The queue itself is TicketedWork's (core/TicketedWork.h). Owned by GLTextureManager;
// every call but the decoding itself on one thread.

#include "core/TicketedWork.h"
#include "platform/PngImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
    static constexpr Ticket kNoTicket = TicketedWork<std::string, DecodedImage>::kNoTicket;
    // Image files larger than this are refused before being read.
    static constexpr size_t kMaxImageFileBytes = size_t(256) << 20;
    // Finished results that may wait to be taken before the helpers pause.
    static constexpr size_t kMaxFinishedAhead = 16;
    // Threads that decode besides the caller, at most: one fewer than the machine's cores, and at
    // least one, so that finished work also arrives on a machine of one core.
    static constexpr unsigned kMaxHelpers = 3;

    ImageDecodeQueue();

    Ticket submit(std::string path) { return work_.submit(std::move(path)); }
    // The result of `ticket`, now: waited for, or decoded here when still queued. A ticket that
    // was never submitted, or was taken or dropped already, gives an undecoded result.
    DecodedImage take(Ticket ticket) { return work_.take(ticket); }
    // The result when a helper has finished it; nothing (and the ticket kept) otherwise.
    std::optional<DecodedImage> tryTake(Ticket ticket) { return work_.tryTake(ticket); }
    // Forgets `ticket`: a queued file is not decoded, a finished result is freed.
    void drop(Ticket ticket) { work_.drop(ticket); }
    // Tickets submitted and neither taken nor dropped.
    size_t outstanding() const { return work_.outstanding(); }

    // Reads and decodes one file on the calling thread, rows from the bottom as GL takes them.
    static DecodedImage decodeFile(const std::string& path);

private:
    TicketedWork<std::string, DecodedImage> work_;
};
