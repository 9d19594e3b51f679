#pragma once
// Builds WAV files for sound tests: a header for any format, 16-bit frames of a square wave, and
// long tracks that cost no disk (a short audible start, then a sparse tail of silence).

#include "core/ByteIO.h"

#include <cstdint>
#include <string>
#include <vector>

struct WavSpec
{
    uint16_t format = 1; // 1 PCM, 3 float, 0xfffe extensible (then subFormat is the real one)
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint16_t subFormat = 1;
};

// RIFF head, "fmt " chunk and the "data" chunk's head claiming `dataBytes`.
Bytes wavHeader(const WavSpec& spec, uint32_t dataBytes);
// `frames` mono 16-bit frames alternating +amplitude and -amplitude every `halfPeriod` frames.
Bytes squareWave(size_t frames, int16_t amplitude, size_t halfPeriod);
// A mono 16-bit track at `rate` Hz: `audibleFrames` of a square wave, then silence up to
// `totalFrames`, written so the silence takes no disk space. Returns the file's path.
std::string writeLongWav(const std::string& path, uint32_t rate, size_t audibleFrames, size_t totalFrames);
