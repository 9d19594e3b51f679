#include "platform/TerminalLog.h"

TerminalLog::TerminalLog(FILE* out)
    : wxLogStderr(out)
{
}

void TerminalLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
    // Levels count down in importance: fatal errors 0, errors 1, warnings 2, messages 3 and up.
    if (level <= wxLOG_Warning)
        wxLogStderr::DoLogRecord(level, message, info);
}
