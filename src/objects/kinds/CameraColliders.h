#pragma once
// The objects that bound and steer the stage camera. A camera blocker (kind "camera_block") sets
// the lowest row the camera may target when the stage starts or returns to a checkpoint. A camera
// collider (kind "camera_collide") is a rectangle of cells the camera's active area may not
// overlap: once per logic tick it moves the camera's target cell so that the area ends at the
// collider's edge, on the side its push mode chooses. A flagged collider
// ("camera_flagged_collide") is switched on and off by a named flag against a threshold. Owned by
// the world's object list (colliders are also in its collider list); GUI thread only.

#include "objects/AreaObject.h"

#include <cstdint>
#include <string>

namespace CameraLimits {

constexpr uint32_t kLabelColour = 0x4000FFFFu;
constexpr int32_t kMaxSize = 512;
constexpr int32_t kMaxNameLength = 32;

} // namespace CameraLimits

class CameraBlocker : public Objects::GameObject
{
public:
    using GameObject::GameObject;

    // One stored word that nothing reads (kept so stored blobs keep their length).
    SerialFieldList fields() override { return {makeInt32Field(reserved)}; }
    // The world's camera may target no row below this one.
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    int32_t reserved = 0;
};

class CameraCollider : public AreaObject, public Objects::CameraPusher
{
public:
    // How the camera target is moved out of the rectangle.
    enum PushMode : int32_t
    {
        PushOut = 0, // away from the rectangle's centre, along the axis the player is further out on
        BlockHorizontal = 1,
        BlockVertical = 2,
        PushUpOnly = 3,
        PushDownOnly = 4,
        PushLeftOnly = 5,
        PushRightOnly = 6,
    };
    static constexpr int32_t kPushModeCount = 7;

    CameraCollider(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    // Moves the holding world's camera target so that its active area no longer overlaps the
    // rectangle (while enabled and overlapping). Only the target moves; the world clamps it after
    // the last collider.
    void pushCamera() override;

    // The dialog's "Push Mode" entries, in value order.
    static std::vector<PropertyChoice> pushModeChoices();

    bool enabled = true;
    int32_t pushMode = PushOut;
    std::string name;
    bool alwaysBlock = false;

protected:
    PropertyDescriptor pushModeRow();
};

class CameraFlaggedCollider : public CameraCollider
{
public:
    CameraFlaggedCollider(int32_t col, int32_t row);

    // The name is not stored: the script command switches only plain colliders.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // With a flag name: enabled while the flag is below the threshold (`lessThan`) or at or above
    // it; without one the stored value stays.
    void update() override;
    void reset() override { update(); }
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string flagName;
    int32_t threshold = 1;
    bool lessThan = false;
};
