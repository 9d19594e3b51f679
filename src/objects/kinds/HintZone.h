#pragma once
// A hint zone (kind "hint_zone"): an invisible area that slides a hint box in, with its text and
// button prompts, while the player stands in it, unless a named flag hides it. Owned by the
// world's object list; GUI thread only.

#include "objects/TriggerObject.h"
#include "world/Hinting.h"

#include <cstdint>
#include <string>

class HintZone : public TriggerObject, public Hinting
{
public:
    static constexpr int32_t kMaxSize = 512;
    static constexpr int32_t kMaxTextLength = 32;
    static constexpr int32_t kNoButton = 18;
    static constexpr uint32_t kLabelColour = 0x40D0D020u;

    HintZone(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Wanted only while inside (and the flag allows), then the box's visibility stepped.
    void update() override;
    void whileInside() override;
    void drawOverlay(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string textKey;
    uint16_t iconLeft = 0;
    uint16_t iconRight = 0;
    bool reservedFlag = false; // stored, never read
    int32_t buttonLeft = kNoButton;
    int32_t buttonRight = kNoButton;
    bool invertFlag = false;
    int32_t buttonConfig = 0;
    std::string flagName; // a set flag hides the hint (shows it, inverted)
};
