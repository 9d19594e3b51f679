/*
 * Puts a wxLog target that stores message texts in place of the active one for the object's
 * lifetime, and searches what was stored.
 */
#include "support/LogCapture.h"

#include <wx/log.h>

class LogCapture::Target : public wxLog
{
public:
    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { lines.push_back(msg.utf8_string()); }
};

LogCapture::LogCapture()
    : target(new Target)
{
    previous = wxLog::SetActiveTarget(target);
    wxLog::EnableLogging(true);
    wxLog::SetLogLevel(wxLOG_Max);
}

LogCapture::~LogCapture()
{
    // The earlier target goes back first, so that wxLog never points at a deleted one. Nested
    // captures must therefore end in reverse order.
    wxLog::SetActiveTarget(previous);
    delete target;
}

const std::vector<std::string>& LogCapture::lines() const { return target->lines; }

bool LogCapture::contains(const std::string& text) const
{
    for (const auto& l : target->lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

std::string LogCapture::joined() const
{
    std::string all;
    for (const auto& l : target->lines)
        all += l + "\n";
    return all;
}
