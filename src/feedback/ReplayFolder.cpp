#include "feedback/ReplayFolder.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::mutex recordingLock;
std::string recordingPath;

// A regular "*.rpy" file, the entry itself: a link is never taken for the file it points to.
bool isReplayFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return fs::is_regular_file(entry.symlink_status(error)) && entry.path().extension() == ".rpy";
}

bool samePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

} // namespace

namespace ReplayFolder {

void markRecording(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(recordingLock);
    recordingPath = path;
}

void clearRecording()
{
    const std::lock_guard<std::mutex> hold(recordingLock);
    recordingPath.clear();
}

bool isRecording(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(recordingLock);
    return !recordingPath.empty() && samePath(recordingPath, path);
}

bool listForBundle(const std::string& folder, std::vector<Listed>& out)
{
    out.clear();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return false;
    uint64_t total = 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (!isReplayFile(*it) || isRecording(it->path().string()))
            continue;
        // Opened without following a link or waiting on a FIFO, whatever replaced the entry since
        // it was listed.
        const std::optional<Bytes> read = readWholeFile(it->path().string(), kMaxReplayBytes, FollowLinks::No);
        if (!read)
            continue;
        total += read->size();
        out.push_back({it->path().string(), it->path().filename().string(), std::string(read->begin(), read->end())});
        if (total > kBundleLimitBytes)
            break;
    }
    return true;
}

size_t cap(const std::string& folder, size_t maxFiles, uint64_t maxBytes)
{
    struct Replay
    {
        fs::path path;
        fs::file_time_type time;
        uint64_t size;
    };
    std::vector<Replay> replays;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (!isReplayFile(*it) || isRecording(it->path().string()))
            continue;
        std::error_code timeError;
        std::error_code sizeError;
        const auto time = it->last_write_time(timeError);
        const auto size = it->file_size(sizeError);
        if (!timeError && !sizeError)
            replays.push_back({it->path(), time, size});
    }
    // Newest first: what lies beyond the cap is the oldest.
    std::sort(replays.begin(), replays.end(),
        [](const Replay& a, const Replay& b) { return a.time != b.time ? a.time > b.time : a.path > b.path; });
    size_t removed = 0;
    uint64_t kept = 0;
    size_t keptFiles = 0;
    for (const Replay& replay : replays) {
        if (keptFiles < maxFiles && kept + replay.size <= maxBytes) {
            ++keptFiles;
            kept += replay.size;
            continue;
        }
        std::error_code removeError;
        if (fs::remove(replay.path, removeError))
            ++removed;
    }
    return removed;
}

} // namespace ReplayFolder
