/*
 * Puts the fake into the process's gameplay input manager and takes it out again. Construction
 * remembers the active slot, empties slots 1 and 2, installs the fake and asks for its slot to be
 * active. The destructor and withdraw share withdrawFake and differ in the slot they then
 * activate.
 */
#include "support/GameplayFakeDevice.h"

#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"

#include <memory>

namespace {

// The manager never owns the process's devices.
std::shared_ptr<GameControllerInterface> borrowed(GameControllerInterface* device)
{
    return std::shared_ptr<GameControllerInterface>(device, [](GameControllerInterface*) {});
}

void restoreGameDevices()
{
    gameplayInput().setSlot(1, borrowed(&gameplayInput().keyboard()));
    gameplayInput().setSlot(2, borrowed(gPadSource));
}

} // namespace

GameplayFakeDevice::GameplayFakeDevice(int slot)
    : previousActive(gameplayInput().activeSlot())
{
    InputManager& input = gameplayInput();
    input.setSlot(1, nullptr);
    input.setSlot(2, nullptr);
    input.setSlot(slot, borrowed(&device));
    (void)input.setActiveSlot(slot);
}

GameplayFakeDevice::~GameplayFakeDevice()
{
    withdrawFake();
    (void)gameplayInput().setActiveSlot(previousActive);
}

void GameplayFakeDevice::withdraw()
{
    withdrawFake();
    (void)gameplayInput().setActiveSlot(1);
}

void GameplayFakeDevice::withdrawFake()
{
    InputManager& input = gameplayInput();
    // The manager's pointer does not own the device, so none may outlive this object. After a
    // withdraw, the destructor's pass finds nothing left to remove.
    for (int slot = 1; slot < InputManager::kSlotCount; ++slot)
        if (input.device(slot) == &device)
            input.setSlot(slot, nullptr);
    restoreGameDevices();
}

void GameplayFakeDevice::latch(uint32_t mask, int tick)
{
    device.nextMask = mask;
    gameplayInput().update(tick);
}
