/*
 * Parses a RIFF header into a layout, then decodes the data chunk block by block through an SDL
 * audio stream into a ring of stereo frames. open checks the file, builds the converter and leaves
 * the file at its first sample. refill moves converted frames into the ring, calling
 * readSourceBlock whenever the converter runs dry, and pull copies them out. The two sides meet
 * only in the ring and its atomics; the file, the converter and the source counters belong to the
 * producer, so refill must not run on two threads at once.
 */
#include "platform/WavStream.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 384000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;
constexpr size_t kBlockBytes = 16 * 1024; // source bytes read per step: well under a millisecond of work
constexpr size_t kOutputFrameBytes = 2 * sizeof(int16_t);

bool sameTag(const uint8_t* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

std::optional<WavLayout::Encoding> encodingOf(uint16_t format, int bits)
{
    if (format == kFormatFloat)
        return bits == 32 ? std::optional(WavLayout::Encoding::float32) : std::nullopt;
    if (format != kFormatPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return WavLayout::Encoding::unsigned8;
    case 16:
        return WavLayout::Encoding::signed16;
    case 24:
        return WavLayout::Encoding::signed24;
    case 32:
        return WavLayout::Encoding::signed32;
    default:
        return std::nullopt;
    }
}

SDL_AudioFormat sdlFormatOf(WavLayout::Encoding encoding)
{
    switch (encoding) {
    case WavLayout::Encoding::unsigned8:
        return AUDIO_U8;
    case WavLayout::Encoding::signed16:
        return AUDIO_S16LSB;
    case WavLayout::Encoding::float32:
        return AUDIO_F32LSB;
    case WavLayout::Encoding::signed24: // widened to 32 bits before conversion
    case WavLayout::Encoding::signed32:
        break;
    }
    return AUDIO_S32LSB;
}

// Reads the "fmt " body into `wav`; false with `why` when it is not a format we play.
bool readFormat(ByteReader body, WavLayout& wav, std::string& why)
{
    uint16_t format = body.get<uint16_t>();
    const int channels = body.get<uint16_t>();
    const uint32_t rate = body.get<uint32_t>();
    body.get<uint32_t>(); // bytes per second: derived, not trusted
    const int blockAlign = body.get<uint16_t>();
    const int bits = body.get<uint16_t>();
    if (body.failed()) {
        why = "its format chunk is too short";
        return false;
    }
    if (format == kFormatExtensible) {
        body.get<uint16_t>(); // size of the extension
        body.get<uint16_t>(); // valid bits
        body.get<uint32_t>(); // speaker mask
        format = body.get<uint16_t>(); // the sub-format GUID starts with the plain format tag
        if (body.failed()) {
            why = "its extensible format chunk is too short";
            return false;
        }
    }
    const auto encoding = encodingOf(format, bits);
    if (!encoding) {
        why = "format " + std::to_string(format) + " with " + std::to_string(bits) + " bits is not plain PCM or float";
        return false;
    }
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > uint32_t(kMaxRate)) {
        why = std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz is out of range";
        return false;
    }
    // Two channels of 24 bits must give 2 * 24 / 8 = 6 bytes. Together with the checks above this
    // makes frameBytes at least 1, which the later divisions by it rely on.
    if (blockAlign != channels * bits / 8) {
        why = "its frame size " + std::to_string(blockAlign) + " does not match its channels and bits";
        return false;
    }
    wav.encoding = *encoding;
    wav.channels = channels;
    wav.rate = int(rate);
    wav.frameBytes = blockAlign;
    return true;
}

} // namespace

