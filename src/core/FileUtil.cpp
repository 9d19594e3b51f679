/*
 * Writes and copies share one routine, which clears leftover temporaries, lets a callback fill a
 * new one, flushes it and renames it over the target. Reads of file contents start at
 * openRegularFile, which checks the opened descriptor before the whole-file, stream, copy and
 * compare functions use it. Folder listings share one scanner that filters by suffix and file
 * type, and definition loading feeds its names to the size-limited whole-file read. Nothing is
 * kept between calls; the low-level helpers leave a failure's cause in errno.
 */
#include "core/FileUtil.h"

#include "core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write may take fewer bytes than offered, so the loop continues from where it stopped: if 4 of 10
// bytes are taken, p moves by 4 and 6 remain. A signal only causes a retry; any other error
// returns with errno intact for the caller's message.
bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "x/y/a.txt" gives "x/y", so the result can always be
// opened as a folder.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A write cut short by a crash or a kill leaves its temporary behind; the next write of the same
// file clears such leftovers. Only names of exactly our pattern are touched.
void removeStaleTemporaries(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = folderOf(path);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The 6 is the number of characters mkstemp fills in. For "save.dat" the prefix
        // "save.dat.tmp" has 12 characters, so only names of 18 characters that start with it are
        // removed.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

} // namespace

