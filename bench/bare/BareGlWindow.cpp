// The least a toolkit OpenGL program does before its first picture: the yardstick of the start-up
// benchmark. A 1280x720 window with a double-buffered GL canvas and an OpenGL 3.3 core context,
// one cleared frame presented and finished, then "First frame drawn" on stderr and exit. Same
// toolkit, same canvas and context attributes as the game's window, nothing else.
#include <epoxy/gl.h> // before the toolkit's GL header
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <cstdio>

namespace {

class BareFrame : public wxFrame
{
public:
    BareFrame()
        : wxFrame(nullptr, wxID_ANY, "bare GL window")
    {
        wxGLAttributes pixels;
        pixels.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        canvas = new wxGLCanvas(this, pixels, wxID_ANY, wxDefaultPosition, wxSize(1280, 720));
        SetClientSize(1280, 720);
        wxGLContextAttrs context;
        context.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
        gl = new wxGLContext(canvas, nullptr, &context);
        canvas->Bind(wxEVT_PAINT, &BareFrame::onPaint, this);
    }
    ~BareFrame() override { delete gl; }

private:
    void onPaint(wxPaintEvent&)
    {
        wxPaintDC dc(canvas);
        if (drawn || !gl->IsOK() || !canvas->SetCurrent(*gl))
            return;
        drawn = true;
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        canvas->SwapBuffers();
        glFinish();
        std::fputs("First frame drawn\n", stderr);
        std::fflush(stderr);
        Close(true);
    }

    wxGLCanvas* canvas;
    wxGLContext* gl;
    bool drawn = false;
};

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new BareFrame();
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BareApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
