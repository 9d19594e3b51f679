#pragma once
// Text for a developer watching the process: the debugger's output channel, which on this platform
// is standard error, and a break into the debugger when one is attached. Any thread.

#include "core/Log.h" // formatText

#include <cstdarg>
#include <string>

// Sends the text as it stands (no line end added).
void debugOutput(const char* text);

// The format and arguments turned into text printf-style and sent, then "\n", as two outputs.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when a debugger (any tracer) is attached to this process.
bool isDebuggerAttached();

// Stops in the attached debugger. Without one it does nothing: a trap with nobody to catch it would
// end the program.
void debugBreak();
