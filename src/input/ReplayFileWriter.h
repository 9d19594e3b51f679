#pragma once
// Writes a replay recording's file on a thread of its own, piece after piece in the order they were
// handed over, so that a stage start does not wait while its level is written into the recording.
// A piece is shared with whoever made it (the level's bytes stay those the loader read; nothing is
// copied in memory). Work that need not hold up the stage either (keeping the replay folder
// capped) runs on the same thread in its turn among the pieces. Owned by an InputManager; every member is called from
// the GUI thread, the file is touched only by the writing thread between `create` and `finish`.

#include "core/ByteIO.h"

#include <wx/file.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

class ReplayFileWriter
{
public:
    ReplayFileWriter() = default;
    // Finishes an open file.
    ~ReplayFileWriter();
    ReplayFileWriter(const ReplayFileWriter&) = delete;
    ReplayFileWriter& operator=(const ReplayFileWriter&) = delete;

    // Creates the file new (never replacing one) and starts the writing thread; false, with
    // nothing open, when the file cannot be created.
    [[nodiscard]] bool create(const std::string& path);
    bool isOpen() const { return open; }

    // Queues `bytes`, which `owner` keeps alive until they are written. Nothing once a write has
    // failed: the pieces written before stay as they were.
    void append(std::shared_ptr<const Bytes> owner, std::span<const uint8_t> bytes);
    void append(Bytes bytes);
    // Runs `task` on the writing thread after the pieces queued before it and before those queued
    // after, whether or not a write has failed; `finish` waits for it. Nothing when no file is open.
    void run(std::function<void()> task);
    // Whether a write came short (the disk full, the file gone); the pieces after it are dropped.
    bool failed() const { return writeFailed.load(std::memory_order_acquire); }

    // Waits until every queued piece is written and the writing thread has flushed the file to
    // the disk, then closes it. True when every piece was written, flushed and the file closed
    // cleanly; false also when none was open.
    bool finish();

private:
    struct Piece
    {
        std::shared_ptr<const Bytes> owner;
        std::span<const uint8_t> bytes;
        std::function<void()> task; // run instead of a write when set
    };
    void writePieces();

    wxFile file;
    bool open = false;
    std::thread writer;
    std::mutex lock;
    std::condition_variable queued;
    std::deque<Piece> pieces; // guarded by `lock`
    bool closing = false; // guarded by `lock`
    std::atomic<bool> writeFailed {false};
};
