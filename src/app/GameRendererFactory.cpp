/*
 * Builds the OpenGL renderer over a canvas display and connects its view to the input side. The
 * system cursor is bound to the panel first, then the options are filled in and handed to the
 * renderer together with the display. From then on the renderer reports sizes through the pointer
 * view: render size to the raw input table, window size and exclusive display to the mouse.
 */
#include "app/GameRendererFactory.h"

#include "core/SaveGame.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "platform/SystemCursor.h"
#include "platform/gl/CanvasGLDisplay.h"
#include "render/GLRenderer.h"

#include <epoxy/gl.h> // before the toolkit's GL header
#include <wx/glcanvas.h>
#include <wx/toplevel.h>

namespace {

// The renderer's view, passed on to the mouse (position scaling) and the raw input table.
class DevicePointerView final : public PointerView
{
public:
    void setRenderSize(int width, int height) override { rawInput().setRenderSize(width, height); }
    void setViewSize(int width, int height) override
    {
        if (gMouse)
            gMouse->setWindowSize(width, height);
    }
    void setExclusiveDisplay(bool on, int displayWidth, int displayHeight) override
    {
        if (!gMouse)
            return;
        // The mode's size is passed on only when switching on; switching off ignores both
        // dimensions.
        gMouse->setExclusiveDisplay(on);
        if (on)
            gMouse->setDisplayMode(displayWidth, displayHeight);
    }
};

// Static, because the renderer is handed a bare pointer to it.
DevicePointerView gDevicePointerView;

} // namespace

std::unique_ptr<GameRenderer> createGameRendererForWindows(
    wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720)
{
    setSystemCursorWindow(panel);
    GLRenderer::Options options;
    options.screenMode = screenMode;
    options.keepWindowSize = force720;
    // Read once here, so the settings must be loaded before the renderer is made.
    options.vsync = saveGame().config().vsyncEnabled();
    options.pointerView = &gDevicePointerView;
    return std::make_unique<GLRenderer>(std::make_unique<CanvasGLDisplay>(frame, panel), std::move(options));
}

std::unique_ptr<GameRenderer> createGameRenderer(
    wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720)
{
    std::unique_ptr<GameRenderer> renderer = createGameRendererForWindows(frame, panel, screenMode, force720);
    frame->SetClientSize(panel->GetSize());
    return renderer;
}
