#pragma once
// The toolkit checks its own calls with assertions; by default a failed one opens a dialog over
// the game (or, without a display, prints to stderr only). The game routes them to "Log.txt" as
// errors naming where they failed, and goes on. Installed once at start-up on the GUI thread.

// From now on every failed toolkit assertion is logged, with its file, line, function,
// condition and message, and never shown in a dialog.
void routeToolkitAssertionsToLog();
