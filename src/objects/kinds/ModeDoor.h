#pragma once
// A door to another stage (kind "portal_door"), used with the use button: it may stay locked
// until the save holds enough gems, or exist only once the stage is finished. Going through
// freezes the player for the walk in, fades the view to black and changes the stage; standing in
// it shows the name of the stage behind it once that stage was visited. Owned by its world's
// object list; GUI thread only.

#include "objects/BaseDoor.h"
#include "objects/BaseStylishDoor.h"
#include "objects/EditorMapFiles.h"
#include "objects/InteractiveObject.h"
#include "render/TextStyle.h"

#include <cstdint>

class ModeDoor : public InteractiveObject, public Objects::BaseDoor, public BaseStylishDoor
{
public:
    // The walk through: countdown ticks, the fade starting at kFadeAt.
    static constexpr int32_t kWalkTicks = 6;
    static constexpr int32_t kFadeAt = 5;
    static constexpr uint32_t kFadeColour = 0xFF000000u;
    static constexpr int kFadeFrames = 30;
    static constexpr int32_t kMaxGems = 9999;
    static constexpr int32_t kMaxTargetLength = 32;
    // The name tag: a panel of 8-pixel tiles kept 16 pixels inside the view.
    static constexpr uint32_t kTagColour = 0xFFF5F6D6u;
    static constexpr int32_t kTagTile = 8;
    static constexpr int32_t kTagMargin = 16;
    static constexpr int32_t kTagRise = 24;

    // Opens the level its target names in the level editor with the key "G".
    using Widget = Objects::TargetLevelWidget<ModeDoor>;

    ModeDoor(int32_t col, int32_t row);

    SerialFieldList fields() override;
    // A stored style outside the table is read as style 0.
    void afterLoad() override;
    // A door that needs the relic exists only in a finished stage.
    bool isValidOnLoad() override;
    void update() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Locked by the save's gem total, the target's name tag, the picture.
    void reset() override;
    void buildVisuals() override { buildFrame(); }
    void drawBackest(float alpha, int32_t elapsed) override;
    // The name tag while the player stands in an open door.
    void drawFront(float alpha, int32_t elapsed) override;
    bool createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out) override;
    // The player starts the walk through, unless the door is locked.
    void interact() override;

    // The name tag's panel: its left edge and width in pixels for text bounds [left, right] at
    // the door, kept inside the view [viewLeft, viewRight] (the right edge wins when it is too
    // wide for both).
    struct TagBox
    {
        float left = 0; // before the shift
        int32_t tiles = 0;
        int32_t shift = 0;
    };
    static TagBox nameTagBox(float textLeft, float textRight, int32_t viewLeft, int32_t viewRight);

    int32_t requiredGems = 0;
    bool requiresRelic = false;
    uint8_t playerInArea = 0;
    uint8_t entering = 0;
    int32_t countdown = kWalkTicks;
    uint8_t showName = 0;
    uint32_t nameKey = 0;
};
