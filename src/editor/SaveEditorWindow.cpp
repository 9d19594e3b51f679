#include "editor/SaveEditorWindow.h"

SaveEditorWindow* gSaveEditorWindow = nullptr;

SaveEditorWindow::SaveEditorWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Save Game", wxDefaultPosition, wxSize(480, 480),
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT)
{
}

SaveEditorWindow::~SaveEditorWindow()
{
    if (gSaveEditorWindow == this)
        gSaveEditorWindow = nullptr;
}
