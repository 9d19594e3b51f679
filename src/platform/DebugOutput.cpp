/*
 * Writes developer text to standard error and traps into a debugger when the kernel reports one
 * attached.
 */
#include "platform/DebugOutput.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

void debugOutput(const char* text)
{
    std::fputs(text ? text : "", stderr);
    std::fflush(stderr);
}

void debugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    debugOutput(text.c_str());
    debugOutput("\n");
}

bool isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "TracerPid:" has 10 characters, so the number is parsed from offset 10, and strtol skips
        // the blank before it. A value of 0 means that nothing traces the process.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

void debugBreak()
{
    if (isDebuggerAttached())
        std::raise(SIGTRAP);
}
