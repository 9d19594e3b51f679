#include "editor/MapEditor.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "editor/MapToolWin.h"
#include "platform/LinuxUserSystemSource.h"

#include <filesystem>
#include <system_error>

void MapEditor::setViewPosition(int x, int y)
{
    view[0] = x;
    view[1] = y;
}

void MapEditor::saveWindowLayout()
{
    const std::string folder = gComputerInfo.productFolder().GetPath().utf8_string() + "/Editor";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string text = "[Editor]\nLastMap=" + mapPath + "\n";
    if (gMapToolWindow) {
        const wxPoint at = gMapToolWindow->GetPosition();
        text += "ToolX=" + std::to_string(at.x) + "\nToolY=" + std::to_string(at.y) + "\n";
    }
    if (!writeFileAtomically(folder + "/LevelEditor.ini", std::string_view(text)))
        logWarning("the editor's window layout could not be saved");
}
