#include "platform/gl/CanvasGLDisplay.h"

#include "platform/gl/GLHeaders.h"

#include <wx/display.h>
#include <wx/glcanvas.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <epoxy/glx.h>

#include <algorithm>
#include <cstdlib>

CanvasGLDisplay::CanvasGLDisplay(wxTopLevelWindow* frame, wxGLCanvas* panel) : frame_(frame), panel_(panel)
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

void CanvasGLDisplay::backBufferSize(int& width, int& height) const
{
    const wxSize size = panel_->GetClientSize() * panel_->GetContentScaleFactor();
    width = size.x;
    height = size.y;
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
    wxSizer* sizer = frame_->GetSizer();
    wxSizerItem* item = sizer ? sizer->GetItem(panel_) : nullptr;
    if (on) {
        // The window is of fixed size; lift the limits while it covers the display, and let the
        // panel fill it.
        windowedMin_ = std::make_unique<wxSize>(frame_->GetMinSize());
        windowedMax_ = std::make_unique<wxSize>(frame_->GetMaxSize());
        windowedPanel_ = std::make_unique<wxSize>(panel_->GetSize());
        frame_->SetMinSize(wxDefaultSize);
        frame_->SetMaxSize(wxDefaultSize);
        panel_->SetMinSize(wxDefaultSize);
        if (item) {
            item->SetProportion(1);
            item->SetFlag(item->GetFlag() | wxEXPAND);
        }
        frame_->ShowFullScreen(true);
        panel_->SetSize(frame_->GetClientSize());
    } else {
        frame_->ShowFullScreen(false);
        if (item) {
            item->SetProportion(0);
            item->SetFlag(item->GetFlag() & ~wxEXPAND);
        }
        const wxSize panelSize = windowedPanel_ ? *windowedPanel_ : panel_->GetSize();
        panel_->SetMinSize(panelSize);
        panel_->SetSize(panelSize);
        frame_->SetMinSize(wxDefaultSize);
        frame_->SetMaxSize(wxDefaultSize);
        frame_->SetClientSize(panelSize);
        if (windowedMin_)
            frame_->SetMinSize(*windowedMin_);
        if (windowedMax_)
            frame_->SetMaxSize(*windowedMax_);
    }
    if (sizer)
        frame_->Layout();
}

void CanvasGLDisplay::desktopSize(int& width, int& height) const
{
    const int index = wxDisplay::GetFromWindow(frame_);
    const wxRect geometry = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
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

// There is no confinement of the pointer without grabbing it, so a move out of the clip rectangle
// is answered by moving the pointer back to its edge.
void CanvasGLDisplay::onPointerMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!clip_ || !clip_->hasArea())
        return;
    const wxPoint screen = wxGetMousePosition();
    const int x = std::clamp(screen.x, clip_->x0, clip_->x1 - 1);
    const int y = std::clamp(screen.y, clip_->y0, clip_->y1 - 1);
    if (x != screen.x || y != screen.y) {
        const wxPoint client = panel_->ScreenToClient(wxPoint(x, y));
        panel_->WarpPointer(client.x, client.y);
    }
}
