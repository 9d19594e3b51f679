#pragma once
// Logging. Warnings and errors about data (levels, scripts, definitions, saves) go through the
// toolkit's log, which the application chains into "Log.txt". `writeErrorLog` is the separate
// "log.txt" in the current directory for renderer set-up and folder failures.

#include <cstdarg>
#include <string>

void logWarning(const std::string& message);
void logError(const std::string& message);
void logMessage(const std::string& message);

// The text a printf-style format makes of its arguments (empty for a null format or when it makes
// none).
std::string formatText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Appends one printf-style line to "log.txt" in the current directory. The first call of a run
// creates or empties the file; it stays open until the process ends.
void writeErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where writeErrorLog writes (tests point it elsewhere before the first call).
void setErrorLogPath(const std::string& path);
