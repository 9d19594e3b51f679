#include "editor/SaveEditorWindow.h"

SaveEditorWindow::SaveEditorWindow(wxWindow* parent)
    : SaveEditorFrame(parent, wxEmptyString, wxSize(kWidth, kHeight))
{
}
