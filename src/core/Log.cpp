/*
 * Sends text down two separate paths. Warnings, errors and messages are made valid UTF-8 and
 * handed to the wxWidgets log, with WarningTally holding repeated warnings back until it is
 * flushed. writeErrorLog formats its arguments and appends the line to the current ErrorLogFile,
 * which opens its file at the first line.
 */
#include "core/Log.h"

#include <wx/log.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// How many bytes, from `at`, make one well-formed UTF-8 sequence; 0 when the byte there starts
// none. Overlong forms, surrogates and code points past U+10FFFF are not well formed.
size_t wellFormedLength(std::string_view text, size_t at, size_t& validPrefix)
{
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(at);
    // At least one byte is reported even for a bad lead byte, so the caller's loop moves forward
    // on broken input.
    validPrefix = 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms. The narrowed second-byte ranges below shut out
    // the other overlong forms (E0, F0), the surrogates (ED) and code points past U+10FFFF (F4).
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    // For E2 82 41 the second byte fits and the third does not: the result is 0 with validPrefix
    // 2, so withValidUtf8 writes one U+FFFD and reads 41 afresh as "A".
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return 0;
        const uint8_t next = byte(at + i);
        if (i == 1 ? next < low || next > high : next < 0x80 || next > 0xBF)
            return 0;
        validPrefix = i + 1;
    }
    return length;
}

} // namespace

std::string withValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t prefix = 1;
        const size_t length = wellFormedLength(text, at, prefix);
        if (length == 0) {
            // Each broken sequence, as far as it went right, stands for one replacement character.
            out += kReplacement;
            at += prefix;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

void WarningTally::add(const std::string& warning)
{
    // Readers give a handful of distinct warnings, so a plain walk beats a map here.
    for (auto& [text, count] : order)
        if (text == warning) {
            ++count;
            return;
        }
    // Past the cap texts are not kept, so a new warning that comes five times adds five to
    // further.
    if (order.size() < kMaxDistinct)
        order.emplace_back(warning, 1);
    else
        ++further;
}

void WarningTally::flush()
{
    for (const auto& [text, count] : order)
        logWarning(count == 1 ? text : text + " (" + std::to_string(count) + " times)");
    if (further > 0)
        logWarning(std::to_string(further) + " further warnings of the same reading are not shown");
    // Emptying the tally lets it be used again and keeps the destructor's flush from logging the
    // same warnings twice.
    order.clear();
    further = 0;
}

// The message goes in as an argument to "%s", so a percent sign in it is not read as a format.
void logWarning(const std::string& message) { wxLogWarning("%s", wxString::FromUTF8(withValidUtf8(message))); }
void logError(const std::string& message) { wxLogError("%s", wxString::FromUTF8(withValidUtf8(message))); }
void logMessage(const std::string& message) { wxLogMessage("%s", wxString::FromUTF8(withValidUtf8(message))); }

ErrorLogFile::ErrorLogFile(std::string path)
    : where(std::move(path))
{
}

ErrorLogFile::~ErrorLogFile()
{
    if (fd >= 0)
        ::close(fd);
}

void ErrorLogFile::append(const std::string& line)
{
    const std::string text = line + '\n';
    // The lock covers both the opening and the whole write loop, so threads cannot open the file
    // twice or mix their lines.
    std::lock_guard guard(lock);
    // O_TRUNC empties the file only at a successful open; after that fd stays set. A failed open
    // leaves fd at -1, and the next line tries again.
    if (fd < 0)
        fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop carries on from the first byte not yet
        // written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
}

template <> ErrorLogFile& Current<ErrorLogFile>::standIn()
{
    // Never destroyed: a line may be written while the process ends.
    static ErrorLogFile* const inWorkingFolder = new ErrorLogFile("log.txt");
    return *inWorkingFolder;
}

std::string formatText(const char* format, va_list args)
{
    if (!format)
        return {};
    // Measuring uses up an argument list, so it runs on a copy and args is left for the real
    // formatting.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    // The extra byte is for vsnprintf's terminator: "%d" with 42 measures 2, needs 3, and is cut
    // back to 2.
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
}

void writeErrorLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    Current<ErrorLogFile>::get().append(text);
}
