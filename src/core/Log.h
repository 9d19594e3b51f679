#pragma once
// Logging. Warnings and errors about data (levels, scripts, definitions, saves) go through the
// toolkit's log, which the application chains into "Log.txt". `writeErrorLog` is the separate
// "log.txt" in the current directory for renderer set-up and folder failures.

#include "core/Current.h"

#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The three take UTF-8; whatever in it is not well formed (a name quoted from a damaged file) is
// shown as U+FFFD rather than losing the whole line.
void logWarning(const std::string& message);
void logError(const std::string& message);
void logMessage(const std::string& message);

// Warnings a reader may give many times over one file (an entry cut at its cap in every record):
// each distinct warning is logged once, when the tally is flushed or goes, with how often it came,
// so a hostile file cannot flood the log. Owned by the reader for one file; one thread.
class WarningTally
{
public:
    WarningTally() = default;
    ~WarningTally() { flush(); }
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;

    // Distinct warnings kept before further ones are only counted.
    static constexpr size_t kMaxDistinct = 32;

    void add(const std::string& warning);
    // Logs each warning added since the last flush, in the order first seen: as it is when it
    // came once, with " (<n> times)" after it when it came n times; then how many further ones
    // past kMaxDistinct were only counted.
    void flush();

private:
    std::vector<std::pair<std::string, size_t>> order;
    size_t further = 0;
};

// `text` with every ill-formed UTF-8 sequence (as far as it went right) replaced by U+FFFD.
std::string withValidUtf8(std::string_view text);

// The text a printf-style format makes of its arguments (empty for a null format or when it makes
// none).
std::string formatText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The file writeErrorLog appends to: its first line creates or empties it, and it stays open while
// the object lives. The program's is "log.txt" in the current directory (the stand-in, which lives
// until the process ends); a test installs one in a folder of its own with a
// Current<ErrorLogFile>::Scope. Lines may come from any thread.
class ErrorLogFile
{
public:
    explicit ErrorLogFile(std::string path);
    ~ErrorLogFile();
    ErrorLogFile(const ErrorLogFile&) = delete;
    ErrorLogFile& operator=(const ErrorLogFile&) = delete;

    // Appends `line` and a line break; nothing when the file cannot be opened.
    void append(const std::string& line);
    const std::string& path() const { return where; }

private:
    std::mutex lock;
    const std::string where;
    int fd = -1;
};
template <> ErrorLogFile& Current<ErrorLogFile>::standIn();

// Appends one printf-style line to the current ErrorLogFile ("log.txt" in the current directory).
void writeErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
