#pragma once
// A few building blocks for original placeholder sounds (tones, sweeps, noise, envelopes, simple
// tunes) and the writer of 16-bit mono WAV files they end up in. Used by the demo sound step only.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_sound {

constexpr int kRate = 22050;

using Samples = std::vector<float>; // mono, -1..1

enum class Wave
{
    sine,
    square,
    saw,
    triangle,
};

// A tone gliding from `startHz` to `endHz` over `seconds` (both equal for a steady tone).
Samples tone(Wave wave, float startHz, float endHz, float seconds);
// White noise, optionally smoothed by a one-pole low-pass (`smoothing` 0 none .. 0.99 heavy).
Samples noise(float seconds, float smoothing, uint32_t seed);
// Attack and release in seconds, linear; the rest holds.
void envelope(Samples& s, float attack, float release);
// Exponential decay to about 1/1000 over the whole length.
void decay(Samples& s, float strength = 7.0f);
void gain(Samples& s, float factor);
// Adds `b` into `a` starting at `offsetSeconds`, growing `a` when needed.
void mixInto(Samples& a, const Samples& b, float offsetSeconds = 0.0f);
// `s` followed by `t`.
Samples then(Samples s, const Samples& t);
// Scales so the loudest sample is `peak`.
void normalise(Samples& s, float peak);

// A short looping tune: a bass line and a melody over `bars` bars of four beats, seeded so every
// theme sounds different. Its length is a whole number of beats, so it loops without a seam.
struct Tune
{
    float rootHz = 220.0f;
    bool minor = false;
    int beatsPerMinute = 120;
    int bars = 2;
    Wave lead = Wave::square;
    uint32_t seed = 1;
};
Samples tune(const Tune& t);

// 16-bit PCM mono at kRate, written atomically. False after printing why.
bool writeWav(const std::string& path, const Samples& s);

} // namespace demo_sound
