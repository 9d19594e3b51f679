#pragma once
// Start-up wiring of the renderer: which backend draws, on which panel, and who hears of its view.

#include "render/GameRenderer.h"

#include <memory>

class wxGLCanvas;
class wxTopLevelWindow;

// Creates the OpenGL renderer drawing into `panel` (the main window's render panel, shown and
// realised), then sets the frame's client size to the panel's size. The caller owns it and
// installs it as the current renderer. `screenMode` starts in screen mode (the command line's windowed switch
// clears it); `force720` keeps the 1280x720 back-buffer size in screen mode. The requested vsync
// comes from the settings. Ends the program when no OpenGL 3.3 context can be made.
std::unique_ptr<GameRenderer> createGameRenderer(
    wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720);
// The same without refitting the frame.
std::unique_ptr<GameRenderer> createGameRendererForWindows(
    wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720);
