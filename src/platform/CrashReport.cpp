/*
 * Turns a fatal signal, a terminate call or an exception in the main loop into a text report on
 * disk. installCrashHandlers copies the two places into fixed arrays and does the allocating work
 * early, because onFatalSignal must later build path, reason and body without the heap. The signal
 * path calls writeReport with its own static buffers, while onTerminate and writeCrashDump go
 * through writeCrashReport, which adds a mutex and returns a string. These routes share openReport
 * and writeReportBody, so a change to either must stay async-signal-safe.
 */
#include "platform/CrashReport.h"

#include "core/BuildStamp.h"

#include <wx/msgdlg.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr size_t kPathCapacity = 4096;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
// A deeper stack is cut to its 64 innermost frames.
constexpr int kBacktraceDepth = 64;

// Filled at installation and only read by the handlers, which may not allocate.
char executablePathText[kPathCapacity];
char fallbackFolderText[kPathCapacity];
// Room for the handler when the crash is a stack overflow.
alignas(16) char alternateStack[64 * 1024];

std::atomic<bool> handlersInstalled {false};
std::atomic<bool> handlingSignal {false};
// Set by the terminate handler once its report is written, so the abort it ends with writes no
// second one. A report written from ordinary code (the main-loop exception path) leaves it alone:
// a signal after that is a crash of its own and gets its own report.
std::atomic<bool> terminateReported {false};

class MessageBoxPresenter final : public CrashMessagePresenter
{
public:
    void present(const std::string& title, const std::string& text) override
    {
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxICON_ERROR);
    }
};

// A fixed buffer that text is appended to without allocating; overflowing text is cut.
class SafeText
{
public:
    // The capacity must be at least 1, since the terminator is written at once. The buffer stays
    // owned by the caller and must outlive this object.
    SafeText(char* buffer, size_t capacity)
        : buffer(buffer)
        , capacity(capacity)
    {
        buffer[0] = 0;
    }

    SafeText& add(const char* text)
    {
        // One byte is kept for the terminator, so a capacity of 4 holds three characters. A null
        // text adds nothing.
        while (text && *text && used + 1 < capacity)
            buffer[used++] = *text++;
        buffer[used] = 0;
        return *this;
    }
    // Decimal, padded with zeros to `width` digits.
    SafeText& number(uint64_t value, int width = 1)
    {
        // The largest 64-bit value has 20 decimal digits, so 24 leaves room for it. Digits are
        // collected lowest first and copied out backwards: number(7, 2) stores '7', then '0', and
        // appends "07".
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 24);
        while (n < width && n < 24)
            digits[n++] = '0';
        while (n > 0 && used + 1 < capacity)
            buffer[used++] = digits[--n];
        buffer[used] = 0;
        return *this;
    }
    SafeText& hex(uint64_t value)
    {
        add("0x");
        // Each digit covers four bits, so 16 digits hold any 64-bit value. The do loop makes zero
        // come out as "0x0".
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value != 0);
        while (n > 0 && used + 1 < capacity)
            buffer[used++] = digits[--n];
        buffer[used] = 0;
        return *this;
    }
    const char* text() const { return buffer; }
    size_t size() const { return used; }

private:
    char* buffer;
    size_t capacity;
    size_t used = 0;
};

