#pragma once
// The device that plays a recording back: the (tick, mask) records of a replay file, handed out
// one per logic tick in place of the keyboard or the pad. Made by InputManager::loadReplay and owned
// by slot 4 of the gameplay input manager until the next replay replaces it; GUI thread only.

#include "input/GameControllerInterface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ReplayController final : public GameControllerInterface
{
public:
    // Takes both vectors over (the same length; extra entries of the longer one are dropped).
    ReplayController(std::vector<uint32_t> ticks, std::vector<uint32_t> masks);

    // Records remain to be played.
    bool hasEntries() const { return cursor < ticks.size(); }
    bool isConnected() const override { return hasEntries(); }
    bool hasActivity() const override { return hasEntries(); }
    bool hasMoreInput() const override { return hasEntries(); }

    // The mask recorded for `tick`. Tick 0 is never a logic tick: the game controller updates with
    // 0 on every mode change and menu frame, so such an update consumes nothing and leaves both
    // masks alone. Records of tick 0 (the recording's mode changes) are passed at the next logic
    // tick, and only set the previous mask to what the recorded game held when it came back, so a
    // pause in the recording, however long, neither delays nor drops the input after it. A record
    // of a tick already gone gives mask 0 and is dropped; when the tick is not found at or after
    // the cursor the replay ends. After the last record the current mask keeps its value.
    uint32_t update(int tick) override;

    bool isDown(int button) const override { return masks.isDown(button); }
    bool isUp(int button) const override { return masks.isUp(button); }
    bool wasPressed(int button) const override { return masks.wasPressed(button); }
    bool wasReleased(int button) const override { return masks.wasReleased(button); }

    size_t entryCount() const { return ticks.size(); }
    size_t position() const { return cursor; }

private:
    ButtonMasks masks;
    std::vector<uint32_t> ticks;
    std::vector<uint32_t> recorded;
    size_t cursor = 0;
};
