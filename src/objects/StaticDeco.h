#pragma once
// A free-standing picture: one frame of a sprite sheet, drawn at its cell's top-left corner and
// covering as many cells as the frame needs. The three kinds differ only in the pass they draw on.
// Owned by its world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <string>

class StaticDeco : public Objects::GameObject
{
public:
    StaticDeco(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The frame of the sheet and the cells it covers.
    void buildVisuals() override;

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }

    void drawStatic(float alpha, int32_t elapsed);

    int32_t areaWidth = 0; // cells; derived from the frame, not stored
    int32_t areaHeight = 0;
    int32_t startTick = 0; // stored and edited; the picture does not move
    SpriteFrame frame;
    std::string sheetName;
    uint32_t imageId = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    bool flipX = false;
};
