#include "editor/MapEditor.h"

#include "core/FileUtil.h"
#include "core/GameControl.h"
#include "core/Log.h"
#include "editor/EditorPaths.h"
#include "editor/MapToolWin.h"

#include <wx/filename.h>

MapEditor::~MapEditor()
{
    if (tools)
        tools->attachEditor(nullptr);
}

void MapEditor::attachToolWindow(MapToolWin* window)
{
    if (tools)
        tools->attachEditor(nullptr);
    tools = window;
    if (tools)
        tools->attachEditor(this);
}

void MapEditor::enter()
{
    if (firstEnter) {
        firstEnter = false;
        if (!startMap.empty())
            loadLevel(startMap.c_str());
    }
    if (tools && !tools->IsShown()) {
        tools->placeBesideParent();
        tools->Show();
        // The keys of the editor's view are read from the game window.
        if (wxWindow* game = tools->GetParent())
            game->SetFocus();
    }
    if (!mapPath.empty())
        gameControl().setWindowTitle(wxFileName(wxString::FromUTF8(mapPath)).GetFullName().utf8_string());
}

void MapEditor::setViewPosition(int x, int y)
{
    view[0] = x;
    view[1] = y;
}

void MapEditor::saveWindowLayout()
{
    const std::optional<std::string> folder = EditorPaths::settingsFolder();
    if (!folder) {
        logWarning("the editor's window layout could not be saved: it has no folder");
        return;
    }
    std::string text = "[Editor]\nLastMap=" + mapPath + "\n";
    if (tools) {
        const wxPoint at = tools->GetPosition();
        text += "ToolX=" + std::to_string(at.x) + "\nToolY=" + std::to_string(at.y) + "\n";
    }
    if (!writeFileAtomically(*folder + "/LevelEditor.ini", std::string_view(text)))
        logWarning("the editor's window layout could not be saved");
}
