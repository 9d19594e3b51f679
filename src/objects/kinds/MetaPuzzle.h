#pragma once
// A meta puzzle (kind "trigger_meta"): three columns of one row that the player must stomp in the
// order its sequence of letters gives ("l", "c", "r"). Each step right sets the stage-local flags
// "%meta_1" onwards; a wrong stomp clears them and starts again; the whole sequence sets the story
// flag "$meta_" and the stage's name (with a fanfare the first time). Owned by the world's object
// list; GUI thread only.

#include "objects/TriggerObject.h"

#include <cstdint>
#include <string>

class MetaPuzzle : public TriggerObject
{
public:
    static constexpr int32_t kMaxSequenceLength = 64;
    static constexpr int32_t kProgressFlags = 9; // "%meta_0" to "%meta_8"
    static constexpr uint32_t kLabelColour = 0x40FFFF00u;

    MetaPuzzle(int32_t col, int32_t row);

    // The sequence and the silent switch; the size is always three columns of one row.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void reset() override { }
    // One step of the sequence for a stomp landing inside this tick.
    void whileInside() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string sequence;
    uint32_t progress = 0; // not stored: a new object starts again
    bool silent = false;
};
