#pragma once
// The GL display of the game window: an OpenGL 3.3 core context on the main window's render panel
// (a wxGLCanvas), presenting with the canvas's buffer swap. The frame lays the panel over its whole
// client area. Screen mode makes the frame cover the display; the desktop's video mode is never
// changed. Owned by the renderer; GUI thread only.

#include "platform/gl/GLDisplay.h"

#include <wx/gdicmn.h>

#include <memory>

class wxGLCanvas;
class wxGLContext;
class wxMouseEvent;
class wxTopLevelWindow;

class CanvasGLDisplay : public GLDisplay
{
public:
    CanvasGLDisplay(wxTopLevelWindow* frame, wxGLCanvas* panel);
    ~CanvasGLDisplay() override;

    bool createContext(bool software) override;
    bool makeCurrent() override;
    void present() override;
    uint32_t backBuffer() const override { return 0; }
    void backBufferSize(int& width, int& height) const override;
    void setSwapInterval(int interval) override;
    void setFullScreen(bool on) override;
    void desktopSize(int& width, int& height) const override;
    void placeWindowed() override;
    void clipCursor(std::optional<IntRect> rect) override;
    void warpCursor(int x, int y) override;
    bool hasInputFocus() const override;

private:
    void onPointerMotion(wxMouseEvent& event);
    wxRect displayRect() const;

    wxTopLevelWindow* frame_;
    wxGLCanvas* panel_;
    std::unique_ptr<wxGLContext> context_;
    bool fullScreen_ = false;
    // Screen mode was entered through the window manager (else by laying the frame over the
    // display).
    bool managedFullScreen_ = false;
    std::optional<IntRect> clip_;
    // The window-mode layout, put back when screen mode ends.
    wxSize windowedMin_;
    wxSize windowedMax_;
    wxSize windowedClient_;
    wxRect windowedRect_;
};
