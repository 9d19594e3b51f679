#pragma once
// The terminal's share of the game's log: warnings and errors only. Every line also goes to
// "Log.txt" through the log chain the application installs in front of this target, so a normal
// run (nothing to warn about) leaves the terminal that started it empty. GUI thread and the
// toolkit's log lock.

#include <wx/log.h>

#include <cstdio>

class TerminalLog : public wxLogStderr
{
public:
    explicit TerminalLog(FILE* out = nullptr);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};
