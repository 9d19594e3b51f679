#pragma once
// Where frames are shown: the GL context and the window around it. The renderer draws its last
// pass into `backBuffer()` and shows it with `present()`. Two implementations: CanvasGLDisplay (the
// main window's wxGLCanvas) and HeadlessGLDisplay (EGL without any window, for tests and
// benchmarks). GUI thread only.

#include "core/IntRect.h"

#include <cstdint>
#include <optional>

class GLDisplay
{
public:
    virtual ~GLDisplay() = default;

    // Creates the OpenGL 3.3 core context; `software` asks for the software rasteriser. False
    // when no context could be made. Called again after a failure.
    [[nodiscard]] virtual bool createContext(bool software) = 0;
    // Makes the context current on this thread; false when it cannot be.
    [[nodiscard]] virtual bool makeCurrent() = 0;
    // Shows the back buffer.
    virtual void present() = 0;
    // The framebuffer the final pass draws into (0 for a window's own back buffer).
    virtual uint32_t backBuffer() const = 0;
    // The back buffer's size in pixels, as the window is now.
    virtual void backBufferSize(int& width, int& height) const = 0;
    // 1 waits for the vertical blank at every present, 0 does not.
    virtual void setSwapInterval(int interval) = 0;

    // Screen mode: the window covers the entire display; off: a window of its own size.
    virtual void setFullScreen(bool on) = 0;
    // The display's resolution (the desktop's, never changed).
    virtual void desktopSize(int& width, int& height) const = 0;
    // Places the window for window mode: centred on the work area when it fits there, else
    // maximised over it.
    virtual void placeWindowed() = 0;
    // The desktop rectangle (screen pixels) the pointer is confined to, or none.
    virtual void clipCursor(std::optional<IntRect> rect) = 0;
    // Moves the pointer to (x, y) in back-buffer pixels.
    virtual void warpCursor(int x, int y) = 0;
    // Whether the display's window has the keyboard focus; a display without a window has it.
    virtual bool hasInputFocus() const = 0;
};