void writeAll(int fd, const char* data, size_t size)
{
    // A write may take only part of the data, so the loop continues from the first unwritten byte.
    // An error ends it quietly, leaving a shorter report.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Month and day count from 1, so they can be printed as they are.
struct UtcTime
{
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a civil date, by arithmetic only (gmtime may take locks).
UtcTime utcFromUnix(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need a correction: for -1 second, days 0
    // and rest -1 become day -1 and rest 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days are recounted from 1 March of year 0, which puts the leap day at the end of each
    // counted year. Day 0 of Unix time becomes 719468.
    const int64_t z = days + 719468;
    // The calendar repeats every 400 years, or 146097 days. Subtracting 146096 first makes
    // negative values round down. For 719468 the era is 4 and the day within it 135080.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Removes the leap days before dividing by 365. Day 135080 gives (135080 - 92 + 3 - 0) / 365 =
    // 369, and the next line leaves day 306 of that year.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, so January is 10 and February 11. Day 306 gives month 10 and
    // day 1, which is 1 January.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = unsigned(dayOfYear - (153 * mp + 2) / 5 + 1);
    const unsigned month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, hence the extra
    // 1: 369 + 4 * 400 + 1 = 1970.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, unsigned(rest / 3600), unsigned(rest / 60 % 60), unsigned(rest % 60)};
}

void appendStamp(SafeText& name, int64_t unixSeconds)
{
    const UtcTime t = utcFromUnix(unixSeconds);
    // number takes an unsigned value, so a negative year is written as 0 rather than wrapping to a
    // huge one. Unix time 0 appends "_19700101_000000.dmp".
    name.add("_").number(uint64_t(t.year < 0 ? 0 : t.year), 4).number(t.month, 2).number(t.day, 2);
    name.add("_").number(t.hour, 2).number(t.minute, 2).number(t.second, 2).add(".dmp");
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int64_t nowUnixSeconds()
{
    struct timespec now
    {
    };
    // POSIX lists clock_gettime as async-signal-safe, so the signal handler may use it.
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec);
}

// Opens the report file beside the executable, else in the fallback folder; the chosen path is
// left in `pathBuffer` (kPathCapacity bytes). -1 when neither can be created.
int openReport(char* pathBuffer, int64_t unixSeconds)
{
    if (executablePathText[0] != 0) {
        SafeText path(pathBuffer, kPathCapacity);
        path.add(executablePathText);
        appendStamp(path, unixSeconds);
        const int fd = ::open(path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
    }
    // Starting a new SafeText on the same buffer discards the path that failed. Before
    // installation both places are empty, so this function returns -1.
    SafeText path(pathBuffer, kPathCapacity);
    if (fallbackFolderText[0] == 0)
        return -1;
    // With executable "/opt/k/app" and fallback "/tmp/r" the path starts "/tmp/r/app". The fixed
    // name serves when no executable path is known.
    path.add(fallbackFolderText).add("/").add(executablePathText[0] ? baseName(executablePathText) : "kestrune");
    appendStamp(path, unixSeconds);
    return ::open(path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void copyFile(int fd, const char* source)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n <= 0)
            break;
        writeAll(fd, chunk, size_t(n));
    }
    ::close(in);
}

// The whole report; async-signal-safe (the backtrace machinery is loaded at installation).
void writeReportBody(int fd, const char* reason)
{
    writeText(fd, "Kestrune crash report\nreason: ");
    writeText(fd, reason);
    writeText(fd, "\nrevision: ");
    writeText(fd, buildRevision());
    writeText(fd, "\nbuilt: ");
    writeText(fd, buildDateText());
    writeText(fd, "\nsupport: ");
    writeText(fd, supportAddress());
    writeText(fd, "\n\nbacktrace:\n");
    void* frames[kBacktraceDepth];
    const int depth = backtrace(frames, kBacktraceDepth);
    // backtrace_symbols_fd writes straight to the descriptor, whereas backtrace_symbols would
    // allocate its result.
    backtrace_symbols_fd(frames, depth, fd);
    writeText(fd, "\nmemory map:\n");
    // The load addresses in the map let the raw backtrace addresses be matched to modules
    // afterwards.
    copyFile(fd, "/proc/self/maps");
}

// Writes a report into `pathBuffer`'s path; true when written.
bool writeReport(const char* reason, char* pathBuffer)
{
    const int fd = openReport(pathBuffer, nowUnixSeconds());
    if (fd < 0) {
        // openReport may have left the path of a file it could not create, so it is cleared.
        pathBuffer[0] = 0;
        return false;
    }
    writeReportBody(fd, reason);
    ::close(fd);
    return true;
}

const char* signalName(int signo)
{
    switch (signo) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGBUS:
        return "SIGBUS";
    }
    return "signal";
}

void onFatalSignal(int signo, siginfo_t* info, void*)
{
    // The flag is never cleared, so only the first signal handled writes a report. A further
    // fault, even one inside the report code, goes straight to the default action.
    if (!handlingSignal.exchange(true) && !terminateReported.load()) {
        // Static buffers spare the 64 KB alternate stack, and the exchange above admits a single
        // user.
        static char reasonBuffer[256];
        static char pathBuffer[kPathCapacity];
        SafeText reason(reasonBuffer, sizeof reasonBuffer);
        reason.add(signalName(signo)).add(" (signal ").number(uint64_t(signo)).add(")");
        // An abort has no faulting address. A bad access gives a reason such as "SIGSEGV (signal
        // 11) at address 0x10".
        if (info && signo != SIGABRT)
            reason.add(" at address ").hex(uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)));
        if (writeReport(reason.text(), pathBuffer)) {
            writeText(STDERR_FILENO, "Kestrune crashed; crash report: ");
            writeText(STDERR_FILENO, pathBuffer);
            writeText(STDERR_FILENO, "\n");
        }
    }
    // The handler was reset to the default action on entry; the signal ends the process as soon
    // as this handler returns.
    std::signal(signo, SIG_DFL);
    ::raise(signo);
}