std::optional<WavLayout> parseWavLayout(const WavReadAt& readAt, uint64_t fileSize, std::string& why)
{
    why.clear();
    uint8_t head[12];
    if (fileSize < sizeof head || !readAt(0, head, sizeof head) || !sameTag(head, "RIFF")
        || !sameTag(head + 8, "WAVE")) {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    WavLayout wav;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t dataSize = 0;
    // Every step moves at least one chunk header forward, so the walk ends within the file.
    for (uint64_t pos = sizeof head; pos + 8 <= fileSize && !(haveFormat && haveData);) {
        uint8_t chunk[8];
        if (!readAt(pos, chunk, sizeof chunk))
            break;
        ByteReader sizeField(chunk + 4, 4);
        const uint64_t size = sizeField.get<uint32_t>();
        const uint64_t body = pos + 8;
        // The first chunk of each kind counts; a repeated one is stepped over like an unknown
        // chunk.
        if (sameTag(chunk, "fmt ") && !haveFormat) {
            uint8_t bytes[40] = {};
            // Takes the smallest of the claimed size, the buffer and what the file has left. The
            // loop condition keeps `body` within the file, so the subtraction cannot wrap.
            const size_t wanted = size_t(std::min<uint64_t>({size, sizeof bytes, fileSize - body}));
            if (!readAt(body, bytes, wanted) || !readFormat(ByteReader(bytes, wanted), wav, why))
                return std::nullopt;
            haveFormat = true;
        } else if (sameTag(chunk, "data") && !haveData) {
            wav.dataOffset = body;
            dataSize = size;
            if (dataSize > fileSize - body) {
                why = "its data chunk claims " + std::to_string(dataSize) + " bytes but the file holds "
                    + std::to_string(fileSize - body) + "; playing what is there";
                dataSize = fileSize - body;
            }
            haveData = true;
        }
        // RIFF pads odd chunks to an even length: a 5-byte chunk at 12 has its body at 20, and the
        // next chunk starts at 26. The size has 32 bits and the sum 64, so it cannot overflow.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        why = haveFormat ? "it has no data chunk" : "it has no format chunk";
        return std::nullopt;
    }
    // Drops a partial last frame: 1003 bytes of 4-byte frames count as 1000.
    wav.dataBytes = dataSize / uint64_t(wav.frameBytes) * uint64_t(wav.frameBytes);
    if (wav.dataBytes == 0) {
        why = "its data chunk holds no whole frame";
        return std::nullopt;
    }
    return wav;
}

namespace {

std::optional<WavLayout> layoutOfFile(std::FILE* f, std::string& why)
{
    if (fseeko(f, 0, SEEK_END) != 0) {
        why = "cannot seek in it";
        return std::nullopt;
    }
    const off_t fileSize = ftello(f);
    const WavReadAt readAt = [f](uint64_t offset, void* out, size_t size) {
        return fseeko(f, off_t(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
    };
    // A failed ftello becomes size 0, which the parser rejects as too short for a header.
    return parseWavLayout(readAt, fileSize < 0 ? 0 : uint64_t(fileSize), why);
}

} // namespace

std::optional<WavLayout> WavStream::probe(const std::string& path, std::string& why)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openRegularFileStream(path), &std::fclose);
    if (!file) {
        why = "cannot be opened";
        return std::nullopt;
    }
    return layoutOfFile(file.get(), why);
}

std::unique_ptr<WavStream> WavStream::open(const std::string& path, float pitch, bool loop, int outputRate)
{
    std::unique_ptr<WavStream> stream(new WavStream);
    stream->file.reset(openRegularFileStream(path));
    // Stands when the open itself fails; otherwise the parser clears it and sets its own reason.
    std::string why = "cannot be opened";
    const auto layout = stream->file ? layoutOfFile(stream->file.get(), why) : std::nullopt;
    if (!layout) {
        logWarning(path + ": cannot stream: " + why);
        return nullptr;
    }
    std::FILE* f = stream->file.get();
    stream->wav = *layout;
    // Pitch is applied by overstating the source rate: 44100 Hz at pitch 1.5 is declared as 66150,
    // so the converter squeezes the same samples into two thirds of the time.
    const int sourceRate = std::max(1, int(std::lround(double(layout->rate) * double(pitch))));
    stream->converter = SDL_NewAudioStream(
        sdlFormatOf(layout->encoding), Uint8(layout->channels), sourceRate, AUDIO_S16SYS, 2, outputRate);
    if (!stream->converter) {
        logWarning(path + ": cannot convert for streaming: " + SDL_GetError());
        return nullptr;
    }
    // Parsing left the file position wherever its last read ended.
    if (fseeko(f, off_t(layout->dataOffset), SEEK_SET) != 0) {
        logWarning(path + ": cannot seek to its samples");
        return nullptr;
    }
    stream->looping = loop;
    stream->sourceLeft = layout->dataBytes;
    // Rounded down to whole frames so that a full read never splits one: with 6-byte frames, 16384
    // becomes 16380. The largest frame is 32 bytes, so the block is never empty.
    stream->block.resize(kBlockBytes / size_t(layout->frameBytes) * size_t(layout->frameBytes));
    stream->ring = std::make_unique<int16_t[]>(kRingFrames * 2);
    return stream;
}

WavStream::~WavStream()
{
    // Null when open gave up before creating it.
    if (converter)
        SDL_FreeAudioStream(converter);
}

bool WavStream::readSourceBlock()
{
    // Rewinds without flushing the converter, so resampling carries on across the loop point. If
    // the seek fails, sourceLeft stays 0 and the stream ends below.
    if (sourceLeft == 0 && looping) {
        if (fseeko(file.get(), off_t(wav.dataOffset), SEEK_SET) == 0)
            sourceLeft = wav.dataBytes;
    }
    size_t got = 0;
    if (sourceLeft > 0) {
        const size_t wanted = size_t(std::min<uint64_t>(sourceLeft, block.size()));
        got = std::fread(block.data(), 1, wanted, file.get()) / size_t(wav.frameBytes) * size_t(wav.frameBytes);
        // A file that shrank under us ends this pass where its bytes end.
        sourceLeft = got < wanted ? 0 : sourceLeft - got;
    }
    // The flush releases the samples the converter held back for resampling. A looping stream
    // comes here too when nothing can be read after the rewind, which keeps refill from spinning.
    if (got == 0) {
        SDL_AudioStreamFlush(converter);
        sourceDone = true;
        return false;
    }
    const void* input = block.data();
    size_t inputBytes = got;
    if (wav.encoding == WavLayout::Encoding::signed24) {
        widened.resize(got / 3);
        for (size_t i = 0; i < widened.size(); ++i) {
            const uint8_t* b = &block[3 * i];
            // Puts the 24 bits at the top of the word so the sign lands in bit 31: bytes 01 02 03
            // become 0x03020100.
            widened[i] = int32_t(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24);
        }
        input = widened.data();
        inputBytes = widened.size() * sizeof(int32_t);
    }
    if (SDL_AudioStreamPut(converter, input, int(inputBytes)) != 0) {
        SDL_AudioStreamClear(converter);
        sourceDone = true;
        return false;
    }
    return true;
}

void WavStream::refill(size_t ahead)
{
    // Going further ahead than the ring's size would overwrite frames not played yet.
    ahead = std::min(ahead, kRingFrames);
    if (finished.load(std::memory_order_relaxed))
        return;
    // Pairs with the release store in pull: the consumer has finished copying a slot before it is
    // reused here.
    const uint64_t taken = read.load(std::memory_order_acquire);
    uint64_t put = written.load(std::memory_order_relaxed);
    while (put - taken < ahead) {
        const int available = SDL_AudioStreamAvailable(converter);
        if (available < int(kOutputFrameBytes)) {
            if (sourceDone) {
                finished.store(true, std::memory_order_release);
                return;
            }
            // The result can be ignored: on failure sourceDone is set, and the next pass takes
            // what the converter still holds or finishes.
            readSourceBlock();
            continue;
        }
        const size_t index = size_t(put % kRingFrames);
        // Limited by what is converted, the slots before the ring's end and the room asked for.
        // With `put` at 32700 only 68 frames fit before the end, and the next pass goes on at
        // index 0.
        const size_t frames
            = std::min({size_t(available) / kOutputFrameBytes, kRingFrames - index, size_t(ahead - (put - taken))});
        const int got = SDL_AudioStreamGet(converter, ring.get() + 2 * index, int(frames * kOutputFrameBytes));
        if (got <= 0) {
            finished.store(true, std::memory_order_release);
            return;
        }
        put += uint64_t(got) / kOutputFrameBytes;
        // Published only after the samples are in place, so a consumer that sees the new count can
        // read them.
        written.store(put, std::memory_order_release);
    }
}

void WavStream::pull(int16_t* out, size_t frames)
{
    const uint64_t taken = read.load(std::memory_order_relaxed);
    const uint64_t put = written.load(std::memory_order_acquire);
    const size_t count = size_t(std::min<uint64_t>(frames, put - taken));
    const size_t index = size_t(taken % kRingFrames);
    const size_t first = std::min(count, kRingFrames - index);
    std::memcpy(out, ring.get() + 2 * index, first * kOutputFrameBytes);
    // The part that wraps round: 100 frames from index 32700 are 68 copied above and 32 from the
    // ring's start.
    std::memcpy(out + 2 * first, ring.get(), (count - first) * kOutputFrameBytes);
    read.store(taken + count, std::memory_order_release);
    if (count < frames) {
        std::memset(out + 2 * count, 0, (frames - count) * kOutputFrameBytes);
        // A short pull alone may just mean the producer is late. `finished` is tested first and
        // `written` loaded again, because frames may have been added since `put` was read;
        // comparing with the older value could end the stream before they are played.
        if (finished.load(std::memory_order_acquire) && written.load(std::memory_order_acquire) == taken + count)
            ended.store(true, std::memory_order_release);
    }
}
