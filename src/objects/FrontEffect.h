#pragma once
// Named animations of the "fx" sheet played once in front of or behind a cell (falling dust,
// explosions, lava blurps): each is an effect object queued in the shown world, which leaves the
// world on the first tick after its animation ended. GUI thread only.

#include <cstdint>
#include <string>

class World;

struct EffectSpec
{
    std::string animation;
    bool flip = false;
    int32_t offsetX = 0; // pixels
    int32_t offsetY = 0;
};

// Plays the effect as a front effect object at the cell; false when no world is shown.
bool spawnFrontEffect(int col, int row, const EffectSpec& effect);

// Plays the effect as a back effect object at the cell (on the objects' back pass).
bool spawnBackEffect(int col, int row, const EffectSpec& effect);
// The same in the given world; false when the effect kind is refused.
bool spawnBackEffect(World& world, int col, int row, const EffectSpec& effect);
