// Temporary: the OpenGL renderer replaces this within the renderer work; until then the program
// runs with the null renderer so the application spine can start.
#include "render/GameRenderer.h"
#include "render/NullGameRenderer.h"

#include <wx/toplevel.h>

GameRenderer* createGameRendererForWindows(wxTopLevelWindow*, wxGLCanvas*, bool screenMode, bool)
{
    auto* renderer = new NullGameRenderer();
    renderer->setScreenMode(screenMode);
    gRenderer = renderer;
    gEngineRenderer = renderer;
    return renderer;
}

GameRenderer* createGameRenderer(wxTopLevelWindow* frame, wxGLCanvas* panel, bool screenMode, bool force720)
{
    return createGameRendererForWindows(frame, panel, screenMode, force720);
}
