#pragma once
// File helpers shared by every module: the atomic write every player or designer file goes
// through, whole-file reads, what a path names (existence, kind, size, modification time), and
// folder listings sorted bytewise so later files override earlier ones the same way on every
// machine. The rest of the program asks these instead of the system.

#include "core/ByteIO.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it over
// `path`. On failure the old file is untouched, the temporary is removed, the reason is logged and
// false is returned.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view text);
// Copies the file `from` over `to` the same way, block by block, so a file of any size is copied
// without being held in memory. False (logged) when `from` cannot be read or `to` not written.
[[nodiscard]] bool copyFileAtomically(const std::string& from, const std::string& to);
// Both paths name readable files with the same bytes (compared block by block).
bool sameFileContents(const std::string& a, const std::string& b);

// Whether a read may follow a link that `path` itself names.
enum class FollowLinks : bool
{
    No,
    Yes,
};

// Opens `path` for reading without ever waiting: only a regular file is taken. A FIFO, socket or
// device is refused before anything is read from it (opening a FIFO waits for a writer, reading a
// device may never end), and so is a link when `links` is FollowLinks::No. Answers the
// close-on-exec descriptor, or -1 with errno set (EINVAL for what is not a regular file).
int openRegularFile(const std::string& path, FollowLinks links = FollowLinks::Yes);
// The same, as a stdio stream for reading ("rb"); null when it cannot be opened.
std::FILE* openRegularFileStream(const std::string& path);

// The whole file, or nothing when it cannot be opened or read: only a regular file is read (as
// openRegularFile; anything else is refused with a warning). Files larger than `maxBytes` are
// refused (a corrupt or hostile file never decides how much we allocate).
std::optional<Bytes> readWholeFile(
    const std::string& path, size_t maxBytes = size_t(1) << 30, FollowLinks links = FollowLinks::Yes);

// Something (a file, a folder, anything) exists at `path`.
bool pathExists(const std::string& path);
// `path` names a regular file (links followed).
bool isRegularFile(const std::string& path);
// The modification time of what `path` names, in nanoseconds since the epoch; nothing when it
// cannot be read.
std::optional<int64_t> fileWriteTimeNanos(const std::string& path);

// Which file a path names and which version of it: a file written again (in place or through
// the atomic write's rename) has another identity. Two stamps of one unchanged file are equal.
struct FileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t writeNanos = 0;

    bool operator==(const FileStamp&) const = default;
};
// The identity of what `path` names (links followed); nothing when it cannot be read.
std::optional<FileStamp> fileStamp(const std::string& path);
// `path` names a file whose permission bits deny this process's user writing it (the owner's
// bits for its owner, the group's for its group, else the others'). The superuser is judged by
// the same bits, though the system would let it write: a file made read-only stays unwritten.
bool isReadOnlyFile(const std::string& path);

// Names of the regular files in `folder` whose name ends with `suffix` (case-sensitive; empty for
// all), sorted bytewise. A missing folder gives an empty list.
std::vector<std::string> listFolderSorted(const std::string& folder, std::string_view suffix = {});
// The definition folders' reading: every "*.json" file directly in `folder`, in bytewise name
// order, read whole and handed to `add` with its path. A file that cannot be read (or is larger
// than `maxBytes`) is skipped with the warning "<path>: cannot be read; its <what> are skipped".
void forEachDefinitionFile(const std::string& folder, size_t maxBytes, std::string_view what,
    const std::function<void(std::string_view text, const std::string& path)>& add);
// Names of the folders in `folder` (links to folders included), sorted bytewise; empty when missing.
std::vector<std::string> listSubfoldersSorted(const std::string& folder);
