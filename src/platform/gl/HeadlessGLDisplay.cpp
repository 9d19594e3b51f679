/*
 * Runs a GL context without a window and presents by copying one framebuffer into another.
 * createContext must succeed before anything is drawn; it makes the context current and then sizes
 * both buffers. Size and full-screen changes made earlier are just recorded, and later ones
 * rebuild the buffers at once. backBufferSize is where the window or desktop size is chosen, and
 * resizeBuffers follows it.
 */
#include "platform/gl/HeadlessGLDisplay.h"

#include "platform/gl/GLHeaders.h"

#include <epoxy/egl.h>

#include <cstdlib>

struct HeadlessGLDisplay::Egl
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    // The display stays initialised for the rest of the process: EGL hands out the same one to
    // every caller, and terminating it would unload the driver under other users.
    ~Egl()
    {
        if (display != EGL_NO_DISPLAY) {
            // A context that is still current would outlive eglDestroyContext, so it is detached
            // first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT)
                eglDestroyContext(display, context);
        }
    }
};

HeadlessGLDisplay::HeadlessGLDisplay(int width, int height, int desktopWidth, int desktopHeight)
    : windowWidth_(width)
    , windowHeight_(height)
    , desktopWidth_(desktopWidth)
    , desktopHeight_(desktopHeight)
{
}

HeadlessGLDisplay::~HeadlessGLDisplay()
{
    // The buffers' GL names die with the context, which must still be current to release them.
    if (egl_ && egl_->context != EGL_NO_CONTEXT && makeCurrent()) {
        back_.release();
        front_.release();
    }
}

bool HeadlessGLDisplay::createContext(bool software)
{
    egl_.reset();
    // Set before EGL is initialised, so the driver sees it when it loads. The variable stays set
    // for the process.
    if (software)
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    auto egl = std::make_unique<Egl>();
    // This is a client extension, so it is queried without a display.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        return false;
    egl->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (egl->display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(egl->display, &major, &minor)) {
        // Cleared so that ~Egl makes no calls on a display that was not initialised.
        egl->display = EGL_NO_DISPLAY;
        return false;
    }
    // EGL starts out with OpenGL ES bound, so desktop GL must be chosen before the context is
    // created.
    if (!eglBindAPI(EGL_OPENGL_API))
        return false;
    // A surface type of 0 asks for no surface support; the default would demand configs that can
    // draw to windows.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const bool haveConfig = eglChooseConfig(egl->display, configAttributes, &config, 1, &count) && count > 0;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without a config the context is made config-less (EGL_KHR_no_config_context).
    egl->context
        = eglCreateContext(egl->display, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (egl->context == EGL_NO_CONTEXT)
        return false;
    // Stored before makeCurrent, which reads egl_. On the earlier returns the local pointer cleans
    // up instead.
    egl_ = std::move(egl);
    if (!makeCurrent()) {
        egl_.reset();
        return false;
    }
    resizeBuffers();
    return back_.id() != 0 && front_.id() != 0;
}

bool HeadlessGLDisplay::makeCurrent()
{
    return egl_ && eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context) == EGL_TRUE;
}

void HeadlessGLDisplay::resizeBuffers()
{
    int w = 0, h = 0;
    backBufferSize(w, h);
    // An unchanged size keeps the buffers and their pixels.
    if (back_.width() == w && back_.height() == h)
        return;
    if (!back_.create(w, h, 1) || !front_.create(w, h, 1))
        return;
    back_.bindForDrawing();
    back_.clear(0, 0, 0, 1);
    front_.bindForDrawing();
    front_.clear(0, 0, 0, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void HeadlessGLDisplay::present()
{
    ++presents_;
    // The read side is the source of the blit and the draw side its target. Both buffers are
    // created at equal size, so GL_NEAREST copies pixel for pixel.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, front_.id());
    glBlitFramebuffer(
        0, 0, back_.width(), back_.height(), 0, 0, front_.width(), front_.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint32_t HeadlessGLDisplay::backBuffer() const { return back_.id(); }

void HeadlessGLDisplay::backBufferSize(int& width, int& height) const
{
    width = fullScreen_ ? desktopWidth_ : windowWidth_;
    height = fullScreen_ ? desktopHeight_ : windowHeight_;
}

void HeadlessGLDisplay::setFullScreen(bool on)
{
    fullScreen_ = on;
    if (egl_)
        resizeBuffers();
}

void HeadlessGLDisplay::desktopSize(int& width, int& height) const
{
    width = desktopWidth_;
    height = desktopHeight_;
}

void HeadlessGLDisplay::resizeWindow(int width, int height)
{
    windowWidth_ = width;
    windowHeight_ = height;
    // In full screen the new size is just remembered: resizing to 800 x 600 leaves a 1920 x 1080
    // buffer alone until full screen ends.
    if (egl_)
        resizeBuffers();
}

std::vector<uint8_t> HeadlessGLDisplay::readBackBuffer() const { return back_.readRgbaTopDown(0); }

// Shows the last presented picture, so drawing done since then appears in readBackBuffer but not
// here.
std::vector<uint8_t> HeadlessGLDisplay::readFrontBuffer() const { return front_.readRgbaTopDown(0); }
