#pragma once
// Where the rival miner joins a stage (kind "miner_rival"): at every start of play (a load, a
// checkpoint return) it puts a new rival on its cell, copying the player's input if asked (and
// mirrored), and it follows the rival from then on, so the checkpoint's copy of it starts the next
// rival where this one stood. Owned by the world's object list; GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>

class NPCRivalDropper : public Objects::GameObject
{
public:
    static constexpr uint32_t kLabelColour = 0x4080ff80;

    NPCRivalDropper(int32_t col, int32_t row);

    // slaveInput, mirrorInput.
    SerialFieldList fields() override { return {makeBoolField(slaveInput), makeBoolField(mirrorInput)}; }
    // Takes the cell of its rival.
    void update() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // A new rival at the dropper's cell, appended to the world's miners.
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    bool slaveInput = false;
    bool mirrorInput = false;
    int32_t rivalIndex = -1; // in the world's miner list; not stored
};
