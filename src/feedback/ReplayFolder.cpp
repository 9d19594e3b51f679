#include "feedback/ReplayFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::mutex recordingLock;
std::string recordingPath;

bool isReplayFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && entry.path().extension() == ".rpy";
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
        std::ifstream in(it->path(), std::ios::binary);
        if (!in)
            continue;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            continue;
        total += bytes.size();
        out.push_back({it->path().string(), it->path().filename().string(), std::move(bytes)});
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
        std::error_code statError;
        const auto time = it->last_write_time(statError);
        const auto size = it->file_size(statError);
        if (!statError)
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
