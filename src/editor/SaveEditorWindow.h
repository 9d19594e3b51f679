#pragma once
// The save-game inspector window (developer mode), a child of the main window made hidden at
// start-up and toggled by the developer key; global gSaveEditorWindow. GUI thread only.
// Minimal form: an empty frame; the flag editor comes with the editor code.

#include <wx/frame.h>

class SaveEditorWindow : public wxFrame
{
public:
    explicit SaveEditorWindow(wxWindow* parent);
    ~SaveEditorWindow() override;
};

// Null until start-up makes it and after the main window (its parent) is destroyed.
extern SaveEditorWindow* gSaveEditorWindow;
