#pragma once
// A fast-travel shrine (kind "portal_fast_travel"): used with the use button, the player faints
// and is carried to the hub stage "fast_travel", or, from a shrine in the hub, to the stage the
// shrine names. A shrine of the hub stays dark and unusable until the player has once travelled
// to the hub from the stage it names. While the player stands in a lit shrine a hint shows the
// button. Owned by its world's object list; GUI thread only.

#include "objects/BaseDoor.h"
#include "objects/InteractiveObject.h"
#include "render/SpriteFrame.h"
#include "world/Hinting.h"

#include <cstdint>
#include <vector>

class FastTravelDoor : public InteractiveObject, public Objects::BaseDoor
{
public:
    static constexpr const char* kHubStage = "fast_travel";
    static constexpr int32_t kStyleCount = 7;
    static constexpr int32_t kMaxTargetLength = 32;
    // The travel: ticks for the first hero and the second, the fade starting at kFadeAt.
    static constexpr int32_t kFirstHeroTicks = 25;
    static constexpr int32_t kSecondHeroTicks = 35;
    static constexpr int32_t kFadeAt = 10;
    static constexpr int kFadeFrames = 60;
    static constexpr uint32_t kFadeColour = 0xFF000000u;
    // The hint: the shrine's icon and the use button.
    static constexpr uint16_t kHintIcon = 412;
    static constexpr int kHintButton = 9;
    static constexpr int kNoButton = 18;

    FastTravelDoor(int32_t col, int32_t row);

    // The editor's "Style" entries (built once, shared).
    static const std::vector<PropertyChoice>& shrineStyleChoices();

    SerialFieldList fields() override;
    bool isValidOnLoad() override { return true; }
    void update() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Whether the player stands in the shrine as the stage starts: no hint until it steps off.
    void reset() override;
    void buildVisuals() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override { (void)alpha, (void)elapsed; }
    void drawOverlay(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;
    // Starts the travel, unless the shrine is dark.
    void interact() override;

    Hinting hint;
    uint8_t disabled = 0;
    int32_t style = 0;
    uint8_t inside = 0;
    uint8_t insideAtReset = 0;
    uint8_t started = 0;
    int32_t countdown = 6;
    SpriteFrame baseFrame;
    SpriteFrame doodadFrame;

private:
    // The stage change at the end of the travel; false when it could not be made.
    bool travelOn(World& stage);
};
