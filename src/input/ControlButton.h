#pragma once
// The eighteen logical buttons every input device reports. Button n is bit n of a device's 32-bit
// mask; bits 18-31 are always 0. Game code asks only for these, never for keys or pad buttons.

#include <array>
#include <cstdint>

enum ControlButton : int32_t
{
    BTN_DPUP = 0, // move up
    BTN_DPDOWN = 1, // move down
    BTN_DPLEFT = 2, // move left
    BTN_DPRIGHT = 3, // move right
    BTN_RSUP = 4, // camera up
    BTN_RSDOWN = 5, // camera down
    BTN_RSLEFT = 6, // camera left
    BTN_RSRIGHT = 7, // camera right
    BTN_FCUP = 8, // recall
    BTN_FCDOWN = 9, // use
    BTN_FCLEFT = 10, // stomp
    BTN_FCRIGHT = 11, // map
    BTN_LTRIG1 = 12, // no action
    BTN_LTRIG2 = 13, // no action
    BTN_RTRIG1 = 14, // no action
    BTN_RTRIG2 = 15, // no action
    BTN_SELECT = 16, // inventory
    BTN_START = 17, // menu
};

constexpr int kControlButtonCount = 18;

// Bits a device mask can carry.
constexpr uint32_t kControlButtonMask = (1u << kControlButtonCount) - 1;

// The text key the options menu shows for each button, indexed by button.
extern const std::array<const char*, kControlButtonCount> controlActionLabels;

// The buttons by name, as the level editor offers them in its choice lists, with "NOTHING" as the
// nineteenth choice for none.
extern const std::array<const char*, kControlButtonCount + 1> controlButtonNames;

// The mask bit a button number tests. Every device query wraps the number this way, so button 33
// answers as button 1.
constexpr uint32_t controlButtonBit(int button) { return 1u << (static_cast<uint32_t>(button) & 31u); }
