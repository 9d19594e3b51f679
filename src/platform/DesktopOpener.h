#pragma once
// Opening a document with the desktop's own viewer (a web page in the user's browser): the
// desktop's opener program, "xdg-open", is started with the document's absolute path as its one
// argument. It is started directly, never through a shell, so no character of the path can become
// a command, and it runs on by itself (the toolkit reaps it when it ends). GUI thread only: the
// toolkit's event loop notices the opener's end.

#include <string>

// The desktop's opener program, looked up on PATH.
inline constexpr const char* kDesktopOpener = "xdg-open";

enum class DesktopOpenResult
{
    Started, // the opener runs; whether it finds a viewer is its business
    NoOpener, // no executable "xdg-open" in an absolute folder of PATH
    NotStarted, // the opener was found but could not be started, or the path was not absolute
};

// The opener's full path: the first absolute folder of `searchPath` (PATH's form, folders apart by
// ':') holding an executable file of that name; empty when none does. Relative folders (and the
// empty entry, which means the working folder) are passed over, so a file lying in the folder the
// program runs in is never taken for the desktop's opener.
std::string findOnSearchPath(const std::string& program, const std::string& searchPath);

// Starts the opener on `absolutePath`, found on the process's PATH. `why` receives the reason
// when the answer is not Started.
[[nodiscard]] DesktopOpenResult openWithDesktopViewer(const std::string& absolutePath, std::string& why);
