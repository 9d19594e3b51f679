#pragma once
// Point lights without a definition: "light_point" shines one light (all around, or a cone between
// two angles) from its cell, switchable by a named flag; "light_under" does the same only while
// nothing occupies its cell. The tile watcher (LightTileWatcher.h) builds on them. Owned by their
// world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "render/RenderLight.h"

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
