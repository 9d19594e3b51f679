#pragma once
// Runs a cutscene script when the player walks into its area (object kind 58,
// "trigger_cutscene"): on the first tick the player stands inside it hands a fresh interpreter for
// its script to its world and leaves the stage; with "Trigger every entry" it stays and starts one
// on every tick the player stands inside. Draws nothing in play; the editor shows a tinted box over
// the area with the file name. Owned by its world's object list; GUI thread only.

#include "objects/TriggerObject.h"

#include <cstdint>
#include <string>

class CutsceneTrigger : public TriggerObject
{
public:
    static constexpr int32_t kMaxNameLength = 32;
    static constexpr int32_t kMaxSide = 32;

    CutsceneTrigger(int32_t col, int32_t row);

    // The file name, the width, the height, whether the player was inside, every-entry.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void whileInside() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string filename;
    bool triggerEveryEntry = false;
};
