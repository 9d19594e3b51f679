#pragma once
// A background setter (kind "bg_changer"): an invisible area that switches the stage's background
// set, and its vertical offset, whenever the player enters it; the last one entered wins. Owned by
// the world's object list; GUI thread only.

#include "objects/TriggerObject.h"

#include <array>
#include <cstdint>

class BGSetter : public TriggerObject
{
public:
    static constexpr int32_t kMaxSize = 512;
    static constexpr uint32_t kLabelColour = 0x4020FF40u;

    // The background sets by index, as the dialog offers them.
    static const std::array<const char*, 10> backgroundSetNames;

    BGSetter(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The set and the offset (yOffset - row * 8) of the holding world; a set outside the table is
    // ignored with a warning.
    void onEnter() override;
    // "BG Set" and the set's name under it.
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    int32_t style = 1;
    int32_t yOffset = 0;
    int32_t reserved = 0; // stored, never read
};
