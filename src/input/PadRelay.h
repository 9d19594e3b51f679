#pragma once
// The pad as the menus see it: answers from the pad device's unmapped physical buttons, so
// confirming and backing out always use the same physical buttons whatever the player remapped.
// It neither polls nor latches; the gameplay input manager polls and updates the source. Held by
// the menu input manager; GUI thread only.

#include "input/GameControllerInterface.h"
#include "input/PadSource.h"

class PadRelay final : public GameControllerInterface
{
public:
    // A relay needs its source; none is a programming error and ends the program.
    explicit PadRelay(PadSource* source = gPadSource);

    bool isConnected() const override { return source->isConnected(); }
    bool hasActivity() const override { return source->hasActivity(); }
    // Both give the source's raw current mask and change nothing.
    uint32_t update(int) override { return source->rawMasks().current; }
    int beginFrame(int) override { return static_cast<int>(source->rawMasks().current); }
    bool isDown(int button) const override { return source->rawMasks().isDown(button); }
    bool isUp(int button) const override { return source->rawMasks().isUp(button); }
    bool wasPressed(int button) const override { return source->rawMasks().wasPressed(button); }
    bool wasReleased(int button) const override { return source->rawMasks().wasReleased(button); }

private:
    PadSource* source;
};
