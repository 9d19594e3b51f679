// createGameRenderer: the OpenGL renderer on the main window's render panel.
#include "core/SaveGame.h"
#include "platform/SystemCursor.h"
#include "platform/gl/CanvasGLDisplay.h"
#include "render/GLRenderer.h"

#include <wx/glcanvas.h>
#include <wx/toplevel.h>

// The returned pointer is also stored in both globals, and nothing here deletes the renderer.
GameRenderer* createGameRendererForWindows(wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720)
{
    setSystemCursorWindow(panel);
    GLRenderer::Options options;
    options.screenMode = screenMode;
    options.keepWindowSize = force720;
    // Vsync comes from the saved configuration, while the screen mode and window size choice come
    // from the caller.
    options.vsync = gSaveGame.config().vsyncEnabled();
    auto* renderer = new GLRenderer(std::make_unique<CanvasGLDisplay>(frame, panel), std::move(options));
    gRenderer = renderer;
    gEngineRenderer = renderer;
    return renderer;
}

GameRenderer* createGameRenderer(wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720)
{
    GameRenderer* renderer = createGameRendererForWindows(frame, panel, screenMode, force720);
    // Runs after the renderer is constructed, so the frame's client area takes the size the panel
    // has by then.
    frame->SetClientSize(panel->GetSize());
    return renderer;
}
