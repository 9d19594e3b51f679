#pragma once
// Reads a WAV file's samples a block at a time, converted to the mixer's 16-bit stereo frames at
// the output rate, into a ring that the audio thread drains: long music starts at once instead of
// being decoded whole before its first sample. One producer (the thread that calls refill: the
// GUI thread before the voice starts, the backend's feeder thread after) and one consumer (the
// audio thread, through pull); no locks between them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _SDL_AudioStream;

// Where a WAV file keeps its samples and how they are stored.
struct WavLayout
{
    enum class Encoding
    {
        unsigned8,
        signed16,
        signed24,
        signed32,
        float32,
    };

    Encoding encoding = Encoding::signed16;
    int channels = 0;
    int rate = 0;
    int frameBytes = 0;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0; // whole frames only, and never past the end of the file
};

// Walks the RIFF chunks of a file of `fileSize` bytes through `readAt` (false when the bytes
// cannot be read). Each chunk starts strictly after the one before and the walk ends at the file's
// end, so no header can loop or send a read outside the file. Nothing, with `why` set, when the
// file is not a WAV this reader plays (PCM of 8, 16, 24 or 32 bits or 32-bit float, 1 to 8
// channels, a rate from 1 Hz to 384 kHz, at least one whole frame of data). A data chunk whose size
// runs past the file's end is cut to what the file holds, and `why` says so.
using WavReadAt = std::function<bool(uint64_t offset, void* out, size_t size)>;
std::optional<WavLayout> parseWavLayout(const WavReadAt& readAt, uint64_t fileSize, std::string& why);

class WavStream
{
public:
    // Frames the ring holds: the feeder keeps about this much decoded ahead of the audio thread.
    static constexpr size_t kRingFrames = 32768;

    // Opens the file and builds the conversion to `outputRate` stereo 16-bit frames, played `pitch`
    // times faster. Null (after logging why) when the file is missing or not a WAV we play.
    static std::unique_ptr<WavStream> open(const std::string& path, float pitch, bool loop, int outputRate);
    // The file's layout without opening a stream; nothing, with `why`, when it cannot stream.
    static std::optional<WavLayout> probe(const std::string& path, std::string& why);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    const WavLayout& layout() const { return wav; }

    // Producer: decodes until the ring holds `ahead` frames (at most kRingFrames) or the file
    // ended. Cheap when there is no room.
    void refill(size_t ahead = kRingFrames);
    // Consumer: fills `frames` stereo frames, with silence for what the ring does not hold yet.
    void pull(int16_t* out, size_t frames);
    // True once a non-looping stream played its last frame (or the file failed to read).
    bool drained() const { return ended.load(std::memory_order_acquire); }

private:
    WavStream() = default;
    bool readSourceBlock();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file {nullptr, &std::fclose};
    WavLayout wav;
    bool looping = false;
    uint64_t sourceLeft = 0; // bytes of the data chunk not read yet in this pass
    bool sourceDone = false; // the converter got its last input and was flushed
    _SDL_AudioStream* converter = nullptr;
    std::vector<uint8_t> block;
    std::vector<int32_t> widened;
    std::unique_ptr<int16_t[]> ring;
    std::atomic<uint64_t> written {0}; // frames put into the ring, ever
    std::atomic<uint64_t> read {0}; // frames taken out of it, ever
    std::atomic<bool> finished {false}; // producer: nothing more will be written
    std::atomic<bool> ended {false}; // consumer: finished and the ring is empty
};
