#pragma once
// Point lights without a definition: "light_point" shines one light (all around, or a cone between
// two angles) from its cell, switchable by a named flag; "light_under" does the same only while
// nothing occupies its cell. The tile watcher (LightTileWatcher.h) builds on them. Owned by their
// world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "objects/GameObjectEditorWidget.h"
#include "render/RenderLight.h"

#include <array>
#include <cstdint>
#include <string>

class LightPoint : public Objects::GameObject
{
public:
    static constexpr int32_t kDefaultColour = 255;
    static constexpr int32_t kDefaultRadius = 300;
    static constexpr int32_t kDefaultHeight = 30;
    static constexpr int16_t kDefaultEndAngle = 360;
    // A new light placed in the editor starts with this end angle.
    static constexpr int32_t kDialogEndAngle = 180;
    static constexpr int32_t kMaxOffset = 16;
    static constexpr int32_t kMaxTextLength = 64;
    // The editor's dot: cell 1 of the "objects" sheet shrunk to this size.
    static constexpr float kDotSize = 4.0f;
    static constexpr uint32_t kDotColour = 0x80D0D020u;

    LightPoint(int32_t col, int32_t row);

    // On, red, green, blue, radius, height, shape, start and end angle, name, flag name, flag
    // sense, offsets.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The flag switch.
    void update() override;
    void reset() override { light.height = float(heightSetting); }
    void buildVisuals() override { light.height = float(heightSetting); }
    // The dot on the light's centre.
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    // The light record, unchanged, at the cell's centre plus the offset, while on.
    void drawLight(float alpha, int32_t elapsed) override;
    // The editor's handles for this light (LightPoint::Widget); false for a light no shared pointer
    // holds.
    bool createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out) override;
    class Widget;

    // With a flag name, on exactly while (flag == 1) differs from the inverted sense; the flag is
    // read in the world that holds the light.
    void updateSwitch();
    // The light's centre in world pixels.
    float centreX() const { return float(col) * 32.0f + float(offsetX) + 16.0f; }
    float centreY() const { return float(row) * 32.0f + float(offsetY) + 16.0f; }

    bool on = true;
    // Colour, radius, shape and angles; the position is rewritten at every light pass and the
    // height copied from heightSetting.
    RenderLight light;
    bool checkFlagFalse = false;
    std::string flagName;
    std::string name;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t heightSetting = kDefaultHeight;
};

// What the light's widget reads of one frame: the pointer in world pixels, the left button, Ctrl,
// the shape key and each colour channel's up and down keys (red, green, blue).
struct LightWidgetInput
{
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool leftPressed = false;
    bool leftHeld = false;
    bool ctrl = false;
    bool toggleShape = false;
    std::array<bool, 3> colourUp {};
    std::array<bool, 3> colourDown {};
};

// The handles the level editor shows on a focused point light: a ring for the reach (radius), a
// ring for the height, the centre (a grab drags the light to another cell, Ctrl+grab moves its
// offset inside the cell) and, for a cone, a handle at each of its two angles. G switches the shape
// between all around and a cone; the number pad's 7/4, 8/5 and 9/6 raise and lower red, green and
// blue, slowly at first and then ever faster. Starting a handle drag records an editor undo step.
// Kept by the editor while the light is focused; the light lives as long as the widget holds it.
class LightPoint::Widget final : public Objects::GameObjectEditorWidget<LightPoint>
{
public:
    enum Mode : int32_t
    {
        kNone = 0,
        kGrab = 1,
        kRadius = 2,
        kHeight = 3,
        kOffset = 4,
        kStartAngle = 5,
        kEndAngle = 6,
    };
    // A press closer than this to the centre takes the light (or, with Ctrl, its offset).
    static constexpr float kCentreReach = 4.0f;
    // A press closer than this to a ring takes the ring.
    static constexpr float kRingReach = 2.0f;
    // A press closer than this (squared) to an angle handle takes it; the handles sit this far
    // outside the reach ring.
    static constexpr int32_t kAngleReachSquared = 16;
    static constexpr int32_t kAngleHandleGap = 4;
    static constexpr int32_t kMinRadius = 6;
    static constexpr int32_t kMinHeight = 5;
    // A colour key held for n frames moves its channel by (n / kColourRamp) squared each frame.
    static constexpr int32_t kColourRamp = 20;
    static constexpr float kHandleSize = 6.0f;
    static constexpr uint32_t kCentreColour = 0xFFF0F0F0u;
    static constexpr uint32_t kRadiusColour = 0xFFFFFFFFu;
    static constexpr uint32_t kHeightColour = 0x80FFFF00u;
    static constexpr uint32_t kOffsetCellColour = 0x800000FFu;
    static constexpr uint32_t kStartColour = 0xFFFF0000u;
    static constexpr uint32_t kEndColour = 0xFF0000FFu;

    // This frame's input from the game window; always false (the editor goes on with its frame).
    bool handleInput() override;
    void draw(float alpha) override;
    // The widget draws its own marks: the editor draws no focus box around the light.
    bool claimsMouse() override { return true; }
    // A press on the centre: grab set (the editor drags the light to another cell), or with Ctrl
    // the offset drag, which the widget keeps for itself (true): the light stays in its cell.
    // Any other press goes on to the editor (false).
    bool hitTest(bool* grab) override;

    // The same for a given frame's input.
    void apply(const LightWidgetInput& input);
    bool hitTest(const LightWidgetInput& input, bool* grab);
    // The game window's input of this frame: the pointer through the camera, the left button and
    // the keys.
    static LightWidgetInput readInput();

    int32_t mode = kNone;
    // Frames each colour channel's keys have been held (up counts up, down counts down).
    std::array<int32_t, 3> colourRepeat {};

private:
    void startHandleDrag(const LightWidgetInput& input, float distance);
    void dragAngle(const LightWidgetInput& input, bool start);
};

class LightPointUnder : public LightPoint
{
public:
    static constexpr uint32_t kCupColour = 0x80FF0000u;

    LightPointUnder(int32_t col, int32_t row);

    // The uncovered test; the flag is read only while uncovered.
    void update() override;
    // The uncovered test only.
    void reset() override;
    // The dot and a red cup under it.
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    // Only while uncovered.
    void drawLight(float alpha, int32_t elapsed) override;

    bool uncovered = true;

private:
    void testCovered();
};
