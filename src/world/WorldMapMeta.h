#pragma once
// The world map's metadata: stages, doors, minimap images and thumbnails. Shared through
// gWorldMapMeta, made by the first frame; GUI thread only.
// Minimal form: nothing loaded yet; the world-map code brings the files, the minimap pack and
// the thumbnails.

#include <memory>

class WorldMapMeta
{
public:
    // Writes the minimap images into the user folder's thumbnail folder (at shut-down).
    void saveThumbnails() { }
};

// Empty until createWorldMapMeta runs.
extern std::shared_ptr<WorldMapMeta> gWorldMapMeta;
// Makes a new metadata object the global one and loads the world-map files.
void createWorldMapMeta();
// Called by the renderer once per frame inside the scene; packs the minimap when a pack is due.
void pumpWorldMapPack();
