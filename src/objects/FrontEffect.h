#pragma once
// Named animations of the "fx" sheet played once in front of or behind a cell (falling dust,
// explosions, lava blurps): each is an effect object queued in the play world of whoever asks
// (the tile map's world, an object's, a miner's, a sequence's), which leaves the world on the
// first tick after its animation ended. GUI thread only.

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

// Plays the effect as a front effect object at the cell of `world`; false when the effect kind is
// refused.
bool spawnFrontEffect(World& world, int col, int row, const EffectSpec& effect);
// Plays the effect as a back effect object at the cell (on the objects' back pass).
bool spawnBackEffect(World& world, int col, int row, const EffectSpec& effect);
