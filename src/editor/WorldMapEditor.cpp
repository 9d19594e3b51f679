#include "editor/WorldMapEditor.h"

std::string gEditorWorldMapName = "mine";
