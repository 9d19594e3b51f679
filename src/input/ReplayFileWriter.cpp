#include "input/ReplayFileWriter.h"

#include <wx/log.h>

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace {

// The whole span, through the plain system call: wxFile's writes log from whatever thread they
// run on, and a short write is reported by the owner instead, once.
bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

} // namespace

ReplayFileWriter::~ReplayFileWriter() { (void)finish(); }

bool ReplayFileWriter::create(const std::string& path)
{
    if (open)
        return false;
    {
        wxLogNull quiet; // the caller says why, once
        if (!file.Create(wxString::FromUTF8(path), false, wxS_DEFAULT))
            return false;
    }
    open = true;
    closing = false;
    writeFailed.store(false, std::memory_order_release);
    writer = std::thread([this] { writePieces(); });
    return true;
}

void ReplayFileWriter::append(std::shared_ptr<const Bytes> owner, std::span<const uint8_t> bytes)
{
    if (!open || bytes.empty() || failed())
        return;
    {
        std::lock_guard<std::mutex> guard(lock);
        pieces.push_back(Piece {std::move(owner), bytes, {}});
    }
    queued.notify_one();
}

void ReplayFileWriter::append(Bytes bytes)
{
    auto owner = std::make_shared<const Bytes>(std::move(bytes));
    const std::span<const uint8_t> all(*owner);
    append(std::move(owner), all);
}

void ReplayFileWriter::run(std::function<void()> task)
{
    if (!open || !task)
        return;
    {
        std::lock_guard<std::mutex> guard(lock);
        pieces.push_back(Piece {nullptr, {}, std::move(task)});
    }
    queued.notify_one();
}

void ReplayFileWriter::writePieces()
{
    for (;;) {
        Piece piece;
        {
            std::unique_lock<std::mutex> guard(lock);
            queued.wait(guard, [this] { return closing || !pieces.empty(); });
            if (pieces.empty())
                break; // closing, and everything is written
            piece = std::move(pieces.front());
            pieces.pop_front();
        }
        if (piece.task)
            piece.task();
        else if (!failed() && !writeAll(file.fd(), piece.bytes))
            writeFailed.store(true, std::memory_order_release);
    }
    // On the disk before the owner hears the file is complete (and wakes the uploader); the wait
    // is this thread's, not the stage's.
    if (::fsync(file.fd()) != 0)
        writeFailed.store(true, std::memory_order_release);
}

bool ReplayFileWriter::finish()
{
    if (!open)
        return false;
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    queued.notify_one();
    writer.join();
    open = false;
    wxLogNull quiet;
    const bool closed = file.Close();
    return !failed() && closed;
}
