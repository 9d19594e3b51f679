#pragma once
// Reports writes to the files of one folder (not its subfolders) through inotify, polled with a
// zero timeout so a frame never waits. A file saved several times between two polls is reported
// once. Owned by its user (the texture manager); GUI thread only.

#include <string>

class DirectoryWatcher
{
public:
    enum class Poll
    {
        Quiet,
        Changed,
        // The notification descriptor failed; errno says why.
        Failed,
    };

    DirectoryWatcher() = default;
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Starts watching `folder` for files written, created, moved in or touched; false when it
    // cannot be watched (missing folder, no inotify).
    [[nodiscard]] bool arm(const std::string& folder);
    // Drains every pending notification without waiting.
    Poll poll();
    bool armed() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
