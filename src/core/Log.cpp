#include "core/Log.h"

#include <wx/log.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

void logWarning(const std::string& message) { wxLogWarning("%s", wxString::FromUTF8(message)); }
void logError(const std::string& message) { wxLogError("%s", wxString::FromUTF8(message)); }
void logMessage(const std::string& message) { wxLogMessage("%s", wxString::FromUTF8(message)); }

namespace {

struct ErrorLog
{
    std::mutex lock;
    std::string path = "log.txt";
    int fd = -1;
};

ErrorLog& errorLog()
{
    static ErrorLog log;
    return log;
}

} // namespace

void setErrorLogPath(const std::string& path)
{
    auto& log = errorLog();
    std::lock_guard guard(log.lock);
    if (log.fd >= 0) {
        ::close(log.fd);
        log.fd = -1;
    }
    log.path = path;
}

std::string formatText(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
}

void writeErrorLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    text += '\n';
    const size_t used = text.size() - 1;

    auto& log = errorLog();
    std::lock_guard guard(log.lock);
    if (log.fd < 0)
        log.fd = ::open(log.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log.fd < 0)
        return;
    size_t done = 0;
    while (done < used + 1) {
        const ssize_t n = ::write(log.fd, text.data() + done, used + 1 - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
}
