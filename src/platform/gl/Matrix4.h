#pragma once
// A 4x4 float matrix in the column-major order GL uniforms take, with the few constructors the
// passes need. Value type; any thread.

#include <array>

struct Matrix4
{
    // m[column * 4 + row]
    std::array<float, 16> m {};

    static constexpr Matrix4 identity()
    {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    // An orthographic projection of the box (left..right, bottom..top, near..far) onto GL's clip
    // cube. With top < bottom (top 0, bottom 720) y grows downward on screen.
    static constexpr Matrix4 orthoOffCenter(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        Matrix4 r;
        r.m[0] = 2.0f / (right - left);
        r.m[5] = 2.0f / (top - bottom);
        r.m[10] = -2.0f / (zFar - zNear);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(zFar + zNear) / (zFar - zNear);
        r.m[15] = 1.0f;
        return r;
    }

    constexpr float at(int row, int column) const { return m[column * 4 + row]; }

    // this * o: o is applied first.
    constexpr Matrix4 operator*(const Matrix4& o) const
    {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k)
                    s += at(row, k) * o.at(k, c);
                r.m[c * 4 + row] = s;
            }
        return r;
    }

    // The point (x, y, z, 1) transformed, before the perspective divide.
    constexpr std::array<float, 4> transform(float x, float y, float z) const
    {
        return {at(0, 0) * x + at(0, 1) * y + at(0, 2) * z + at(0, 3),
            at(1, 0) * x + at(1, 1) * y + at(1, 2) * z + at(1, 3),
            at(2, 0) * x + at(2, 1) * y + at(2, 2) * z + at(2, 3),
            at(3, 0) * x + at(3, 1) * y + at(3, 2) * z + at(3, 3)};
    }

    constexpr bool operator==(const Matrix4&) const = default;
};
