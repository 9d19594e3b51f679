#pragma once
// The device that does nothing: slot 0 of both input managers and their first active device. It is
// connected, never shows activity and always reports an empty mask. Owned by its input manager.

#include "input/GameControllerInterface.h"

class NullController final : public GameControllerInterface
{
public:
    bool hasActivity() const override { return false; }
    uint32_t update(int) override { return 0; }
    bool isDown(int) const override { return false; }
    bool isUp(int) const override { return false; }
    bool wasPressed(int) const override { return false; }
    bool wasReleased(int) const override { return false; }
};
