#pragma once
// A butterfly (kind "butterfly"): rests on a tile and flies off away from the player who steps onto
// its cell, rising and drifting until it settles at the top of the map or leaves it at a side or
// the bottom. Owned by the world's object list; GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>

class Butterfly : public Objects::GameObject
{
public:
    static constexpr int32_t kRise = 4; // pixels per tick while flying
    static constexpr int32_t kMinSpeed = 32; // pixels per tick, plus rand() % kSpeedSpread
    static constexpr int32_t kSpeedSpread = 8;

    Butterfly(int32_t col, int32_t row);

    SerialFieldList fields() override;
    void update() override;
    void drawFront(float alpha, int32_t elapsed) override;

    int32_t flightSpeed = 0; // not stored
    int32_t xOffset = 0;
    int32_t yOffset = 8;
    int32_t prevXOffset = 0;
    int32_t prevYOffset = 8;
    int32_t ticks = 0; // not stored
    bool resting = true;
};
