#include "objects/ScriptedSequenceMarker.h"

#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"

#include <cstdint>

namespace {

const ObjectKindRegistration kRegistered("script_marker", objectFactory<ScriptedSequenceMarker>());

constexpr float kCellPixels = 32.0f;
// The "objects" sheet: 32-pixel cells on a 1024 x 1024 page; cell 1 is the plain box.
constexpr SpriteGrid kObjectsGrid(1024.0f, 1024.0f, 32.0f);
constexpr int kBoxCell = 1;
constexpr float kTextInset = 4.0f;
constexpr float kTagDown = 8.0f;
constexpr float kTextDown = 28.0f;

} // namespace

ScriptedSequenceMarker::ScriptedSequenceMarker(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList ScriptedSequenceMarker::fields()
{
    return {makeStringField(name), makeInt32Field(areaWidth), makeInt32Field(areaHeight)};
}

std::vector<PropertyDescriptor> ScriptedSequenceMarker::editorProperties()
{
    PropertyDescriptor label;
    label.kind = PropString;
    label.label = "Name";
    label.max = kMaxNameLength;
    label.target = &name;
    label.defaultText = kDefaultName;
    PropertyDescriptor wide;
    wide.kind = PropInt32;
    wide.label = "Width";
    wide.min = kMinSide;
    wide.max = kMaxSide;
    wide.target = &areaWidth;
    wide.defaultValue = 1;
    PropertyDescriptor high = wide;
    high.label = "Height";
    high.target = &areaHeight;
    return {label, wide, high};
}

bool ScriptedSequenceMarker::occupies(int32_t atCol, int32_t atRow)
{
    // In 64 bits: a blob may hold any width, and the far edge must not wrap.
    return atCol >= col && atRow >= row && int64_t(atCol) < int64_t(col) + areaWidth
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

void ScriptedSequenceMarker::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = areaWidth;
    outHeight = areaHeight;
}

void ScriptedSequenceMarker::drawEditorLabel(float, int32_t)
{
    drawScriptObjectLabel(col, row, areaWidth, areaHeight, kScriptLabelColour, "Marker", name);
}

void drawScriptObjectLabel(int32_t col, int32_t row, int32_t cellsWide, int32_t cellsHigh, uint32_t argb,
    const char* tag, const std::string& text)
{
    const float x = float(col) * kCellPixels;
    const float y = float(row) * kCellPixels;
    if (SpriteRender* sprites = currentSpriteRender()) {
        SpriteFrame box = kObjectsGrid.cellFrame(kBoxCell);
        box.width = float(cellsWide) * kCellPixels;
        box.height = float(cellsHigh) * kCellPixels;
        sprites->addComplex(x, y, 0.0f, NameHash("objects").value, &box, argb);
    }
    if (!gFontRenderer)
        return;
    TextBounds bounds;
    gFontRenderer->drawString(&bounds, x + kTextInset, y + kTagDown, tag, &gTextStyleLeft);
    gFontRenderer->drawString(&bounds, x + kTextInset, y + kTextDown, text, &gTextStyleLeft);
}
