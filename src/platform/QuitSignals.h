#pragma once
// SIGINT and SIGTERM as a request to quit: Ctrl+C in the terminal or a service stop ends the game
// the way its own Quit does (settings saved, window closed, exit status 0) instead of killing it.
// The handler only records the signal; the GUI thread takes it once a frame. SDL installs handlers
// of its own for both when it starts, which would swallow them, so installing ours also tells SDL
// to leave signals alone: call it before anything starts SDL.

// Installs the handlers for SIGINT and SIGTERM and sets SDL's "no signal handlers" hint.
void installQuitSignalHandlers();
// The quit signal received since the last call (SIGINT or SIGTERM), then 0; 0 when none came.
int takeQuitSignal();
