#pragma once
// A HUD number whose digits roll toward their targets: x, y 24, up to 8 digits, drawn from the
// "objects" texture. Plain record owned by the world's HUD; GUI thread only.

#include <array>
#include <cstddef>
#include <cstdint>

class DigitCounter
{
public:
    static constexpr int kMaxDigits = 8;

    DigitCounter(int x, unsigned digits)
        : x(x)
        , count(digits > kMaxDigits ? kMaxDigits : digits)
    {
    }

    // Stores the value; target i = the whole quotient value / 10^i (not the digit), so the columns
    // roll through every intermediate value.
    void setValue(uint32_t value);
    uint32_t value() const { return current; }
    // Once per drawn frame: each digit's backing and rolled digit, then every column moves toward
    // its target by a thirtieth of the way (at least 1/32, never past it), glowing while it rises.
    void draw();
    // Digit i's window at (x + 3 - 12 i, y + 4): the digit of `shown` (modulo 10), or the two digits
    // it lies between, moved apart and clipped to the window.
    void drawDigit(int digit, float shown) const;
    float target(int digit) const { return digit >= 0 && digit < kMaxDigits ? targets[std::size_t(digit)] : 0.0f; }
    float shownValue(int digit) const { return digit >= 0 && digit < kMaxDigits ? shown[std::size_t(digit)] : 0.0f; }

private:
    int x;
    int y = 24;
    unsigned count;
    uint32_t current = 0;
    std::array<float, kMaxDigits> shown {};
    std::array<float, kMaxDigits> targets {};
};
