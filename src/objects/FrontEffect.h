#pragma once
// Named animations of the "fx" sheet played once in front of or behind a cell (falling dust, explosions,
// lava blurps). GUI thread only.
// Minimal form: the request is accepted and nothing is shown; the front effect object comes with
// the game objects.

#include <cstdint>
#include <string>

struct EffectSpec
{
    std::string animation;
    bool flip = false;
    int32_t offsetX = 0; // pixels
    int32_t offsetY = 0;
};

// Plays the effect as a front effect object at the cell.
inline void spawnFrontEffect(int col, int row, const EffectSpec& effect)
{
    (void)col;
    (void)row;
    (void)effect;
}

// Plays the effect as a back effect object at the cell (behind the objects' back pass).
inline void spawnBackEffect(int col, int row, const EffectSpec& effect)
{
    (void)col;
    (void)row;
    (void)effect;
}
