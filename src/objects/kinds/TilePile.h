#pragma once
// A tile pile (kind "tile_pile"): a small heap of rubble drawn with the picture of the tile it rests
// on. It exists only on a free cell above an occupied one. Owned by the world's object list; GUI
// thread only.

#include "objects/GameObject.h"

#include <cstdint>

class TilePile : public Objects::GameObject
{
public:
    static constexpr uint16_t kFirstShape = 291;
    static constexpr uint16_t kLastShape = 292;

    TilePile(int32_t col, int32_t row);

    // The shape, then the offsets.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Its cell free and the cell below occupied, both inside the map.
    bool isValid() override;
    bool onDisturbed(int32_t) override { return false; }
    // The picture of the tile below.
    void buildVisuals() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;

    uint16_t baseImage = 0;
    uint16_t renderId = kFirstShape;
    int8_t xOffset = 0;
    int8_t yOffset = 0;

private:
    void drawPile(float alpha) const;
};
