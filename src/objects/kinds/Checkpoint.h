#pragma once
// A checkpoint post (kind "checkpoint") on one cell: the player stepping onto it saves the world's
// checkpoint, hears a zap and is held for a short shock (then charred until a direction is
// pressed); the post glows while it holds the world's latest checkpoint. A named flag may close
// it, and time-attack stages remove it. Owned by its world's object list; GUI thread only.

#include "objects/TriggerObject.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <string>

class Checkpoint : public TriggerObject
{
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kShock = 1;
    static constexpr int32_t kCharred = 2;
    static constexpr int32_t kShortShockTicks = 3;
    static constexpr int32_t kLongShockTicks = 16;
    static constexpr int32_t kGlowPhases = 20;
    static constexpr int32_t kMaxFlagLength = 32;
    static constexpr const char* kLongShockFlag = "%chkpoint_longshock";

    Checkpoint(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Gone at once in a time-attack stage.
    void reset() override;
    // The flag gate, the glow and its end once another checkpoint was saved, then by state.
    void update() override;
    // The player on the post: the world's checkpoint saved (with this post stored idle).
    void whileInside() override;
    // The post, and its glow while it holds the latest checkpoint (fading in or out over the tick
    // it changes in).
    void drawBack(float alpha, int32_t elapsed) override;
    // The sparks of the shock and the smoke of the charred player.
    void drawFront(float alpha, int32_t elapsed) override;

    int32_t state = kIdle;
    int32_t counter = 0;
    bool activated = false;
    // `activated` at the start of the current update; clear for a post never updated.
    bool wasActivated = false;
    bool longShock = false;
    int32_t checkpointNumber = 0;
    int32_t style = 0;
    int32_t phase = 0;
    bool invertFlag = false;
    std::string flagName;

private:
    // Open unless the flag closes it.
    bool isOpen();
    void holdPlayer(uint32_t animation);
};
