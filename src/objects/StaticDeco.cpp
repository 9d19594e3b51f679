/*
 * Turns a stored sheet name and image number into a frame, the cell area it covers and one queued
 * sprite. The stored fields and editor settings are the input, buildVisuals derives the frame and
 * area from them, and occupies, getSize and drawStatic only read the results. With no sheet name
 * the area stays 0 x 0, which occupies no cell.
 */
#include "objects/StaticDeco.h"

#include "core/NameHash.h"
#include "objects/CustomSettingObject.h"
#include "objects/DecorationPasses.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"

#include <algorithm>

StaticDeco::StaticDeco(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList StaticDeco::fields()
{
    return {makeStringField(sheetName), makeInt32Field(imageId), makeInt32Field(xOffset), makeInt32Field(yOffset),
        makeBoolField(flipX), makeInt32Field(startTick)};
}

std::vector<PropertyDescriptor> StaticDeco::editorProperties()
{
    return decorationProperties("Image",
        Current<Objects::CustomSettingMaker>::get().spritepackSelector(&sheetName, &imageId), &xOffset, &yOffset,
        &flipX, &startTick);
}

void StaticDeco::buildVisuals()
{
    if (sheetName.empty())
        return;
    frame = getSpriteRegistry().getSheet(sheetName.c_str()).getFrame(imageId);
    if (flipX)
        frame.flipX();
    // Whole cells the picture reaches into, counted from its top-left cell.
    const int32_t width = std::max(1, int32_t(frame.width) / 32 + 1);
    // A frame 40 pixels high gives 40 / 32 + 1 = 2 cells.
    const int32_t height = std::max(1, int32_t(frame.height) / 32 + 1);
    // Both sides are stored before areaChanged runs, and an unchanged size does not trigger it.
    if (width != areaWidth || height != areaHeight) {
        areaWidth = width;
        areaHeight = height;
        areaChanged();
    }
}

bool StaticDeco::occupies(int32_t atCol, int32_t atRow)
{
    // Half-open on both axes; the 64-bit sums cannot overflow near the int32 limits.
    return int64_t(atCol) >= col && int64_t(atCol) < int64_t(col) + areaWidth && int64_t(atRow) >= row
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

void StaticDeco::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = areaWidth;
    outHeight = areaHeight;
}

void StaticDeco::drawStatic(float alpha, int32_t elapsed)
{
    (void)alpha;
    (void)elapsed;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    sprites->addComplex(
        float(col * 32 + xOffset), float(row * 32 + yOffset), 0.0f, NameHash(sheetName).value, &frame, 0xFFFFFFFF);
}
