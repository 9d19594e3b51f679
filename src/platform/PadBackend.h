#pragma once
// The game pads as the input layer sees them: four ports, each answering with one state record in
// the classic console-pad layout (a 16-bit buttons word, two 8-bit triggers, two signed 16-bit
// sticks with Y pointing up), plus rumble. SdlPadBackend serves it from SDL's game-controller API;
// FakePadBackend is the twin tests drive by hand. Owned by the pad device; GUI thread only.

#include <cstdint>

constexpr int kPadPortCount = 4;

// Bits of PadState::buttons.
constexpr uint16_t kPadDpadUp = 0x0001;
constexpr uint16_t kPadDpadDown = 0x0002;
constexpr uint16_t kPadDpadLeft = 0x0004;
constexpr uint16_t kPadDpadRight = 0x0008;
constexpr uint16_t kPadStart = 0x0010;
constexpr uint16_t kPadBack = 0x0020;
constexpr uint16_t kPadLeftThumb = 0x0040;
constexpr uint16_t kPadRightThumb = 0x0080;
constexpr uint16_t kPadLeftShoulder = 0x0100;
constexpr uint16_t kPadRightShoulder = 0x0200;
constexpr uint16_t kPadA = 0x1000;
constexpr uint16_t kPadB = 0x2000;
constexpr uint16_t kPadX = 0x4000;
constexpr uint16_t kPadY = 0x8000;

struct PadState
{
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0; // 0-255
    uint8_t rightTrigger = 0; // 0-255
    int16_t leftStickX = 0; // -32768..32767, right positive
    int16_t leftStickY = 0; // up positive
    int16_t rightStickX = 0;
    int16_t rightStickY = 0;
};

class PadBackend
{
public:
    virtual ~PadBackend() = default;
    // Turns pad reading on (starting the platform layer when needed) or off (reads give a neutral
    // state and rumble stops).
    virtual void enable(bool on) = 0;
    // Brings the state of every port up to date; called once per poll before the reads.
    virtual void refresh() = 0;
    // The state of a port; false when no pad answers there (the record is then left neutral).
    [[nodiscard]] virtual bool readState(int port, PadState& out) = 0;
    // Motor speeds 0-65535 (left = low-frequency, right = high-frequency); false when no pad
    // answers on the port or it cannot rumble.
    virtual bool setVibration(int port, uint16_t left, uint16_t right) = 0;
};
