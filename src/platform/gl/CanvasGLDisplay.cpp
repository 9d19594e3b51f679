#include "platform/gl/CanvasGLDisplay.h"

#include "platform/gl/GLHeaders.h"

#include <wx/display.h>
#include <wx/glcanvas.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// True when a window manager runs that puts windows into fullscreen state on request. Without one
// (a bare X server), the toolkit's fallback misplaces the window, so the frame is simply laid over
// the display instead.
bool windowManagerDoesFullScreen()
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        return true;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullScreen == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
        &type, &format, &count, &remaining, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data != nullptr) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == fullScreen;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

} // namespace

CanvasGLDisplay::CanvasGLDisplay(wxTopLevelWindow* frame, wxGLCanvas* panel)
    : frame_(frame)
    , panel_(panel)
{
    panel_->Bind(wxEVT_MOTION, &CanvasGLDisplay::onPointerMotion, this);
}

CanvasGLDisplay::~CanvasGLDisplay() { panel_->Unbind(wxEVT_MOTION, &CanvasGLDisplay::onPointerMotion, this); }

bool CanvasGLDisplay::createContext(bool software)
{
    context_.reset();
    if (software)
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    wxGLContextAttrs attributes;
    attributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
    auto context = std::make_unique<wxGLContext>(panel_, nullptr, &attributes);
    if (!context->IsOK())
        return false;
    context_ = std::move(context);
    return makeCurrent();
}

bool CanvasGLDisplay::makeCurrent() { return context_ && panel_->IsShownOnScreen() && context_->SetCurrent(*panel_); }

void CanvasGLDisplay::present() { panel_->SwapBuffers(); }

// The drawable's size as the X server has it: the toolkit's idea of the panel's size runs ahead
// of the server while a resize is under way, and a frame laid out for a size the drawable does not
// have yet would be drawn partly off its edge.
void CanvasGLDisplay::backBufferSize(int& width, int& height) const
{
    const wxSize size = panel_->GetClientSize() * panel_->GetContentScaleFactor();
    width = size.x;
    height = size.y;
    if (context_ == nullptr || glXGetCurrentContext() == nullptr)
        return;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0)
        return;
    unsigned int w = 0, h = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
    if (w > 0 && h > 0) {
        width = int(w);
        height = int(h);
    }
}

void CanvasGLDisplay::setSwapInterval(int interval)
{
    if (!makeCurrent())
        return;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0)
        return;
    const int screen = DefaultScreen(display);
    if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(display, drawable, interval);
    else if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(unsigned(interval));
    else if (interval > 0 && epoxy_has_glx_extension(display, screen, "GLX_SGI_swap_control"))
        glXSwapIntervalSGI(interval);
}

void CanvasGLDisplay::setFullScreen(bool on)
{
    if (on == fullScreen_)
        return;
    fullScreen_ = on;
    if (on) {
        // The window is of fixed size; lift the limits while it covers the display. The frame's
        // layout makes the panel follow.
        windowedMin_ = frame_->GetMinSize();
        windowedMax_ = frame_->GetMaxSize();
        windowedClient_ = frame_->GetClientSize();
        frame_->SetMinSize(wxDefaultSize);
        frame_->SetMaxSize(wxDefaultSize);
        windowedRect_ = frame_->GetRect();
        managedFullScreen_ = windowManagerDoesFullScreen();
        if (managedFullScreen_)
            frame_->ShowFullScreen(true);
        else
            frame_->SetSize(displayRect());
    } else {
        if (managedFullScreen_)
            frame_->ShowFullScreen(false);
        frame_->SetSize(windowedRect_);
        frame_->SetClientSize(windowedClient_);
        frame_->SetMinSize(windowedMin_);
        frame_->SetMaxSize(windowedMax_);
    }
    frame_->Layout();
}

wxRect CanvasGLDisplay::displayRect() const
{
    const int index = wxDisplay::GetFromWindow(frame_);
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
}

void CanvasGLDisplay::desktopSize(int& width, int& height) const
{
    const wxRect geometry = displayRect();
    width = geometry.width;
    height = geometry.height;
}

void CanvasGLDisplay::placeWindowed()
{
    const int index = wxDisplay::GetFromWindow(frame_);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const wxSize outer = frame_->GetSize();
    const int right = work.GetRight() + 1;
    const int bottom = work.GetBottom() + 1;
    if (right >= outer.x && bottom >= outer.y) {
        if (frame_->IsMaximized())
            frame_->Maximize(false);
        frame_->Move((right - outer.x) / 2, (bottom - outer.y) / 2);
    } else {
        frame_->Maximize(true);
    }
}

void CanvasGLDisplay::clipCursor(std::optional<IntRect> rect) { clip_ = rect; }

void CanvasGLDisplay::warpCursor(int x, int y)
{
    const double scale = panel_->GetContentScaleFactor();
    panel_->WarpPointer(int(x / scale), int(y / scale));
}

bool CanvasGLDisplay::hasInputFocus() const { return frame_->IsActive(); }

// There is no confinement of the pointer without grabbing it, so a move out of the clip rectangle
// is answered by moving the pointer back to its edge, while the game has the focus only.
void CanvasGLDisplay::onPointerMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!clip_ || !clip_->hasArea() || !hasInputFocus())
        return;
    const wxPoint screen = wxGetMousePosition();
    const int x = std::clamp(screen.x, clip_->x0, clip_->x1 - 1);
    const int y = std::clamp(screen.y, clip_->y0, clip_->y1 - 1);
    if (x != screen.x || y != screen.y) {
        const wxPoint client = panel_->ScreenToClient(wxPoint(x, y));
        panel_->WarpPointer(client.x, client.y);
    }
}
