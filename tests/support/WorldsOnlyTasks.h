#pragma once
// A task factory for controller tests that play stages alone: plain play worlds, and no title,
// editors, menus or world-map screens (their modes are never entered).

#include "app/GameCore.h"
#include "editor/MapEditor.h"
#include "editor/WorldMapEditor.h"
#include "ui/TitleMenu.h"
#include "ui/WorldMapViewer.h"
#include "world/World.h"

#include <memory>

inline GameTaskFactory worldsOnlyTasks()
{
    GameTaskFactory f;
    f.makeWorld = [] { return std::make_unique<World>(); };
    f.makeTitleMenu = [] { return nullptr; };
    f.makeMapEditor = [] { return nullptr; };
    f.makeEscMenu = [] { return nullptr; };
    f.makeWorldMapEditor = [] { return nullptr; };
    f.makeWorldMapViewer = [] { return nullptr; };
    f.makeLoadoutMenu = [] { return nullptr; };
    return f;
}
