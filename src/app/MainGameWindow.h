#pragma once
// The game's top-level window: a fixed-size frame whose only content is the render panel (a GL
// canvas the renderer draws into), 1280x720 in a window. The panel always covers the frame's whole
// client area, so when the window takes another size anyway (screen mode, a window manager that
// ignores the fixed size) the renderer letterboxes the picture into it. The panel's key, mouse,
// focus and size events feed the keyboards and the mouse record. Made by the application at
// start-up and published as gMainFrame until it is destroyed; the editor windows are its children.
// GUI thread only.

#include "render/GameRenderer.h"

#include <epoxy/gl.h> // before the toolkit's GL header
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <memory>
#include <optional>

class MainGameWindow : public wxFrame
{
public:
    static constexpr int kPanelWidth = 1280;
    static constexpr int kPanelHeight = 720;

    MainGameWindow();
    ~MainGameWindow() override;

    // The screen mode the renderer applied (in screen mode the cursor is left alone).
    void setScreenModeFlag(bool on) { screenModeFlag = on; }
    bool screenMode() const { return screenModeFlag; }
    // The frame is closing: frames stop being run.
    bool isClosing() const { return closing; }

    wxGLCanvas* renderPanel() const { return panel; }
    // The frame's client size := the panel's size, when they differ.
    void fitToPanel();
    // "Kestrune - <build date> [<revision>] - <text>", then fitToPanel.
    void setGameWindowTitle(const char* text);
    // Makes the renderer on this frame's panel and refits the frame to the panel.
    void createGameRenderer(bool screenMode, bool force720);
    // Owns `made` and installs it as the current renderer until the frame closes (or another
    // takes its place).
    void useRenderer(std::unique_ptr<GameRenderer> made);

private:
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onRightDown(wxMouseEvent& event);
    void onRightUp(wxMouseEvent& event);
    void onDoubleClick(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onFocus(wxFocusEvent& event);
    void onClose(wxCloseEvent& event);
    // Uninstalls and deletes the renderer, while its canvas still exists.
    void releaseRenderer();

    bool screenModeFlag = false;
    bool closing = false;
    wxGLCanvas* panel = nullptr;
    std::unique_ptr<GameRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> rendererInstalled;
};

// The main window, null before start-up makes it and once it is destroyed.
extern MainGameWindow* gMainFrame;

// The title text for `text`.
wxString gameWindowTitle(const char* text);
// setGameWindowTitle on gMainFrame; nothing when there is no main window.
void setGameWindowTitle(const char* text);
// Flips the renderer's requested screen mode (Alt+Enter).
void toggleScreenMode();
