#include "render/ImageDecodeQueue.h"

#include "core/FileUtil.h"

#include <algorithm>

ImageDecodeQueue::ImageDecodeQueue() = default;

ImageDecodeQueue::~ImageDecodeQueue()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

DecodedImage ImageDecodeQueue::decodeFile(const std::string& path)
{
    DecodedImage out;
    const auto bytes = readWholeFile(path, kMaxImageFileBytes);
    if (!bytes)
        out.error = "cannot be read";
    else
        out.decoded = decodePng(*bytes, out.image, out.error, RowOrder::BottomFirst);
    return out;
}

void ImageDecodeQueue::startHelpers()
{
    if (!helpers_.empty())
        return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::min(cores - 1, kMaxHelpers);
    for (unsigned i = 0; i < count; ++i)
        helpers_.emplace_back(&ImageDecodeQueue::helperLoop, this);
}

ImageDecodeQueue::Ticket ImageDecodeQueue::submit(std::string path)
{
    Ticket ticket = kNoTicket;
    {
        std::lock_guard guard(lock_);
        ticket = nextTicket_++;
        jobs_[ticket].path = std::move(path);
        queue_.push_back(ticket);
        startHelpers();
    }
    workReady_.notify_one();
    return ticket;
}

void ImageDecodeQueue::helperLoop()
{
    std::unique_lock guard(lock_);
    for (;;) {
        workReady_.wait(guard, [this] { return stopping_ || (!queue_.empty() && finished_ < kMaxFinishedAhead); });
        if (stopping_)
            return;
        const Ticket ticket = queue_.front();
        queue_.pop_front();
        Job& job = jobs_[ticket];
        job.state = State::Running;
        const std::string path = job.path;
        guard.unlock();
        DecodedImage result = decodeFile(path);
        guard.lock();
        // The map may have rehashed while unlocked; the job is found again by its ticket.
        Job& done = jobs_[ticket];
        if (done.dropped) {
            jobs_.erase(ticket);
        } else {
            done.result = std::move(result);
            done.state = State::Finished;
            ++finished_;
        }
        jobFinished_.notify_all();
    }
}

DecodedImage ImageDecodeQueue::take(Ticket ticket)
{
    std::unique_lock guard(lock_);
    auto found = jobs_.find(ticket);
    if (found == jobs_.end() || found->second.dropped)
        return {};
    if (found->second.state == State::Queued) {
        // Nobody has started it: decoded here rather than behind the files queued before it.
        queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
        const std::string path = std::move(found->second.path);
        jobs_.erase(found);
        guard.unlock();
        return decodeFile(path);
    }
    jobFinished_.wait(guard, [&] { return jobs_.at(ticket).state == State::Finished; });
    DecodedImage result = std::move(jobs_.at(ticket).result);
    jobs_.erase(ticket);
    --finished_;
    guard.unlock();
    workReady_.notify_all();
    return result;
}

std::optional<DecodedImage> ImageDecodeQueue::tryTake(Ticket ticket)
{
    std::unique_lock guard(lock_);
    const auto found = jobs_.find(ticket);
    if (found == jobs_.end() || found->second.state != State::Finished)
        return std::nullopt;
    DecodedImage result = std::move(found->second.result);
    jobs_.erase(found);
    --finished_;
    guard.unlock();
    workReady_.notify_all();
    return result;
}

void ImageDecodeQueue::drop(Ticket ticket)
{
    std::unique_lock guard(lock_);
    const auto found = jobs_.find(ticket);
    if (found == jobs_.end())
        return;
    switch (found->second.state) {
    case State::Queued:
        queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
        jobs_.erase(found);
        break;
    case State::Running:
        found->second.dropped = true;
        break;
    case State::Finished:
        jobs_.erase(found);
        --finished_;
        guard.unlock();
        workReady_.notify_all();
        break;
    }
}

size_t ImageDecodeQueue::outstanding() const
{
    std::lock_guard guard(lock_);
    return size_t(std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job.second.dropped; }));
}
