/*
 * Opens a file in the desktop's viewer by finding the opener program on PATH and starting it
 * without waiting. Each early return fills in the reason; on success that string is left
 * untouched.
 */
#include "platform/DesktopOpener.h"

#include <wx/utils.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string findOnSearchPath(const std::string& program, const std::string& searchPath)
{
    size_t from = 0;
    // In "/usr/bin::/bin" the entries start at 0, 9 and 10; the middle one is empty. The start
    // moves on before any skip, so the loop always advances.
    while (from <= searchPath.size()) {
        size_t end = searchPath.find(':', from);
        if (end == std::string::npos)
            end = searchPath.size();
        const std::filesystem::path folder(searchPath.substr(from, end - from));
        from = end + 1;
        // Empty and relative entries are passed over, so the current folder is not searched
        // through them.
        if (!folder.is_absolute())
            continue;
        const std::filesystem::path candidate = folder / program;
        // With an error code, a missing folder counts as no match instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

DesktopOpenResult openWithDesktopViewer(const std::string& absolutePath, std::string& why)
{
    if (!std::filesystem::path(absolutePath).is_absolute()) {
        why = "\"" + absolutePath + "\" is not an absolute path";
        return DesktopOpenResult::NotStarted;
    }
    const char* searchPath = std::getenv("PATH");
    const std::string opener = findOnSearchPath(kDesktopOpener, searchPath ? searchPath : "");
    if (opener.empty()) {
        why = std::string("no program \"") + kDesktopOpener + "\" was found on PATH";
        return DesktopOpenResult::NoOpener;
    }
    // An argument array: the path reaches the opener as one argument, whatever it holds.
    const char* const argv[] = {opener.c_str(), absolutePath.c_str(), nullptr};
    // An asynchronous start returns a positive process id. Started therefore means that the opener
    // was launched, not that it showed the file.
    if (wxExecute(argv, wxEXEC_ASYNC) <= 0) {
        why = opener + " could not be started";
        return DesktopOpenResult::NotStarted;
    }
    return DesktopOpenResult::Started;
}
