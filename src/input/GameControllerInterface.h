#pragma once
// One input device as game code sees it: a 32-bit mask of ControlButton bits, latched once per
// update, with the previous mask kept so that presses and releases are edges between two updates.
// Devices are made once and shared by the input managers; everything runs on the GUI thread.

#include "input/ControlButton.h"

#include <cstdint>

// The current and previous mask of a device and the four queries on them. Queries may be asked any
// number of times between updates and always answer from these two masks.
struct ButtonMasks
{
    uint32_t current = 0;
    uint32_t previous = 0;

    // previous := current, current := next; gives next back.
    uint32_t latch(uint32_t next)
    {
        previous = current;
        current = next;
        return next;
    }
    bool any() const { return (current | previous) != 0; }
    bool isDown(int button) const { return (current & controlButtonBit(button)) != 0; }
    bool isUp(int button) const { return (current & controlButtonBit(button)) == 0; }
    bool wasPressed(int button) const
    {
        const uint32_t bit = controlButtonBit(button);
        return (current & bit) != 0 && (previous & bit) == 0;
    }
    bool wasReleased(int button) const
    {
        const uint32_t bit = controlButtonBit(button);
        return (current & bit) == 0 && (previous & bit) != 0;
    }
};

class GameControllerInterface
{
public:
    virtual ~GameControllerInterface() = default;

    virtual bool isConnected() const { return true; }
    // Some button is set in the current or the previous mask; the input manager makes the first
    // device that reports activity the active one.
    virtual bool hasActivity() const = 0;
    virtual void setVibration(int left, int right)
    {
        (void)left;
        (void)right;
    }
    // Latches the device for one update (previous := current, current := the new state) and
    // returns the new mask.
    virtual uint32_t update(int tick) = 0;
    // Per-frame poll of the hardware, before update.
    virtual int beginFrame(int frame)
    {
        (void)frame;
        return 0;
    }
    // Button numbers wrap at 32 (button 33 answers as button 1).
    virtual bool isDown(int button) const = 0;
    virtual bool isUp(int button) const = 0;
    virtual bool wasPressed(int button) const = 0;
    virtual bool wasReleased(int button) const = 0;
    // False only for a replay whose records are used up.
    virtual bool hasMoreInput() const { return true; }
    // Writes the device's binding file, when it has one. False when a write was due and failed
    // (the failure is logged).
    virtual bool saveConfig() { return true; }
};
