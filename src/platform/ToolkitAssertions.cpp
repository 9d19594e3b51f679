/*
 * Replaces the toolkit's assertion handler with one that builds a single line of text and passes
 * it to logError.
 */
#include "platform/ToolkitAssertions.h"

#include "core/Log.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <string>

namespace {

void logAssertion(
    const wxString& file, int line, const wxString& function, const wxString& condition, const wxString& message)
{
    // Gives, for example, "toolkit assertion failed at a.cpp:12 in f: x > 0 (bad x)".
    std::string text = "toolkit assertion failed at " + file.utf8_string() + ":" + std::to_string(line);
    if (!function.empty())
        text += " in " + function.utf8_string();
    text += ": " + condition.utf8_string();
    if (!message.empty())
        text += " (" + message.utf8_string() + ")";
    logError(text);
}

} // namespace

void routeToolkitAssertionsToLog() { wxSetAssertHandler(logAssertion); }
