#pragma once
// A HUD number whose digits roll toward their targets: x, y 24, up to 8 digits. Plain record owned
// by the world's HUD; GUI thread only.
// Minimal form: the value and the digit targets; drawing comes with the HUD code.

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
    // Draws the rolling digits at (x, 24) of the HUD view. Minimal form: draws nothing yet.
    void draw() { }
    float target(int digit) const { return digit >= 0 && digit < kMaxDigits ? targets[std::size_t(digit)] : 0.0f; }

private:
    // The place and the rolled digits are for drawing, which comes with the HUD code.
    [[maybe_unused]] int x;
    [[maybe_unused]] int y = 24;
    unsigned count;
    uint32_t current = 0;
    [[maybe_unused]] std::array<float, kMaxDigits> shown {};
    std::array<float, kMaxDigits> targets {};
};
