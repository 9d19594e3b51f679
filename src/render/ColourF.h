#pragma once
// Small colour and filter helpers of the lighting: a float colour converted to and from the
// 32-bit ARGB words the renders take, and the weights of a normalised Gaussian blur kernel. Plain
// values and functions; any thread.

#include <cstdint>
#include <memory>

struct ColourF
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    // Each byte of the ARGB word times 1/255.
    static ColourF fromArgb(uint32_t argb);
    // Each channel clamped to 0..1 and rounded to a byte, packed as ARGB.
    uint32_t toArgb() const;
    // One channel as toArgb packs it: 255 at or above 1, 0 at or below 0, else v * 255 + 0.5
    // truncated.
    static uint32_t channelByte(float v);

    bool operator==(const ColourF&) const = default;
};

// 2n + 1 weights for i = -n .. n, w(i) = exp(-i^2 / (2 n^2)) / sqrt(2 pi n^2), scaled so that they
// sum to 1. n of 0 or less gives the single weight 1 (no blur), where the formula would divide 0 by 0.
void makeGaussianKernel(std::shared_ptr<float[]>& out, int n);
