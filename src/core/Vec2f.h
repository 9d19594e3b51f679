/*
 * Supplies small by-value vector arithmetic on floats, together with a fast estimate of the
 * inverse square root.
 */
#pragma once
// Float 2-vector in pixels, with the conversions from fixed positions (1/128 pixel).

#include <bit>
#include <cmath>
#include <cstdint>

struct Vec2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2f() = default;
    constexpr Vec2f(float px, float py)
        : x(px)
        , y(py)
    {
    }

    // 320 gives 2.5 and -64 gives -0.5; magnitudes above 2^24 may be rounded on conversion to
    // float.
    static constexpr Vec2f fromFixed(int32_t fx, int32_t fy) { return {fx / 128.0f, fy / 128.0f}; }

    // Zero for parallel vectors; (1, 0) with (0, 1) gives 1, and swapping them gives -1.
    constexpr float cross(const Vec2f& o) const { return x * o.y - y * o.x; }
    constexpr float dot(const Vec2f& o) const { return x * o.x + y * o.y; }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    // (0, 0) when the length is exactly zero.
    Vec2f normalised() const
    {
        const float len = length();
        // Avoids 0/0, which would give NaN; components so small that their squares underflow to
        // zero also end here.
        if (len == 0.0f)
            return {0.0f, 0.0f};
        return {x / len, y / len};
    }

    constexpr Vec2f operator+(const Vec2f& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2f operator-(const Vec2f& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2f operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2f&) const = default;
};

constexpr Vec2f fixedToVec2f(int32_t fx, int32_t fy) { return Vec2f::fromFixed(fx, fy); }

// Approximate 1/sqrt(x): the bit-pattern estimate refined by one Newton step.
inline float approxInverseSqrt(float x)
{
    const float half = 0.5f * x;
    // Shifting the bits halves the exponent and the subtraction negates it, so x must be positive.
    // For 4 the estimate is about 0.483, refined to about 0.499.
    float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
    return y * (1.5f - half * y * y);
}
