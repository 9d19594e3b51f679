#pragma once
// The look of a door: one of twelve styles, each an open and a locked picture of the "prefab"
// sheet drawn with its bottom centre on the door's cell. A plain base beside the object's class,
// shared by the stage doors and the lifts inside a stage. GUI thread only.

#include "objects/PropertyDescriptor.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <vector>

class BaseStylishDoor
{
public:
    static constexpr int32_t kStyleCount = 12;
    // The two lift styles, through which the player walks in with the lift animation.
    static constexpr int32_t kMineElevator = 1;
    static constexpr int32_t kTechElevator = 7;
    // The picture is drawn this far above the cell's bottom edge.
    static constexpr float kDrawLift = 6.0f;

    // The editor's "Style" entries, in the order the dialog lists them (built once, shared).
    static const std::vector<PropertyChoice>& doorStyleChoices();
    // The NameHash of a style's picture (open or locked) in the "prefab" sheet; a style outside
    // the table has style 0's.
    static uint32_t doorStyleFrame(int32_t style, bool locked);
    static bool isStyleInTable(int32_t style) { return style >= 0 && style < kStyleCount; }
    static bool isElevator(int32_t style) { return style == kMineElevator || style == kTechElevator; }

    // `frame` := the style's picture for the lock state, anchored at its bottom centre.
    void buildFrame();
    // The picture with its bottom centre at (x + 16, y + 26).
    void drawAt(float x, float y) const;

    int32_t style = 0;
    uint8_t locked = 0;
    SpriteFrame frame;
};