// Rethrowing the current exception is how its type is found out. Strings allocate here, so the
// signal handler must not call this.
std::string describeCurrentException(const char* what)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return std::string(what) + " without an exception in flight";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return std::string(what) + ": " + e.what();
    } catch (...) {
        return std::string(what) + " of an unknown type";
    }
}

[[noreturn]] void onTerminate()
{
    const std::string reason = describeCurrentException("uncaught exception");
    writeCrashReport(reason.c_str());
    // Set after the write, so a fatal signal while the report is being written can still get a
    // report of its own. The abort below then finds the flag set.
    terminateReported = true;
    std::abort();
}

void copyInto(char* target, const std::string& text)
{
    // A path that does not fit with its terminator, 4096 bytes or longer, is emptied rather than
    // cut, because a cut path would name some other file. openReport then skips that place.
    if (text.size() >= kPathCapacity) {
        target[0] = 0;
        return;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
}

} // namespace

std::string runningExecutablePath()
{
    char buffer[kPathCapacity];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, size_t(n));
}

void installCrashHandlers(const CrashReportPlaces& places)
{
    // The places are copied before the installed check, which is how a later call can still change
    // them.
    copyInto(executablePathText, places.executablePath);
    copyInto(fallbackFolderText, places.fallbackFolder);
    if (handlersInstalled.exchange(true))
        return;

    // The first backtrace loads the unwinder, which allocates; do it now, not in the handler.
    void* frame[1];
    (void)backtrace(frame, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // The alternate stack applies to the calling thread. It is needed because a handler cannot run
    // on a stack that has overflowed.
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the faulting address, SA_ONSTACK selects the alternate stack, and
    // SA_RESETHAND restores the default action on entry.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signo : kFatalSignals)
        sigaction(signo, &action, nullptr);
    std::set_terminate(onTerminate);
}

std::string crashReportName(const std::string& executablePath, int64_t unixSeconds)
{
    char buffer[64];
    SafeText stamp(buffer, sizeof buffer);
    appendStamp(stamp, unixSeconds);
    return executablePath + stamp.text();
}

std::string writeCrashReport(const char* reason)
{
    static std::mutex lock;
    // The lock covers the shared path buffer until the returned string has been built from it.
    std::lock_guard guard(lock);
    static char pathBuffer[kPathCapacity];
    if (!writeReport(reason, pathBuffer))
        return {};
    return pathBuffer;
}

std::string crashMessageText(const std::string& reportPath)
{
    std::string text = "Kestrune has crashed and cannot continue.\n";
    if (!reportPath.empty()) {
        text += "A crash dump file was created and saved to:\n\n" + reportPath
            + "\n\nIf you want to report this crash, please upload this file to the forums or send an email to "
            + supportAddress() + ". Additionally, please include the following:\n";
    } else {
        text += "Additionally, Kestrune was unable to save a crash dump.\n";
        text += "If you want to report this crash, please include the following information:\n";
    }
    text += std::string("\nsha id:\t") + buildRevision() + "\n";
    text += std::string("built:\t") + buildDateText() + "\n\n";
    text += "Protip: Hit CTRL+C to copy this entire message box!\n";
    text += "\nSorry for the inconvenience!";
    return text;
}

template <> CrashMessagePresenter& Current<CrashMessagePresenter>::standIn()
{
    static MessageBoxPresenter messageBox;
    return messageBox;
}

void writeCrashDump()
{
    // Call this from inside a catch block: an exception is visible as current only while it is
    // being handled. Elsewhere the report says that none was in flight.
    const std::string reason = describeCurrentException("exception in the main loop");
    const std::string path = writeCrashReport(reason.c_str());
    Current<CrashMessagePresenter>::get().present("Oh no!", crashMessageText(path));
}