namespace {

// The one atomic write: `fill` writes the contents to the temporary's descriptor (false when it
// failed, with errno set), which is flushed to disk and renamed over `path`.
bool writeThroughTemporary(const std::string& path, const std::function<bool(int fd)>& fill)
{
    removeStaleTemporaries(path);
    // The temporary sits beside the target because rename cannot cross file systems. mkstemp
    // replaces the six X characters in this string, which then holds the real name for the later
    // rename or unlink.
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        logWarning("Could not write \"" + path + "\": " + std::strerror(errno));
        return false;
    }
    // The contents must reach the disk before the rename; otherwise a power loss could leave the
    // final name on an empty or partial file. A failed fill skips the flush.
    const bool written = fill(fd) && ::fsync(fd) == 0;
    // Kept because the permission and close calls below may overwrite errno before the warning is
    // built.
    const int savedErrno = errno;
    // mkstemp makes the file 0600; give it the permissions a normal file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // close stands first in the condition so that the descriptor is released even when the fill
    // failed. A failing close counts as a failed write, since it can report a delayed error.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        logWarning("Could not write \"" + path + "\": " + std::strerror(written ? errno : savedErrno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        logWarning("Could not replace \"" + path + "\": " + std::strerror(e));
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or flushed does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error.
ssize_t readFully(int fd, uint8_t* out, size_t size)
{
    // Filling the block matters to sameFileContents, which compares the counts of two reads: a
    // short read in mid-file would otherwise look like a difference.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// Closes the descriptor when it goes.
struct FileDescriptor
{
    int fd;
    explicit FileDescriptor(const std::string& path)
        : fd(openRegularFile(path))
    {
    }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, the second time perhaps after the number was
    // reused.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

constexpr size_t kStreamBlock = 65536;

} // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    return writeThroughTemporary(path, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

bool copyFileAtomically(const std::string& from, const std::string& to)
{
    const FileDescriptor source(from);
    if (source.fd < 0) {
        logWarning("Could not read \"" + from + "\": " + std::strerror(errno));
        return false;
    }
    return writeThroughTemporary(to, [&](int fd) {
        std::vector<uint8_t> block(kStreamBlock);
        for (;;) {
            const ssize_t n = readFully(source.fd, block.data(), block.size());
            // Zero bytes is the normal end and reports success; -1 reports failure with the read's
            // errno. A file of exactly 65536 bytes takes one full block and then an empty read.
            if (n <= 0)
                return n == 0;
            if (!writeAll(fd, block.data(), size_t(n)))
                return false;
        }
    });
}

bool sameFileContents(const std::string& a, const std::string& b)
{
    const FileDescriptor first(a);
    const FileDescriptor second(b);
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    // Different sizes settle the answer without reading any contents.
    if (first.fd < 0 || second.fd < 0 || ::fstat(first.fd, &sa) != 0 || ::fstat(second.fd, &sb) != 0
        || sa.st_size != sb.st_size)
        return false;
    std::vector<uint8_t> blockA(kStreamBlock);
    std::vector<uint8_t> blockB(kStreamBlock);
    for (;;) {
        const ssize_t n = readFully(first.fd, blockA.data(), blockA.size());
        const ssize_t m = readFully(second.fd, blockB.data(), blockB.size());
        // The order matters: a negative count must be ruled out before it is converted to size_t,
        // and equal counts ensure that memcmp sees only bytes read in this round.
        if (n < 0 || n != m || std::memcmp(blockA.data(), blockB.data(), size_t(n)) != 0)
            return false;
        if (n == 0)
            return true;
    }
}

bool writeFileAtomically(const std::string& path, std::string_view text)
{
    return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int openRegularFile(const std::string& path, FollowLinks links)
{
    // O_NONBLOCK makes the open of a FIFO return at once; the file type is checked on the opened
    // descriptor, so nothing can be swapped in between the check and the read.
    const int fd = ::open(
        path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == FollowLinks::No ? O_NOFOLLOW : 0));
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which could change errno. readWholeFile relies on this value to
        // tell a refused file type from a file that is merely missing.
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileStream(const std::string& path)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose releases it; on failure it still
    // belongs to this function.
    if (!stream)
        ::close(fd);
    return stream;
}

std::optional<Bytes> readWholeFile(const std::string& path, size_t maxBytes, FollowLinks links)
{
    const int fd = openRegularFile(path, links);
    if (fd < 0) {
        if (errno == EINVAL)
            logWarning("\"" + path + "\" is not a regular file; it is not read");
        return std::nullopt;
    }
    struct stat st
    {
    };
    // The size is tested before the reserve below, so an oversized file costs no allocation.
    if (::fstat(fd, &st) != 0 || size_t(st.st_size) > maxBytes) {
        if (size_t(st.st_size) > maxBytes)
            logWarning("\"" + path + "\" is too large to read");
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    bytes.reserve(size_t(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may grow after its size was taken, so the limit is tested again for each block:
        // with a limit of 100 and 60 bytes held, a further 50 are refused.
        if (bytes.size() + size_t(n) > maxBytes) {
            ::close(fd);
            logWarning("\"" + path + "\" is too large to read");
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

namespace {

// Entries of `folder` whose stat (links followed) has the file type `type`, sorted bytewise.
std::vector<std::string> listEntriesSorted(const std::string& folder, std::string_view suffix, mode_t type)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The length test keeps the subtraction from wrapping below zero. For "a.json" and ".json"
        // the comparison starts at 6 - 5 = 1; an empty suffix matches every name.
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        struct stat st
        {
        };
        // A link whose target is gone fails the stat and is left out.
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || (st.st_mode & S_IFMT) != type)
            continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end()); // std::string compares bytewise (char_traits<char>::compare)
    return names;
}

} // namespace

std::vector<std::string> listFolderSorted(const std::string& folder, std::string_view suffix)
{
    return listEntriesSorted(folder, suffix, S_IFREG);
}

void forEachDefinitionFile(const std::string& folder, size_t maxBytes, std::string_view what,
    const std::function<void(std::string_view text, const std::string& path)>& add)
{
    std::string prefix = folder;
    // Adds a separator only where one is lacking, so "defs" and "defs/" report the same paths to
    // the callback.
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (const std::string& name : listFolderSorted(folder, ".json")) {
        const std::string path = prefix + name;
        const auto bytes = readWholeFile(path, maxBytes);
        if (!bytes) {
            logWarning(path + ": cannot be read; its " + std::string(what) + " are skipped");
            continue;
        }
        // The view points into this round's buffer, so `add` must copy whatever it wants to keep
        // after it returns.
        add(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
    }
}

std::vector<std::string> listSubfoldersSorted(const std::string& folder)
{
    return listEntriesSorted(folder, {}, S_IFDIR);
}

bool pathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool isRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    const auto nanos = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); };
    return FileStamp {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), nanos(st.st_mtim)};
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Just one class of bits counts, as in the system's own check. With mode 0464 the owner gets
    // true, although the group may write.
    mode_t write = S_IWOTH;
    if (st.st_uid == ::geteuid())
        write = S_IWUSR;
    else if (st.st_gid == ::getegid())
        write = S_IWGRP;
    return (st.st_mode & write) == 0;
}

std::optional<int64_t> fileWriteTimeNanos(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
}
