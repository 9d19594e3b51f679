#pragma once
// The level editor's tool window, a child of the main window made hidden at start-up and shown
// by the developer key; global gMapToolWindow. GUI thread only.
// Minimal form: an empty tool frame; its tools come with the editor code.

#include <wx/frame.h>

class MapToolWin : public wxFrame
{
public:
    explicit MapToolWin(wxWindow* parent);
    ~MapToolWin() override;
};

// Null until start-up makes it and after the main window (its parent) is destroyed.
extern MapToolWin* gMapToolWindow;
