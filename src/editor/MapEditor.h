#pragma once
// The level editor task (developer mode): a tile world of its own with a view position and the
// path of the map being edited. Owned by the game controller; GUI thread only.
// Minimal form: the view position, the map path and the window-layout file; painting, loading and
// saving maps come with the editor code.

#include "objects/EditorMapFiles.h"
#include "world/BaseWorld.h"

#include <string>

class MapEditor : public BaseWorld, public EditorMapFiles
{
public:
    // The objects' editor widgets reach this editor while it exists.
    MapEditor() = default;

    // Loads a level file into the editor.
    void loadLevel(const char* path) { mapPath = path ? path : ""; }
    // Writes the edited map to currentMapPath().
    void saveToCurrentPath() { }
    void saveCurrentMap() override { saveToCurrentPath(); }
    void openMap(const std::string& path) override { loadLevel(path.c_str()); }
    // Writes the editor's window positions and last map into "LevelEditor.ini" in the "Editor"
    // folder of the user folder.
    void saveWindowLayout();

    const std::string& currentMapPath() const { return mapPath; }
    int viewX() const { return view[0]; }
    int viewY() const { return view[1]; }
    void setViewPosition(int x, int y);

private:
    std::string mapPath;
    int view[2] = {0, 0};
    const Current<EditorMapFiles>::Scope installed {*this};
};
