#pragma once
// A pad layer driven by hand: tests plug pads into ports, set their state and read back the rumble
// and enable calls the device made. No platform calls.

#include "platform/PadBackend.h"

#include <array>
#include <cstddef>
#include <vector>

class FakePadBackend final : public PadBackend
{
public:
    struct Vibration
    {
        int port;
        uint16_t left;
        uint16_t right;
    };

    // Setting a state plugs a pad into the port.
    void setState(int port, const PadState& state);
    void unplug(int port);
    PadState& state(int port) { return ports[static_cast<size_t>(port)].state; }

    void enable(bool on) override
    {
        enableCalls.push_back(on);
        enabled = on;
    }
    void refresh() override { ++refreshCount; }
    bool readState(int port, PadState& out) override;
    bool setVibration(int port, uint16_t left, uint16_t right) override;

    std::vector<bool> enableCalls;
    std::vector<Vibration> vibrations;
    std::vector<int> reads; // every port asked, in order
    int refreshCount = 0;

private:
    struct Port
    {
        bool connected = false;
        PadState state;
    };
    std::array<Port, kPadPortCount> ports;
    bool enabled = false;
};
