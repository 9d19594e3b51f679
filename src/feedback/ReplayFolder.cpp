#include "feedback/ReplayFolder.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A "*.rpy" name as a path's extension reads it: not the bare ".rpy" of a hidden file.
bool hasReplayName(std::string_view name) { return name.size() > 4 && name.ends_with(".rpy"); }

using FileStatus = struct stat;

struct FileIdentity
{
    dev_t device;
    ino_t inode;
};

// The file of the replay being recorded, whichever path names it, or none.
std::optional<FileIdentity> recordingIdentity()
{
    std::string path;
    {
        const std::lock_guard<std::mutex> hold(recordingLock);
        path = recordingPath;
    }
    FileStatus status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity {status.st_dev, status.st_ino};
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
    // Every stage start caps a folder of up to kCapFiles replays, so each entry costs one status
    // read of the entry itself (a link is never followed), taken only for "*.rpy" names: no more
    // system calls than there are replays.
    struct Replay
    {
        std::string name;
        int64_t time; // modification time, nanoseconds
        uint64_t size;
    };
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::optional<FileIdentity> recording = recordingIdentity();
    const int at = ::dirfd(dir);
    std::vector<Replay> replays;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!hasReplayName(name))
            continue;
        FileStatus status {};
        if (::fstatat(at, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (recording && recording->device == status.st_dev && recording->inode == status.st_ino)
            continue;
        const int64_t time = int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        replays.push_back({std::string(name), time, uint64_t(status.st_size)});
    }
    // Newest first: what lies beyond the cap is the oldest.
    std::sort(replays.begin(), replays.end(),
        [](const Replay& a, const Replay& b) { return a.time != b.time ? a.time > b.time : a.name > b.name; });
    size_t removed = 0;
    uint64_t kept = 0;
    size_t keptFiles = 0;
    for (const Replay& replay : replays) {
        if (keptFiles < maxFiles && kept + replay.size <= maxBytes) {
            ++keptFiles;
            kept += replay.size;
            continue;
        }
        // Unlinked by name in the folder listed: whatever now stands there under that name, a
        // folder is never removed.
        if (::unlinkat(at, replay.name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace ReplayFolder
