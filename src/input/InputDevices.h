#pragma once
// Start-up and shut-down of the process-wide input devices. The raw input record, both keyboards,
// the mouse and the pad device exist from static initialisation with default bindings; what needs
// the user folders or the platform (the binding files, the pad layer) starts here, once the
// application runs, so nothing touches the player's files or the pads before main.

#include "input/BindingFile.h"

// Reads "keyConfig.dat" into the gameplay keyboard and starts the pad device on SDL's
// game-controller layer with "xbtnConfig.dat". Both files live in the "Saved Games" folder, asked
// of gComputerInfo at every read and write (which re-creates the folders when they went missing).
void startInputDevices();

// Where a binding file of that name lives: the "Saved Games" folder.
ConfigPathSource savedGamesLocation(const char* fileName);

// Releases the pad layer (before the platform library shuts down).
void stopInputDevices();
