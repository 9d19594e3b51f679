#pragma once
// A named place and area of a stage (object kind 22, "script_marker"): scripts and compiled
// sequences find it by its name (ScriptHelp::findMarker) and take its cell as a location and its
// area as a rectangle. It never acts and draws nothing in play; the level editor shows it as a
// tinted box with its name. Owned by its world's object list; GUI thread only. Lives beside the
// kinds rather than among them because the script helpers hand it out by its own type.

#include "objects/GameObject.h"

#include <cstdint>
#include <string>

class ScriptedSequenceMarker : public Objects::GameObject
{
public:
    // The editor's limits.
    static constexpr int32_t kMaxNameLength = 32;
    static constexpr int32_t kMinSide = 1;
    static constexpr int32_t kMaxSide = 512;
    static constexpr const char* kDefaultName = "marker_";

    // An unnamed 1 x 1 marker at the cell, until its blob or its properties are applied.
    ScriptedSequenceMarker(int32_t col, int32_t row);

    // Name, width, height.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The area: `areaWidth` x `areaHeight` cells with the marker's cell at the top left.
    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string name;
    int32_t areaWidth = 1;
    int32_t areaHeight = 1;
};

// The editor's label of the script objects (sequence containers, markers, cutscene objects): the
// area label of objects/AreaLabel.h (cell 1 of the "objects" sheet stretched over `cellsWide` x
// `cellsHigh` cells in `argb` at the object's cell, the tag 4 pixels in and 8 down, the object's
// text 28 down), not outlined.
void drawScriptObjectLabel(int32_t col, int32_t row, int32_t cellsWide, int32_t cellsHigh, uint32_t argb,
    const char* tag, const std::string& text);
// The tint of those labels.
constexpr uint32_t kScriptLabelColour = 0x4000FFFFu;
// The tint of the cutscene containers' and triggers' labels.
constexpr uint32_t kCutsceneLabelColour = 0x40206FFFu;
