#pragma once
// Game pads through SDL's game-controller API. Every pad SDL recognises as a game controller takes
// the lowest free of the four ports when it appears and keeps it while it stays attached, and its
// state is translated into the PadState layout. Starts only SDL's game-controller subsystem (never
// video) and only when enabled; owned by the pad device; GUI thread only.

#include "platform/PadBackend.h"

#include <array>
#include <cstdint>
#include <vector>

struct _SDL_GameController;

class SdlPadBackend final : public PadBackend
{
public:
    SdlPadBackend() = default;
    ~SdlPadBackend() override;
    SdlPadBackend(const SdlPadBackend&) = delete;
    SdlPadBackend& operator=(const SdlPadBackend&) = delete;

    void enable(bool on) override;
    void refresh() override;
    bool readState(int port, PadState& out) override;
    bool setVibration(int port, uint16_t left, uint16_t right) override;

    // SDL's rumble always runs for a set time; a requested speed is re-armed before it lapses so it
    // lasts until changed, as the pads' own interface has it.
    static constexpr uint32_t kRumbleMillis = 60'000;
    static constexpr uint64_t kRumbleRearmMillis = 30'000;

private:
    struct Port
    {
        _SDL_GameController* controller = nullptr;
        int32_t instanceId = -1;
        uint16_t rumbleLeft = 0;
        uint16_t rumbleRight = 0;
        uint64_t rumbleArmedAt = 0;
    };

    bool startSdl();
    void closePort(Port& port);
    void armRumble(Port& port);

    std::array<Port, kPadPortCount> ports;
    std::vector<int32_t> refusedIds; // pads that failed to open, not retried every frame
    bool started = false;
    bool enabled = false;
};
