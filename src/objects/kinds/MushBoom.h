#pragma once
// A bounce mushroom (kinds "mushboom_up", "mushboom_down", "mushboom_left", "mushboom_right")
// growing out of a floor, ceiling or wall, usually sprouted by a mushboom tile. The player standing
// on it is thrown up to four cells away from its support on the second tick and the mushroom
// bursts; when it breaks with the player elsewhere it shoves the tile in (or falling into) its cell
// the same way. Owned by its world's object list; GUI thread only.

#include "objects/DecoObject.h"

#include <cstdint>

class MushBoom : public DecoObject
{
public:
    // The cells a throw may cover.
    static constexpr int32_t kReach = 4;
    // The sprays of a burst: the main one along the throw, then the two across it.
    static constexpr int kMainSprayFrames = 14;
    static constexpr int kMainSprayPerFrame = 5;
    static constexpr int kSideSprayFrames = 3;
    static constexpr int kSideSprayPerFrame = 30;

    // `attachSide` (the DecoObject codes, 1 support left .. 4 support below) is also the launch
    // direction in tile directions: 1 right, 2 left, 3 down, 4 up.
    MushBoom(int32_t col, int32_t row, int32_t attachSide);

    // Nothing to set in the editor: the kind fixes the facing and the picture.
    std::vector<PropertyDescriptor> editorProperties() override { return {}; }
    // First touch: the player's next tick is taken over; any later touch bursts the mushroom.
    void onTouch() override;
    // The launch, then the crumbs; the mushroom is used up either way.
    void breakApart() override;

    // The direction a throw takes: the attach side, or down for a side outside 1..4.
    int32_t launchDirection() const;

    int32_t touchCount = 0; // ticks the player stood on it; not stored

private:
    void spray(World& stage) const;
    void throwPlayer(World& stage, int32_t direction);
    void pushTile(World& stage, int32_t direction);
};
