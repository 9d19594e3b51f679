#include "render/ColourF.h"

#include <cmath>
#include <numbers>

ColourF ColourF::fromArgb(uint32_t argb)
{
    constexpr float k = 1.0f / 255.0f;
    return {
        float((argb >> 16) & 0xFF) * k, float((argb >> 8) & 0xFF) * k, float(argb & 0xFF) * k, float(argb >> 24) * k};
}

uint32_t ColourF::channelByte(float v)
{
    if (v >= 1.0f)
        return 255;
    if (!(v > 0.0f)) // NaN counts as 0
        return 0;
    // v is in (0, 1) here, so adding a half before truncating rounds to nearest; lroundf would be a
    // library call on every channel of every colour.
    return uint32_t(v * 255.0f + 0.5f); // NOLINT(bugprone-incorrect-roundings)
}

uint32_t ColourF::toArgb() const
{
    return channelByte(alpha) << 24 | channelByte(red) << 16 | channelByte(green) << 8 | channelByte(blue);
}

void makeGaussianKernel(std::shared_ptr<float[]>& out, int n)
{
    if (n <= 0) {
        out = std::shared_ptr<float[]>(new float[1] {1.0f});
        return;
    }
    const int count = 2 * n + 1;
    out = std::shared_ptr<float[]>(new float[size_t(count)]);
    const double variance = double(n) * double(n);
    const double scale = 1.0 / std::sqrt(2.0 * std::numbers::pi * variance);
    double sum = 0;
    for (int i = -n; i <= n; ++i) {
        const double w = std::exp(-double(i) * double(i) / (2.0 * variance)) * scale;
        out[size_t(i + n)] = float(w);
        sum += w;
    }
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = float(double(out[size_t(i)]) / sum);
}
