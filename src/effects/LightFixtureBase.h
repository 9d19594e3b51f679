#pragma once
// What every light fixture shares (the lamps, torches, mushrooms and signs of the light kinds):
// its style, a switch that a named flag may drive, an offset, and a flicker that varies the
// brightness of its lights and steps its flame frames. The look comes from the fixture's own
// prepared copy of its style's light definition, which the fixture animates. A plain base without
// virtual operations, called from the owning object's slots; GUI thread only.

#include "core/Serializable.h"
#include "effects/LightDefs.h"
#include "objects/PropertyDescriptor.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

class World;

class LightFixtureBase
{
public:
    // The styles of fixtures saved before styles had names, by their index.
    static constexpr const char* kLegacyStyles[]
        = {"Mine Bulb, Small Hung", "Mine Bulb, Large Hung", "Mine Flood, Pole", "Mine Flood, Hung", "Tech Bar, Roof",
            "Exit Sign", "Mushroom, Large", "Mushroom, Medium", "Mushroom, Small", "Tech Bar, Over", "Tech Bar, Right",
            "Tech Bar, Left", "Mine Bulb, Hooded Hung", "Flashlight, Right", "Flashlight, Left"};
    static constexpr int32_t kLegacyStyleCount = int32_t(std::size(kLegacyStyles));
    // One frame; a flicker period lasts 6 to 10 of them.
    static constexpr uint32_t kFrameMicros = 16666;
    static constexpr int32_t kMinPeriodFrames = 6;
    static constexpr int32_t kPeriodFrameChoices = 5;
    static constexpr int32_t kMaxOffset = 32;
    static constexpr int32_t kMaxTextLength = 64;
    // An animated sprite is placed this far below the anchor (off: 16, without the offset).
    static constexpr float kAnimatedDrop = 14.0f;
    static constexpr float kAnimatedDropOff = 16.0f;

    // The eight persistent members, appended to the owner's list: legacy style, style hash, "Start
    // Off", name, flag name, flag sense, offsets.
    void appendFields(SerialFieldList& fields);
    // The seven rows: "Style" (one choice per loaded definition, by name), "Name", "Enabled by
    // Flag\n", "Check flag==false", "Start Off", "X offset", "Y offset".
    void appendEditorProperties(std::vector<PropertyDescriptor>& rows);

    // With a flag name: off exactly while (flag == 1) equals the inverted sense; the flag is read
    // in `stage` (a "%" flag is that world's). Without one the saved switch stays.
    void updateSwitch(World* stage);
    // Resolves the legacy style, copies the prepared definition, draws the flicker period and
    // moves every sprite, light and glow by the offset (flame sprites start at a random frame).
    void applyStyle();
    // Advances the flicker by `elapsed` microseconds and submits the active variant's sprites and
    // glows around the anchor (x, y).
    void draw(float x, float y, float alpha, int32_t elapsed);
    // Hands the active variant's lights to the renderer around the anchor (x, y).
    void submitLights(float x, float y);
    // The mounted side of the stored style's definition (0 while the style is unresolved).
    int32_t mountedSide() const;

    // The light's colour factor between the last two flicker intensities: 1 without flicker.
    float flickerFactor() const;
    const LightVariant& activeVariant() const { return switchedOff ? def.off : def.on; }

    uint32_t styleHash = 0;
    int32_t legacyStyle = 0;
    float intensity = 1.0f;
    float previousIntensity = 1.0f;
    bool switchedOff = false;
    bool checkFlagFalse = false;
    bool newPeriod = false;
    std::string name;
    std::string flagName;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    uint32_t periodElapsed = 0;
    uint32_t period = kFrameMicros * kMinPeriodFrames;
    LightDef def;

private:
    void advanceFlicker(int32_t elapsed);
    void drawOnSprites(float x, float y, float alpha, int32_t elapsed);
    void drawOffSprites(float x, float y, float alpha, int32_t elapsed);
    void drawGlows(const LightVariant& variant, float x, float y, bool attached);
};
