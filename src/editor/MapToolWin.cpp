#include "editor/MapToolWin.h"

MapToolWin* gMapToolWindow = nullptr;

MapToolWin::MapToolWin(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Map Tools", wxDefaultPosition, wxSize(320, 480),
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
{
}

MapToolWin::~MapToolWin()
{
    if (gMapToolWindow == this)
        gMapToolWindow = nullptr;
}
