#pragma once
// The hint box of an owner (a hint zone, a non-player character, a lore terminal, a relic, a shrine,
// the give-relic command): embedded in its owner, it slides the box up from the bottom of the play
// view while the owner wants it shown and the player is free to act, and away otherwise. The owner
// sets `wanted` every logic tick before updateHint and calls drawHint from its overlay pass every
// frame, each time with its own play world (whose player's freedom the hint waits for). GUI
// thread only.

#include <cstdint>
#include <string>

class World;

class Hinting
{
public:
    static constexpr float kShownSlide = -20.0f;
    static constexpr float kFrameMicros = 16666.0f;
    // The box's top at slide 0 (hidden); shown it sits 20 px higher.
    static constexpr float kHiddenTop = 306.0f;
    static constexpr float kCentreX = 320.0f;

    // Once per logic tick: visibility steps toward 1 while wanted and allowed, toward -1 otherwise.
    void updateHint(const World* stage);
    // Every frame: moves the slide by the frame's time and, while it is below 0, draws the hint box.
    static void drawHint(const World* stage, int elapsedUs, Hinting& hint, uint16_t leftIcon, uint16_t rightIcon,
        int leftButton, int rightButton, const std::string& textKey, int variant);
    // The slide only, as drawHint moves it.
    void advanceSlide(const World* stage, int elapsedUs);
    // Whether the hint may show now: wanted, and the stage's player free to act unless ignoreBusy.
    bool allowed(const World* stage) const;

    uint8_t wanted = 0;
    float slide = 0.0f; // 0 hidden .. -20 shown
    int32_t visibility = 0; // -1, 0 or 1
    uint8_t ignoreBusy = 0;
};

// Whether the stage's player is driven by a script (a scripted control record pending or used on
// the last tick, or a script lock). No stage: not busy.
bool isPlayerBusy(const World* stage);
