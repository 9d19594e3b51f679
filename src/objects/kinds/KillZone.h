#pragma once
// Kill zones (kind "kill_zone"): invisible areas that send the player back to the last checkpoint
// for as long as the player stands in them; and grinders (kind "grinder"): kill zones one row high
// drawn as a row of animated grinding machinery. Owned by the world's object list; GUI thread only.

#include "objects/TriggerObject.h"
#include "render/AnimatedSprite.h"

#include <cstdint>

class KillZone : public TriggerObject
{
public:
    static constexpr int32_t kMaxSize = 512;
    static constexpr uint32_t kLabelColour = 0x40FFFF00u;

    KillZone(int32_t col, int32_t row);

    std::vector<PropertyDescriptor> editorProperties() override;
    // A restore of the world's checkpoint asked for on every tick inside (a blink fade alone when
    // there is no checkpoint to go back to).
    void whileInside() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;
};

class Grinder : public KillZone
{
public:
    // The dialog's range of columns; a stored width outside it is refused at load.
    static constexpr int32_t kMinColumns = 2;
    static constexpr int32_t kMaxColumns = 20;
    // The machinery's colour in front of the backdrop.
    static constexpr uint32_t kBackMachineColour = 0xFF8080A0u;

    Grinder(int32_t col, int32_t row);

    // The width (columns) and the animation's tick count; the height stays 1.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    bool isValidOnLoad() override;
    // The kill rule, then the animation's ticks kept (so a checkpoint carries the phase).
    void update() override;
    // Both machines start their animations, at the kept phase when there is one.
    void buildVisuals() override;
    // The backdrop: left end, middles, right end, 4 pixels above the row.
    void drawBack(float alpha, int32_t elapsed) override;
    // One pair of machines per column, all in the same phase.
    void drawFront(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float, int32_t) override { }

    int32_t animTicks = 0;
    AnimatedSprite frontSprite {"setpiece"};
    AnimatedSprite backSprite {"setpiece"};
    // The front animation advanced by logic ticks: the ticks kept for a checkpoint come from it.
    AnimatedSprite clock {"setpiece"};
};
