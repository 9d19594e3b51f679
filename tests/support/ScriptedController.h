#pragma once
// An input device the test plays: every update latches the mask the test set in `nextMask`, so
// known masks reach an input manager through its own update path. It records the frames and ticks
// it was given and answers saveConfig with `saveResult`.

#include "input/GameControllerInterface.h"

#include <vector>

class ScriptedController : public GameControllerInterface
{
public:
    uint32_t nextMask = 0;
    bool connected = true;
    bool saveResult = true;
    std::vector<int> frames;
    std::vector<int> updates;
    int saves = 0;

    bool isConnected() const override { return connected; }
    bool hasActivity() const override { return masks.any(); }
    int beginFrame(int frame) override
    {
        frames.push_back(frame);
        return 0;
    }
    bool saveConfig() override
    {
        ++saves;
        return saveResult;
    }
    uint32_t update(int tick) override
    {
        updates.push_back(tick);
        return masks.latch(nextMask);
    }
    bool isDown(int button) const override { return masks.isDown(button); }
    bool isUp(int button) const override { return masks.isUp(button); }
    bool wasPressed(int button) const override { return masks.wasPressed(button); }
    bool wasReleased(int button) const override { return masks.wasReleased(button); }

    ButtonMasks masks;
};
