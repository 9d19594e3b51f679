#pragma once
// Integer 2D vector used for cells, pixels and directions, and the integer square root it needs.

#include <cstdint>

// Floor of the square root found bit by bit; -1 for a negative input.
constexpr int32_t integerSqrt(int32_t n)
{
    if (n < 0)
        return -1;
    int32_t result = 0;
    for (int b = 15; b >= 0; --b) {
        // (2^b + 2*result) * 2^b can exceed int32 for b = 15, so work in 64 bits.
        const int64_t t = (int64_t(1 << b) + 2 * int64_t(result)) * int64_t(1 << b);
        if (n >= t) {
            result += 1 << b;
            n -= static_cast<int32_t>(t);
        }
    }
    return result;
}

// 32-bit arithmetic that wraps like the machine does instead of being undefined on overflow.
constexpr int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

struct IntPoint
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr IntPoint() = default;
    constexpr IntPoint(int32_t px, int32_t py)
        : x(px)
        , y(py)
    {
    }

    constexpr int32_t cross(const IntPoint& o) const { return wrapSub(wrapMul(x, o.y), wrapMul(y, o.x)); }
    constexpr int32_t dot(const IntPoint& o) const { return wrapAdd(wrapMul(x, o.x), wrapMul(y, o.y)); }
    constexpr int32_t lengthSquared() const { return wrapAdd(wrapMul(x, x), wrapMul(y, y)); }
    // -1 when the squared length wrapped negative.
    constexpr int32_t length() const { return integerSqrt(lengthSquared()); }
    // The same direction with length 128 (truncating), or (0, 0) for the zero vector.
    constexpr IntPoint scaledTo128() const
    {
        const int32_t len = length();
        if (len == 0)
            return {0, 0};
        // Divided in 64 bits so INT32_MIN / -1 wraps instead of trapping.
        return {
            static_cast<int32_t>(int64_t(wrapMul(x, 128)) / len), static_cast<int32_t>(int64_t(wrapMul(y, 128)) / len)};
    }

    constexpr IntPoint operator+(const IntPoint& o) const { return {wrapAdd(x, o.x), wrapAdd(y, o.y)}; }
    constexpr IntPoint operator-(const IntPoint& o) const { return {wrapSub(x, o.x), wrapSub(y, o.y)}; }
    constexpr IntPoint& operator+=(const IntPoint& o) { return *this = *this + o; }
    constexpr IntPoint& operator-=(const IntPoint& o) { return *this = *this - o; }
    constexpr bool operator==(const IntPoint&) const = default;
};
