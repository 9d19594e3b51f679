#include "app/MainGameWindow.h"

#include "app/GameRendererFactory.h"

#include "app/GameCore.h"
#include "core/BuildStamp.h"
#include "editor/MapEditor.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/WXMouse.h"
#include "platform/SystemCursor.h"
#include "render/GameRenderer.h"

#include <wx/sizer.h>

MainGameWindow* gMainFrame = nullptr;

namespace {

wxGLAttributes panelAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    if (wxGLCanvas::IsDisplaySupported(attributes))
        return attributes;
    wxGLAttributes fallback;
    fallback.PlatformDefaults().Defaults().EndList();
    return fallback;
}

} // namespace

wxString gameWindowTitle(const char* text)
{
    return wxString::Format(
        "Kestrune - %s [%s] - %s", buildDateText(), buildRevision(), wxString::FromUTF8(text ? text : ""));
}

void setGameWindowTitle(const char* text)
{
    if (gMainFrame)
        gMainFrame->setGameWindowTitle(text);
}

void toggleScreenMode()
{
    GameRenderer& renderer = gameRenderer();
    renderer.setScreenMode(!renderer.getScreenMode());
}

MainGameWindow::MainGameWindow()
    : wxFrame(nullptr, wxID_ANY, "Kestrune", wxDefaultPosition, wxDefaultSize,
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame")
{
    panel = new wxGLCanvas(this, panelAttributes(), wxID_ANY, wxDefaultPosition, wxSize(kPanelWidth, kPanelHeight),
        wxNO_BORDER | wxWANTS_CHARS, "panel");
    gMouse->setReferenceSize(kPanelWidth, kPanelHeight);

    // The panel follows the frame, smaller as well as larger: the picture's size is only where the
    // window starts.
    panel->SetMinSize(wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND, 0);
    SetSizer(sizer);
    fitToPanel();
    SetMinSize(GetSize());
    SetMaxSize(GetSize());

    panel->Bind(wxEVT_KEY_DOWN, &MainGameWindow::onKeyDown, this);
    panel->Bind(wxEVT_KEY_UP, &MainGameWindow::onKeyUp, this);
    panel->Bind(wxEVT_LEFT_DOWN, &MainGameWindow::onLeftDown, this);
    panel->Bind(wxEVT_LEFT_UP, &MainGameWindow::onLeftUp, this);
    panel->Bind(wxEVT_LEFT_DCLICK, &MainGameWindow::onDoubleClick, this);
    panel->Bind(wxEVT_RIGHT_DOWN, &MainGameWindow::onRightDown, this);
    panel->Bind(wxEVT_RIGHT_UP, &MainGameWindow::onRightUp, this);
    panel->Bind(wxEVT_RIGHT_DCLICK, &MainGameWindow::onDoubleClick, this);
    panel->Bind(wxEVT_ENTER_WINDOW, &MainGameWindow::onEnter, this);
    panel->Bind(wxEVT_LEAVE_WINDOW, &MainGameWindow::onLeave, this);
    panel->Bind(wxEVT_MOTION, &MainGameWindow::onMotion, this);
    panel->Bind(wxEVT_KILL_FOCUS, &MainGameWindow::onFocus, this);
    panel->Bind(wxEVT_SET_FOCUS, &MainGameWindow::onFocus, this);
    // Closing ends the frames, releases the renderer while its canvas still exists and keeps the
    // editor's window layout; then the toolkit's default close destroys the frame.
    Bind(wxEVT_CLOSE_WINDOW, &MainGameWindow::onClose, this);
    setSystemCursorWindow(panel);
    panel->SetFocus();
}

MainGameWindow::~MainGameWindow()
{
    releaseRenderer();
    setSystemCursorWindow(nullptr);
    if (gMainFrame == this)
        gMainFrame = nullptr;
}

void MainGameWindow::fitToPanel()
{
    // Only a change: setting the size it already has would pull a window that was given another
    // size from outside back inside its limits.
    if (GetClientSize() != panel->GetSize())
        SetClientSize(panel->GetSize());
}

void MainGameWindow::setGameWindowTitle(const char* text)
{
    SetTitle(gameWindowTitle(text));
    fitToPanel();
}

void MainGameWindow::createGameRenderer(bool screenMode, bool force720)
{
    useRenderer(::createGameRenderer(this, panel, screenMode, force720));
}

void MainGameWindow::useRenderer(std::unique_ptr<GameRenderer> made)
{
    releaseRenderer();
    renderer = std::move(made);
    if (renderer)
        rendererInstalled.emplace(*renderer);
}

void MainGameWindow::releaseRenderer()
{
    rendererInstalled.reset();
    renderer.reset();
}

void MainGameWindow::onKeyDown(wxKeyEvent& event)
{
    // Codes outside the key tables (400 and above) go to default handling.
    const int code = event.GetKeyCode();
    if (!isTableKeyCode(code)) {
        event.Skip();
        return;
    }
    keyboardsKeyDown(code);
    if (code == WXK_RETURN && event.AltDown())
        toggleScreenMode();
}

void MainGameWindow::onKeyUp(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (!isTableKeyCode(code)) {
        event.Skip();
        return;
    }
    keyboardsKeyUp(code);
}

// Mouse buttons also keep their default handling, which gives the panel the focus on a click.
void MainGameWindow::onLeftDown(wxMouseEvent& event)
{
    gMouse->buttonDown(kMouseLeftSlot);
    event.Skip();
}

void MainGameWindow::onLeftUp(wxMouseEvent& event)
{
    gMouse->buttonUp(kMouseLeftSlot);
    event.Skip();
}

void MainGameWindow::onRightDown(wxMouseEvent& event)
{
    gMouse->buttonDown(kMouseRightSlot);
    event.Skip();
}

void MainGameWindow::onRightUp(wxMouseEvent& event)
{
    gMouse->buttonUp(kMouseRightSlot);
    event.Skip();
}

void MainGameWindow::onDoubleClick(wxMouseEvent&) { }

void MainGameWindow::onMotion(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    gMouse->setPosition(at.x, at.y);
}

void MainGameWindow::onEnter(wxMouseEvent&)
{
    if (!screenModeFlag)
        showSystemCursor(false);
}

void MainGameWindow::onLeave(wxMouseEvent& event)
{
    gMouse->releaseAll();
    const wxPoint at = event.GetPosition();
    gMouse->setPosition(at.x, at.y);
    if (!screenModeFlag)
        showSystemCursor(true);
}

void MainGameWindow::onFocus(wxFocusEvent& event)
{
    gameplayInput().keyboard().releaseBoundKeys();
    rawInput().releaseAllKeys();
    event.Skip();
}

void MainGameWindow::onClose(wxCloseEvent& event)
{
    // The close box or the editor's Quit: an unsaved map in the level editor is asked about
    // first, and Cancel keeps the program running.
    if (MapEditor* editor = currentMapEditor(); editor && event.CanVeto() && !editor->mayLeaveMap()) {
        event.Veto();
        if (gGameCore)
            gGameCore->cancelQuit();
        return;
    }
    closing = true;
    releaseRenderer();
    if (MapEditor* editor = currentMapEditor())
        editor->saveWindowLayout();
    event.Skip();
}
