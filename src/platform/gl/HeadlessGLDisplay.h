#pragma once
// A GL display without any window: an OpenGL 3.3 core context on EGL's surfaceless platform and a
// framebuffer object standing in for the window's back buffer. `present` copies the back buffer
// into a front buffer, so tests can see what the screen would show. Window operations are
// recorded instead of performed. Tests and benchmarks own one; GUI thread only.

#include "platform/gl/GLDisplay.h"
#include "platform/gl/GLFramebuffer.h"

#include <memory>
#include <vector>

class HeadlessGLDisplay : public GLDisplay
{
public:
    // `width` x `height` is the window-mode back buffer; full screen switches it to the desktop
    // size (`desktopWidth` x `desktopHeight`).
    HeadlessGLDisplay(int width = 1280, int height = 720, int desktopWidth = 1920, int desktopHeight = 1080);
    ~HeadlessGLDisplay() override;

    bool createContext(bool software) override;
    bool makeCurrent() override;
    void present() override;
    uint32_t backBuffer() const override;
    void backBufferSize(int& width, int& height) const override;
    void setSwapInterval(int interval) override { swapInterval_ = interval; }
    void setFullScreen(bool on) override;
    void desktopSize(int& width, int& height) const override;
    void placeWindowed() override { ++placements_; }
    void clipCursor(std::optional<IntRect> rect) override { clip_ = rect; }
    void warpCursor(int x, int y) override { lastWarp_ = IntPoint(x, y); }
    bool hasInputFocus() const override { return inputFocus_; }
    // As another window taking the focus, or the user coming back.
    void setInputFocus(bool on) { inputFocus_ = on; }
    void forgetWarp() { lastWarp_.reset(); }

    // As a user resizing the window would (takes effect at once, like a real window).
    void resizeWindow(int width, int height);

    // What the display was told, and what it shows.
    std::vector<uint8_t> readBackBuffer() const;
    std::vector<uint8_t> readFrontBuffer() const;
    int presents() const { return presents_; }
    int swapInterval() const { return swapInterval_; }
    bool fullScreen() const { return fullScreen_; }
    int placements() const { return placements_; }
    const std::optional<IntRect>& clip() const { return clip_; }
    const std::optional<IntPoint>& lastWarp() const { return lastWarp_; }

private:
    void resizeBuffers();

    struct Egl;
    std::unique_ptr<Egl> egl_;
    int windowWidth_;
    int windowHeight_;
    int desktopWidth_;
    int desktopHeight_;
    bool fullScreen_ = false;
    GLFramebuffer back_;
    GLFramebuffer front_;
    int presents_ = 0;
    int swapInterval_ = 1;
    int placements_ = 0;
    std::optional<IntRect> clip_;
    std::optional<IntPoint> lastWarp_;
    bool inputFocus_ = true;
};
