#include "input/InputManager.h"

#include "input/NullController.h"
#include "input/PadRelay.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"

InputManager::InputManager()
{
    slots[0] = std::make_shared<NullController>();
    activeDev = slots[0];
}

void InputManager::beginFrame(int frame)
{
    for (int i = 1; i < kSlotCount; ++i)
        if (slots[i])
            slots[i]->beginFrame(frame);
}

void InputManager::update(int tick)
{
    int noted = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        masks[i] = 0;
        const auto& dev = slots[i];
        if (!dev || !dev->isConnected())
            continue;
        masks[i] = dev->update(tick);
        if (noted <= 0 && dev->hasActivity())
            noted = i;
    }
    if (noted > 0 && noted != active)
        setActiveSlot(noted);
}

bool InputManager::setActiveSlot(int index)
{
    if (index < 0 || index >= kSlotCount)
        return false;
    active = index;
    int chosen = slots[index] ? index : -1;
    for (int i = 1; chosen < 0 && i <= 3; ++i)
        if (slots[i])
            chosen = i;
    if (chosen < 0)
        return false;
    active = chosen;
    activeDev = slots[chosen];
    return true;
}

void InputManager::setSlot(int index, std::shared_ptr<GameControllerInterface> dev)
{
    if (index >= 0 && index < kSlotCount)
        slots[index] = std::move(dev);
}

GameControllerInterface* InputManager::device(int index) const
{
    return index >= 0 && index < kSlotCount ? slots[index].get() : nullptr;
}

uint32_t InputManager::lastMask(int index) const { return index >= 0 && index < kSlotCount ? masks[index] : 0; }

bool InputManager::stopRecording()
{
    if (!recording)
        return false;
    recording = false;
    return true;
}

namespace {

// The keyboards and the pad are static objects that outlive both managers; their slots share them
// without owning them.
std::shared_ptr<GameControllerInterface> borrowed(GameControllerInterface* device)
{
    return std::shared_ptr<GameControllerInterface>(device, [](GameControllerInterface*) {});
}

} // namespace

InputManager& gameplayInput()
{
    static InputManager& manager = []() -> InputManager& {
        static InputManager built;
        built.setSlot(1, borrowed(gGameplayKeyboard));
        built.setSlot(2, borrowed(gPadSource));
        return built;
    }();
    return manager;
}

InputManager& menuInput()
{
    static InputManager& manager = []() -> InputManager& {
        static InputManager built;
        built.setSlot(1, borrowed(gMenuKeyboard));
        built.setSlot(2, std::make_shared<PadRelay>(gPadSource));
        return built;
    }();
    return manager;
}
