#pragma once
// The level editor task (developer mode): a tile world of its own with a view position and the
// path of the map being edited, and the tool window it reads its tools from. Owned by the game
// controller; GUI thread only.
// Minimal form: the view position, the map path, the tool window and the window-layout file;
// painting, loading and saving maps come with the editor code.

#include "objects/EditorMapFiles.h"
#include "world/BaseWorld.h"

#include <wx/weakref.h>

#include <string>

class MapToolWin;

class MapEditor : public BaseWorld, public EditorMapFiles
{
public:
    // The objects' editor widgets reach this editor while it exists.
    MapEditor() = default;
    ~MapEditor() override;
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    // The first entry opens the map given to openOnFirstEnter (if any); every entry shows the tool
    // window (beside the game window) when it is hidden and names the map in the window title.
    void enter() override;

    // Loads a level file into the editor.
    void loadLevel(const char* path) { mapPath = path ? path : ""; }
    // Writes the edited map to currentMapPath().
    void saveToCurrentPath() { }
    void saveCurrentMap() override { saveToCurrentPath(); }
    void openMap(const std::string& path) override { loadLevel(path.c_str()); }
    // Writes the editor's window positions and last map into "LevelEditor.ini" in the "Editor"
    // folder of the user folder.
    void saveWindowLayout();

    // The level file the first entry opens (the one the command line names), in place of the
    // map edited last.
    void openOnFirstEnter(const std::string& path) { startMap = path; }

    // The tool window the editor reads its page, layer, brush and palette from every frame, and
    // whose commands come back here; null when there is none (or it is gone).
    void attachToolWindow(MapToolWin* window);
    MapToolWin* toolWindow() const { return tools.get(); }

    const std::string& currentMapPath() const { return mapPath; }
    int viewX() const { return view[0]; }
    int viewY() const { return view[1]; }
    void setViewPosition(int x, int y);

private:
    std::string mapPath;
    std::string startMap;
    bool firstEnter = true;
    int view[2] = {0, 0};
    wxWeakRef<MapToolWin> tools;
    const Current<EditorMapFiles>::Scope installed {*this};
};
