#pragma once
// A point light that belongs to the tile it was placed on (object kind 70, "light_tile_watcher"):
// it records the type and image of its cell's front tile when it is made and leaves the stage on
// the first update after either has changed. The phase blocks light their solid blocks with it.
// Owned by its world's object list; GUI thread only.

#include "objects/LightCarrier.h"
#include "objects/kinds/LightPoint.h"

#include <cstdint>

class LightTileWatcher : public LightPoint, public Objects::LightCarrier
{
public:
    // Watches the tile at the cell in the active world (or the editor's), as no world holds it yet;
    // an empty cell, or no world, gives type 0.
    LightTileWatcher(int32_t col, int32_t row);

    // The point light's fields, then the tile's type and image.
    SerialFieldList fields() override;
    // The front cell at the object's cell, in the world that holds it (before that the active
    // world), still has the recorded type and image.
    bool isValid() override;
    // The flag switch, then it leaves the stage once the tile has changed.
    void update() override;
    // Colour, radius, height, kind and angles, kept as the light's settings.
    void setLight(const RenderLight& settings) override;

    uint16_t tileType = 0;
    uint16_t tileImage = 0;
    // Always set: the image takes part in the tile test. Neither saved nor edited.
    bool checkImage = true;
};
