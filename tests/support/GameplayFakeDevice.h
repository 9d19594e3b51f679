#pragma once
// A ScriptedController in a slot of the process's gameplay input manager, so that a test's button
// masks reach game code through the manager's own update, exactly as a keyboard, pad or replay
// would. The other game slot (1 or 2) is emptied so that the fake is the only device that can turn
// active; the destructor puts the game's keyboard and pad back and restores the active slot.
//
//     GameplayFakeDevice pad(2);            // the pad's slot: pad direction rules
//     pad.latch(controlButtonBit(BTN_DPRIGHT), tick);

#include "support/ScriptedController.h"

#include <cstdint>

class GameplayFakeDevice
{
public:
    // 1 is the keyboard's slot, 2 the pad's; any slot 1-4 may be used.
    explicit GameplayFakeDevice(int slot = 1);
    ~GameplayFakeDevice();
    GameplayFakeDevice(const GameplayFakeDevice&) = delete;
    GameplayFakeDevice& operator=(const GameplayFakeDevice&) = delete;

    // The manager's update for logic tick `tick` with `mask` as the device's new state.
    void latch(uint32_t mask, int tick);
    // Takes the fake out of the manager and puts the game's keyboard and pad back in their slots,
    // the keyboard active, for a harness that types keys instead.
    void withdraw();

    ScriptedController device;

private:
    void withdrawFake();

    int previousActive = 0;
};
