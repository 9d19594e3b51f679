#pragma once
// Critters (kinds "critter_backest", "critter_back", "critter_front"): one looping animation of the
// "critter" set at a cell, drawn on one of the three object passes, resuming where it was after a
// checkpoint. Owned by the world's object list; GUI thread only.

#include "objects/AnimeDeco.h"

#include <cstdint>
#include <vector>

class Critter : public AnimeDeco
{
public:
    static constexpr const char* kSetName = "critter";
    static constexpr int32_t kMaxOffset = 32;

    Critter(int32_t col, int32_t row);

    SerialFieldList fields() override;
    // "Animation Name" chooses among the set's animation names, sorted by name.
    std::vector<PropertyDescriptor> editorProperties() override;
    // The pass slot each critter kind draws on: the animation at the cell's bottom centre.
    void drawCritter(float alpha, int32_t elapsed) { drawAnim(alpha, elapsed); }
};
