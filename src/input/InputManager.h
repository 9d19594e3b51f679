#pragma once
// Five device slots and the active one: gameplayInput() feeds the player, menuInput() the menus.
// Function-local statics built on first use, with the keyboards in slot 1 and the pad (the menu
// manager through a relay) in slot 2; GUI thread only.
// Minimal form: slots, frame protocol and activity switching; replay recording and playback
// come with the replay code.

#include "input/GameControllerInterface.h"

#include <array>
#include <memory>

class InputManager
{
public:
    static constexpr int kSlotCount = 5;

    // Slot 0 holds a NullController, which is active; the other slots are empty.
    InputManager();

    // GameControllerInterface::beginFrame on the devices of slots 1-4.
    void beginFrame(int frame);
    // Updates every connected device; the lowest slot above 0 that shows activity becomes active.
    void update(int tick);
    // Makes `index` active, or the first non-empty of slots 1-3 when it is empty; false when all
    // of those are empty too (the active device then stays).
    bool setActiveSlot(int index);
    int activeSlot() const { return active; }
    GameControllerInterface* activeDevice() const { return activeDev.get(); }
    // The slot that was active before a replay took over, 0 when none.
    int slotBeforeReplay() const { return beforeReplay; }

    void setSlot(int index, std::shared_ptr<GameControllerInterface> device);
    GameControllerInterface* device(int index) const;
    // The mask each slot gave at the last update (0 for slots not updated).
    uint32_t lastMask(int index) const;

    // Ends an open replay recording; false when none was open.
    bool stopRecording();

private:
    std::shared_ptr<GameControllerInterface> activeDev;
    std::array<std::shared_ptr<GameControllerInterface>, kSlotCount> slots;
    std::array<uint32_t, kSlotCount> masks {};
    int active = 0;
    int beforeReplay = 0;
    bool recording = false;
};

InputManager& gameplayInput();
InputManager& menuInput();
