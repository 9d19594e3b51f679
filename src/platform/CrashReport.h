#pragma once
// What happens when the program dies: a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS)
// or std::terminate writes a text crash report with a backtrace, named after the executable with
// "_YYYYMMDD_HHMMSS.dmp" (UTC), beside the executable or, when that folder cannot be written, in
// the fallback folder; then the default handling ends the process. The signal path runs only
// async-signal-safe code and shows nothing. An exception that escapes an event handler goes
// through writeCrashDump, which also shows the "Oh no!" message box.

#include "core/Current.h"

#include <cstdint>
#include <string>

struct CrashReportPlaces
{
    std::string executablePath; // the report is named after it and written beside it
    std::string fallbackFolder; // used when the executable's folder cannot be written
};

// Installs the signal and terminate handlers (once per process; a later call only changes the
// places). Called at start-up after the command line.
void installCrashHandlers(const CrashReportPlaces& places);

// The full path of the running executable, empty when it cannot be found.
std::string runningExecutablePath();

// executablePath + "_%4d%02d%02d_%02d%02d%02d.dmp" for the UTC time `unixSeconds`.
std::string crashReportName(const std::string& executablePath, int64_t unixSeconds);

// Writes a report for `reason` now, from ordinary code, to the installed places; returns its path,
// empty when neither place could be written.
std::string writeCrashReport(const char* reason);

// The text of the "Oh no!" box; an empty path means the report could not be written.
std::string crashMessageText(const std::string& reportPath);

// Shows the crash message. The stand-in is the toolkit's message box; a test installs its own with
// a Current<CrashMessagePresenter>::Scope. GUI thread (the main loop's exception path).
class CrashMessagePresenter
{
public:
    virtual ~CrashMessagePresenter() = default;
    virtual void present(const std::string& title, const std::string& text) = 0;
};
template <> CrashMessagePresenter& Current<CrashMessagePresenter>::standIn();

// The main-loop exception path: a report naming the exception in flight (if any), then the
// message box.
void writeCrashDump();
