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

std::string formatText(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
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
