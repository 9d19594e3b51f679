/*
 * Assembles WAV data in memory; the header's data size is the caller's claim, so writeLongWav can
 * announce a whole track yet write only its tone.
 */
#include "support/WavFixture.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

Bytes wavHeader(const WavSpec& spec, uint32_t dataBytes)
{
    const bool extensible = spec.format == 0xfffe;
    const uint16_t blockAlign = uint16_t(spec.channels * spec.bits / 8);
    ByteWriter w;
    w.writeBytes("RIFF", 4);
    // Counts the bytes after this field: "WAVE" 4, fmt chunk 8 + 16 (extensible 8 + 40), data head
    // 8.
    w.write(uint32_t((extensible ? 60 : 36) + dataBytes));
    w.writeBytes("WAVEfmt ", 8);
    w.write(uint32_t(extensible ? 40 : 16));
    w.write(spec.format);
    w.write(spec.channels);
    w.write(spec.rate);
    w.write(uint32_t(spec.rate * blockAlign));
    w.write(blockAlign);
    w.write(spec.bits);
    if (extensible) {
        w.write(uint16_t(22));
        w.write(spec.bits);
        w.write(uint32_t(0));
        // These two bytes and the 14 of the tail form the 16-byte GUID; 2 + 4 + 16 gives the 22
        // above.
        w.write(spec.subFormat);
        const uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
        w.writeBytes(guidTail, sizeof guidTail);
    }
    w.writeBytes("data", 4);
    w.write(dataBytes);
    return w.bytes();
}

Bytes squareWave(size_t frames, int16_t amplitude, size_t halfPeriod)
{
    ByteWriter w;
    // `halfPeriod` must not be 0; with 50, frames 0 to 49 are positive, 50 to 99 negative.
    for (size_t i = 0; i < frames; ++i)
        w.write(int16_t((i / halfPeriod) % 2 ? -amplitude : amplitude));
    return w.bytes();
}

std::string writeLongWav(const std::string& path, uint32_t rate, size_t audibleFrames, size_t totalFrames)
{
    Bytes bytes = wavHeader({1, 1, rate, 16, 1}, uint32_t(totalFrames * 2));
    const Bytes tone = squareWave(audibleFrames, 12000, 50);
    bytes.insert(bytes.end(), tone.begin(), tone.end());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // ftruncate extends the file to 44 + totalFrames * 2 bytes, and the gap reads as zeros, which
    // is silence; a total below `audibleFrames` would cut the tone.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())
        || ::ftruncate(fd, off_t(bytes.size() - audibleFrames * 2 + totalFrames * 2)) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
    return path;
}
