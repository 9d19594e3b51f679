#pragma once
// The assertion dialog: a failed check described in the debugger output and in a message box that
// lets the developer break, go on or end the process. Nothing in the game checks through it, so the
// dialog is never shown in play. GUI thread.

#include "core/Current.h"

#include <cstdarg>
#include <string>

// The dialog's titles, one picked by the game's random generator for each failure.
inline constexpr const char* kAssertionTitles[3]
    = {"Ridin' on cars!", "It's all toilets down here.", "You broke everything, you monster."};

// The process's exit code when the developer cancels.
constexpr int kAssertionCancelExitCode = 3;

// Shows a message box without parent and answers which button was pressed (the toolkit's wxYES,
// wxNO, wxOK or wxCANCEL). The stand-in is the toolkit's message box; a test installs its own with
// a Current<AssertionAnswerer>::Scope. GUI thread.
class AssertionAnswerer
{
public:
    virtual ~AssertionAnswerer() = default;
    virtual int answer(const std::string& text, const std::string& title, long style) = 0;
};
template <> AssertionAnswerer& Current<AssertionAnswerer>::standIn();

// Reports a failed check: "Assertion Failed in <file> at line <line>" and the formatted message go
// to the debugger output, then to the dialog. Fatal checks offer OK (break) and Cancel; others
// offer Yes (break), No (go on) and Cancel. Returns true only for No; Cancel ends the process with
// kAssertionCancelExitCode. Without an application object nothing is shown and the answer is false.
bool assertionFailed(bool fatal, const char* messageFormat, int line, const char* fileName, va_list args)
    __attribute__((format(printf, 2, 0)));

// Reports through assertionFailed when `condition` is false; answers the condition.
bool checkAssertion(bool condition, bool fatal, const char* messageFormat, int line, const char* fileName, ...)
    __attribute__((format(printf, 3, 6)));
