/*
 * Sounds are built as plain float buffers: tone and noise create one, the shaping functions change
 * it in place, and mixInto and then combine two. Nothing limits the samples while they are mixed,
 * so callers normalise at the end. tune runs that whole chain itself to make a piece of music.
 * writeWav comes last and turns the floats into 16-bit samples. Fixed seeds drive the randomness,
 * so equal arguments give the same sound again.
 */
#include "DemoSoundSynth.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace demo_sound {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float waveAt(Wave wave, float phase) // phase in cycles, 0..1
{
    switch (wave) {
    case Wave::sine:
        return std::sin(kTwoPi * phase);
    case Wave::square:
        return phase < 0.5f ? 0.6f : -0.6f;
    case Wave::saw:
        return 0.7f * (2.0f * phase - 1.0f);
    case Wave::triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

// Drops the fraction of a sample and turns a negative time into zero: 0.05 s is 1102.5 samples, so
// 1102.
size_t lengthOf(float seconds) { return size_t(std::max(0.0f, seconds) * kRate); }

} // namespace

Samples tone(Wave wave, float startHz, float endHz, float seconds)
{
    Samples s(lengthOf(seconds));
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = s.size() > 1 ? float(i) / float(s.size() - 1) : 0.0f;
        s[i] = waveAt(wave, phase);
        // Adding up the phase step by step keeps the wave continuous while the pitch glides; the
        // floor below keeps it in the 0..1 range that waveAt expects.
        phase += (startHz + (endHz - startHz) * t) / kRate;
        phase -= std::floor(phase);
    }
    return s;
}

Samples noise(float seconds, float smoothing, uint32_t seed)
{
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Samples s(lengthOf(seconds));
    float smoothed = 0.0f;
    for (auto& v : s) {
        // Moves part of the way towards each new random value: all of it at smoothing 0, a tenth
        // at 0.9.
        smoothed += (1.0f - smoothing) * (uniform(random) - smoothed);
        v = smoothed;
    }
    return s;
}

void envelope(Samples& s, float attack, float release)
{
    // Both ramps are cut to the buffer's length; where they overlap, their factors multiply. A
    // zero time skips its loop, and with it the division.
    const size_t a = std::min(lengthOf(attack), s.size());
    const size_t r = std::min(lengthOf(release), s.size());
    for (size_t i = 0; i < a; ++i)
        s[i] *= float(i) / float(a);
    for (size_t i = 0; i < r; ++i)
        s[s.size() - 1 - i] *= float(i) / float(r);
}

void decay(Samples& s, float strength)
{
    for (size_t i = 0; i < s.size(); ++i)
        s[i] *= std::exp(-strength * float(i) / float(s.size()));
}

void gain(Samples& s, float factor)
{
    for (auto& v : s)
        v *= factor;
}

void mixInto(Samples& a, const Samples& b, float offsetSeconds)
{
    const size_t offset = lengthOf(offsetSeconds);
    if (a.size() < offset + b.size())
        a.resize(offset + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        a[offset + i] += b[i];
}

Samples then(Samples s, const Samples& t)
{
    s.insert(s.end(), t.begin(), t.end());
    return s;
}

void normalise(Samples& s, float peak)
{
    float loudest = 0.0f;
    for (float v : s)
        loudest = std::max(loudest, std::fabs(v));
    // Silence stays as it is, which avoids dividing by zero.
    if (loudest > 0.0f)
        gain(s, peak / loudest);
}

Samples tune(const Tune& t)
{
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11, 12};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10, 12};
    const int* scale = t.minor ? kMinor : kMajor;
    std::minstd_rand random(t.seed);
    const float beat = 60.0f / float(t.beatsPerMinute);
    const int beats = t.bars * 4;
    auto pitch = [&](int degree, int octave) {
        // Degrees outside 0..6 wrap into a neighbouring octave: in major, degree -1 takes scale[6]
        // = 11 less 12, one semitone below the root. This holds down to -7; the melody stays at -2
        // or above.
        const int semitones = scale[((degree % 7) + 7) % 7] + 12 * (octave + (degree < 0 ? -1 : degree / 7));
        return t.rootHz * std::pow(2.0f, float(semitones) / 12.0f);
    };
    // Samples at whole beats so the loop closes exactly.
    Samples out(size_t(beats) * lengthOf(beat), 0.0f);
    static constexpr int kProgression[] = {0, 5, 3, 4};
    int melody = 2;
    for (int b = 0; b < beats; ++b) {
        const int chord = kProgression[(b / 4) % 4];
        Samples bass = tone(Wave::triangle, pitch(chord, -1), pitch(chord, -1), beat);
        envelope(bass, 0.005f, 0.05f);
        gain(bass, 0.5f);
        mixInto(out, bass, float(b) * beat);
        // Two melody notes per beat, wandering by small steps around the chord.
        for (int half = 0; half < 2; ++half) {
            // The step is -2..2, and the clamp pulls the melody along when the chord changes. It
            // moves before the rest is decided, so a rest shifts the line too.
            melody = std::clamp(melody + int(random() % 5) - 2, chord - 2, chord + 6);
            if (random() % 4 == 0)
                continue; // a rest
            Samples note = tone(t.lead, pitch(melody, 0), pitch(melody, 0), beat / 2.0f);
            envelope(note, 0.005f, beat / 4.0f);
            gain(note, 0.3f);
            mixInto(out, note, float(b) * beat + float(half) * beat / 2.0f);
        }
    }
    // Offsets are rounded from seconds, so the last notes can run over: at 132 beats per minute,
    // beat 7 starts at 70159 and ends at 80181, but eight beats of 10022 samples make 80176.
    out.resize(size_t(beats) * lengthOf(beat));
    normalise(out, 0.7f);
    return out;
}

bool writeWav(const std::string& path, const Samples& s)
{
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBits = 16;
    const uint32_t dataBytes = uint32_t(s.size() * sizeof(int16_t));
    ByteWriter w;
    w.writeBytes("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8.
    w.write(uint32_t(36 + dataBytes));
    w.writeBytes("WAVE", 4);
    w.writeBytes("fmt ", 4);
    w.write(uint32_t(16));
    w.write(uint16_t(1)); // PCM
    w.write(kChannels);
    w.write(uint32_t(kRate));
    w.write(uint32_t(kRate * kChannels * kBits / 8));
    w.write(uint16_t(kChannels * kBits / 8));
    w.write(kBits);
    w.writeBytes("data", 4);
    w.write(dataBytes);
    for (float v : s)
        w.write(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    if (!writeFileAtomically(path, w.bytes())) {
        std::fprintf(stderr, "demo sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace demo_sound
