#pragma once
// An invisible exit (kind "portal_exit"): the player standing in its area is frozen and sent to
// the stage its target names, at once, or after three held ticks when the exit is fatal (a fall
// into a pit that leads on). Owned by its world's object list; GUI thread only.

#include "objects/BaseDoor.h"
#include "objects/EditorMapFiles.h"
#include "objects/TriggerObject.h"

#include <cstdint>

class ModePortal : public TriggerObject, public Objects::BaseDoor
{
public:
    static constexpr int32_t kFatalTicks = 3;
    static constexpr int32_t kMaxSize = 512;
    static constexpr int32_t kMaxTargetLength = 32;
    static constexpr uint32_t kLabelColour = 0x40FFFF00u;

    using Widget = Objects::TargetLevelWidget<ModePortal>;

    ModePortal(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    bool createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out) override;
    // Every tick inside: the player is frozen; a fatal exit counts its ticks down first. An exit
    // whose stage change was refused lets the player go and stays shut for the rest of the stage.
    void whileInside() override;

    // Set only when the exit is made: ticks a fatal exit has already held the player keep counting.
    int32_t countdown = kFatalTicks;
    bool fatal = false;
    // The stage change was refused (warned once); not stored.
    uint8_t shut = 0;
};
