#pragma once
// A point light that belongs to the tile it was placed on (object kind 70, "light_tile_watcher"):
// it records the type and image of its cell's front tile when it is made and leaves the stage on
// the first update after either has changed. The phase blocks light their solid blocks with it.
// Owned by its world's object list; GUI thread only.

#include "objects/LightCarrier.h"
#include "objects/kinds/LightPoint.h"

#include <cstdint>

class ObjectHost;

class LightTileWatcher : public LightPoint, public Objects::LightCarrier
{
public:
    // Watches the tile at the cell of the stage it is made for (the play world, or the editor's
    // map); an empty cell gives type 0.
    LightTileWatcher(ObjectHost& stage, int32_t col, int32_t row);

    // The point light's fields, then the tile's type and image.
    SerialFieldList fields() override;
    // The front cell at the object's cell, on the object's stage, still has the recorded type and
    // image.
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
