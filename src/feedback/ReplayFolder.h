#pragma once
// The replay folder as the uploader sees it: which replay is being recorded (never bundled, never
// removed), which replays make the next bundle, and the cap that keeps the folder from growing
// without end while nothing uploads it. The recording mark is set on the game thread and read on
// the worker under its own lock; the rest runs on whichever thread calls it.

#include <cstdint>
#include <string>
#include <vector>

namespace ReplayFolder {

// Raw replay bytes after which a bundle takes no further file (the file that crosses it is in).
inline constexpr uint64_t kBundleLimitBytes = 4194304;
// A replay file larger than this is not sent: the folder's cap keeps none so large.
inline constexpr size_t kMaxReplayBytes = size_t(256) << 20;
// A new recording first removes the oldest replays beyond these, whether or not uploads are on
// (an upload may never come: no server address, a worker ended by a failed reply): every stage
// start (the title's backdrop too) writes a replay, so an unbounded folder would fill the disk
// over months of play. 200 files or 256 MiB, whichever is reached first.
inline constexpr size_t kCapFiles = 200;
inline constexpr uint64_t kCapBytes = uint64_t(256) << 20;

// The replay file the game thread is writing now, or none.
void markRecording(const std::string& path);
void clearRecording();
bool isRecording(const std::string& path);

struct Listed
{
    std::string path; // complete path
    std::string name; // file name without folder
    std::string bytes; // the file's bytes as read
};

// The replays of `folder` for one bundle, in listing order: regular "*.rpy" files, the one being
// recorded left out, files that cannot be read left out. A link is never followed (it could hand
// any file of the player's to the server), nor is anything that is not a regular file opened (a
// FIFO would hold the worker). The listing stops after the file whose bytes take the total above
// kBundleLimitBytes. False when the folder cannot be opened.
[[nodiscard]] bool listForBundle(const std::string& folder, std::vector<Listed>& out);

// Removes the oldest regular "*.rpy" files of `folder` (by modification time) until at most
// `maxFiles` remain and their sizes add up to at most `maxBytes`; the one being recorded stays,
// and links are left alone. Returns how many were removed.
size_t cap(const std::string& folder, size_t maxFiles = kCapFiles, uint64_t maxBytes = kCapBytes);

} // namespace ReplayFolder
