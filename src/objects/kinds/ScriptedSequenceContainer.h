#pragma once
// Starts a compiled sequence by name when its stage starts (object kind 16, "scripted_sequence"):
// at its first reset it asks its world for the sequence and remembers, in its blob, that it did,
// so a checkpoint taken afterwards never starts the sequence again. Draws nothing in play; the
// level editor shows a tinted box with the sequence's name. Owned by its world's object list; GUI
// thread only.

#include "objects/GameObject.h"

#include <cstdint>
#include <string>

class ScriptedSequenceContainer : public Objects::GameObject
{
public:
    static constexpr int32_t kMaxNameLength = 32;
    // The name a container placed in the editor starts with.
    static constexpr const char* kDefaultSequence = "opening_01";

    ScriptedSequenceContainer(int32_t col, int32_t row);

    // The sequence's name, then whether it was started.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void update() override { }
    // The first reset in a world starts the sequence (an unknown name starts nothing) and marks
    // the container started.
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string sequenceName;
    bool started = false;
};
