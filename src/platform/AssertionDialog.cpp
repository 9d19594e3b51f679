/*
 * Turns a failed check into a text, sends it to the debugger output and then asks the current
 * AssertionAnswerer what to do. checkAssertion packs its variable arguments and passes them to
 * assertionFailed, which maps the button pressed to a break, a return value or the end of the
 * process.
 */
#include "platform/AssertionDialog.h"

#include "core/GameRandom.h"
#include "platform/DebugOutput.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdlib>

namespace {

class ToolkitMessageBox final : public AssertionAnswerer
{
public:
    int answer(const std::string& text, const std::string& title, long style) override
    {
        return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), style, nullptr);
    }
};

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    return text;
}

} // namespace

template <> AssertionAnswerer& Current<AssertionAnswerer>::standIn()
{
    static ToolkitMessageBox messageBox;
    return messageBox;
}

bool assertionFailed(bool fatal, const char* messageFormat, int line, const char* fileName, va_list args)
{
    // This test comes first, so without an application object the debugger output gets nothing
    // either.
    if (wxAppConsole::GetInstance() == nullptr)
        return false;
    const std::string message = formatText(messageFormat, args);
    std::string text = formatted("Assertion Failed in %s at line %d\n\n", fileName ? fileName : "", line) + message;
    debugOutput(text.c_str());

    const char* title = kAssertionTitles[gameRand() % 3];
    long style = 0;
    if (fatal) {
        text += "\n\nBreak now? Cancel aborts.";
        style = wxOK | wxCANCEL | wxICON_ERROR;
    } else {
        text += "\n\nBreak now? No continues, Cancel aborts.";
        style = wxYES_NO | wxCANCEL | wxICON_WARNING;
    }
    // Yes and OK return false even when debugBreak finds no debugger and does nothing. A closed
    // box or an unexpected answer also counts as false.
    switch (Current<AssertionAnswerer>::get().answer(text, title, style)) {
    case wxYES:
    case wxOK:
        debugBreak();
        return false;
    case wxNO:
        return true;
    case wxCANCEL:
        std::exit(kAssertionCancelExitCode);
    default:
        return false;
    }
}

bool checkAssertion(bool condition, bool fatal, const char* messageFormat, int line, const char* fileName, ...)
{
    if (!condition) {
        va_list args;
        va_start(args, fileName);
        // The answer is dropped on purpose of the contract: callers get the condition, so No still
        // yields false.
        assertionFailed(fatal, messageFormat, line, fileName, args);
        va_end(args);
    }
    return condition;
}
