#pragma once
// An ambient light zone (kind "light_amb_zone"): every frame it queues a zone round its cell into
// the world that holds it (the level editor's, in the editor), whose lighting step blends the
// ambient colour toward the zone's colour near it. Owned by its world's object list; GUI thread
// only.

#include "objects/GameObject.h"

#include <cstdint>

class LightAmbientZone : public Objects::GameObject
{
public:
    static constexpr int32_t kDefaultColour = 255;
    static constexpr int32_t kDefaultRadius = 300;
    static constexpr uint32_t kLabelColour = 0x60FFFFFFu;

    LightAmbientZone(int32_t col, int32_t row);

    // Red, green, blue, radius.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // A translucent cell tagged "AmbZone".
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    // Queues the zone.
    void drawLight(float alpha, int32_t elapsed) override;

    int32_t red = kDefaultColour;
    int32_t green = kDefaultColour;
    int32_t blue = kDefaultColour;
    int32_t radius = kDefaultRadius;
};
