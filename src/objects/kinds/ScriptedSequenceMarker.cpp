/*
 * Keeps a named rectangle of cells in a stage and shows it as a labelled box in the editor. The
 * name and size are stored and edited here, and the same size serves the hit test, the reported
 * size and the box. The free function at the end draws that box for other script objects too, such
 * as the sequence container.
 */
#include "objects/ScriptedSequenceMarker.h"

#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"

#include <cstdint>

namespace {

const ObjectKindRegistration kScriptedSequenceMarkerRegistered(
    "script_marker", objectFactory<ScriptedSequenceMarker>());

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
    // Copied once the width row is complete, so both sides share their range and default. The
    // target must be replaced, or this row would edit the width as well.
    PropertyDescriptor high = wide;
    high.label = "Height";
    high.target = &areaHeight;
    return {label, wide, high};
}

// The far edges are exclusive: column 4 with width 3 covers columns 4 to 6. A width or height of
// zero or less covers no cell.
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
    Objects::drawAreaLabel(col, row, cellsWide, cellsHigh, argb, tag, text, false);
}
