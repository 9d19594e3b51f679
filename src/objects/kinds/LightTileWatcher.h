#pragma once
// A point light that belongs to the tile it was placed on (object kind 70, "light_tile_watcher"):
// it records the type and image of its cell's front tile when it is made and leaves the stage on
// the first update after either has changed. The phase blocks light their solid blocks with it.
// Owned by its world's object list; GUI thread only.
// Minimal form: the light record, the tile test and the light pass; the persistent fields, the
// flag switch and the editor's properties, label and widget come with the light objects.

#include "objects/GameObject.h"
#include "objects/LightCarrier.h"
#include "render/RenderLight.h"

#include <cstdint>

class LightTileWatcher : public Objects::GameObject, public Objects::LightCarrier
{
public:
    // Watches the tile at the cell in the active world (or the editor's), as no world holds it yet;
    // an empty cell, or no world, gives type 0.
    LightTileWatcher(int32_t col, int32_t row);

    // The front cell at the object's cell, in the world that holds it (before that the active
    // world), still has the recorded type and image.
    bool isValid() override;
    // Leaves the stage once the tile has changed.
    void update() override;
    // Submits the light, centred on the cell, while it is on.
    void drawLight(float alpha, int32_t elapsed) override;
    void setLight(const RenderLight& settings) override { light = settings; }

    // The light's settings: colour, radius, height, kind and angles; the position is rewritten
    // from the cell at every light pass.
    RenderLight light;
    uint8_t on = 1;
    uint16_t tileType = 0;
    uint16_t tileImage = 0;
};
