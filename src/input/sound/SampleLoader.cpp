#include "input/sound/SampleLoader.h"

#include <utility>

SampleLoader::SampleLoader(Decode decodeFile, std::function<void()> onThreadEnd)
    : decode(std::move(decodeFile))
    , threadEnd(std::move(onThreadEnd))
{
}

SampleLoader::~SampleLoader()
{
    stop();
    // Results not taken are freed here, on the owner's thread.
    jobs.clear();
}

SampleLoader::Ticket SampleLoader::submit(std::string path, float pitch)
{
    std::lock_guard lock(mutex);
    const Ticket ticket = nextTicket++;
    Job job;
    job.path = std::move(path);
    job.pitch = pitch;
    jobs.emplace(ticket, std::move(job));
    queue.push_back(ticket);
    if (!worker.joinable()) {
        stopping = false;
        worker = std::thread([this] {
            run();
            if (threadEnd)
                threadEnd();
        });
    } else {
        wake.notify_one();
    }
    return ticket;
}

void SampleLoader::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const Ticket ticket = queue.front();
        queue.pop_front();
        const auto it = jobs.find(ticket);
        if (it == jobs.end() || it->second.state != State::waiting)
            continue; // taken by the GUI thread or cancelled
        it->second.state = State::decoding;
        const std::string path = it->second.path;
        const float pitch = it->second.pitch;
        lock.unlock();
        DecodedSample result = decode(path, pitch);
        DecodedSample dropped;
        lock.lock();
        // Only the worker erases a job in the decoding state, so `ticket` is still there.
        Job& job = jobs.at(ticket);
        if (job.cancelled) {
            dropped = std::move(result);
            jobs.erase(ticket);
        } else {
            job.result = std::move(result);
            job.state = State::done;
        }
        finished.fetch_add(1, std::memory_order_release);
        jobDone.notify_all();
        if (dropped.data) {
            // Freed outside the lock: a backend's free may take locks of its own.
            lock.unlock();
            dropped = {};
            lock.lock();
        }
    }
}

DecodedSample SampleLoader::take(Ticket ticket)
{
    std::unique_lock lock(mutex);
    auto it = jobs.find(ticket);
    if (it == jobs.end())
        return {};
    if (it->second.state == State::waiting) {
        // Sooner than waiting for the worker to reach it: the worker skips a job no longer waiting.
        const std::string path = std::move(it->second.path);
        const float pitch = it->second.pitch;
        jobs.erase(it);
        lock.unlock();
        return decode(path, pitch);
    }
    jobDone.wait(lock, [&] { return jobs.at(ticket).state == State::done; });
    it = jobs.find(ticket);
    DecodedSample result = std::move(it->second.result);
    jobs.erase(it);
    return result;
}

bool SampleLoader::isDone(Ticket ticket) const
{
    std::lock_guard lock(mutex);
    const auto it = jobs.find(ticket);
    return it != jobs.end() && it->second.state == State::done;
}

void SampleLoader::cancel(Ticket ticket)
{
    DecodedSample dropped;
    std::lock_guard lock(mutex);
    const auto it = jobs.find(ticket);
    if (it == jobs.end())
        return;
    if (it->second.state == State::decoding) {
        it->second.cancelled = true;
        return;
    }
    dropped = std::move(it->second.result);
    jobs.erase(it);
}

size_t SampleLoader::jobCount() const
{
    std::lock_guard lock(mutex);
    size_t count = 0;
    for (const auto& [ticket, job] : jobs)
        count += job.cancelled ? 0 : 1;
    return count;
}

void SampleLoader::requestStop()
{
    std::lock_guard lock(mutex);
    stopping = true;
    wake.notify_one();
}

void SampleLoader::stop()
{
    requestStop();
    if (worker.joinable())
        worker.join();
}
