#pragma once
// A picture of the "objects" sheet painted behind the tiles (kind "deco_under"), and its dark
// twin (kind "deco_under_dark") drawn in the back layer's tint like the back tiles. Neither hangs
// on anything. Owned by its world's object list; GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>

class UnderDecoObject : public Objects::GameObject
{
public:
    static constexpr uint16_t kDefaultImage = 44;
    static constexpr uint16_t kDialogImage = 43;

    UnderDecoObject(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Only keeps the previous cell for the drawing.
    void update() override;
    void drawBackest(float alpha, int32_t elapsed) override;

    uint16_t imageId = kDefaultImage;
    uint32_t colour = 0xFFFFFFFF; // not stored
    int8_t xOffset = 0;
    int8_t yOffset = 0;

protected:
    // The picture between the previous and current cell, in its own colour or, drawn with the
    // background technique, in the back layer's tint.
    void drawPicture(float alpha, bool inBackTint) const;
};

class DarkUnderDecoObject final : public UnderDecoObject
{
public:
    using UnderDecoObject::UnderDecoObject;
    void drawBackest(float alpha, int32_t elapsed) override;
};
