/*
 * Checks WAV reading at two levels. The layout tests build files in memory and hand parseWavLayout
 * a read callback, so chunk sizes can be made to lie. The stream tests write files to a temporary
 * folder, open them with WavStream and compare the 16-bit stereo frames they pull with a known
 * signal. Sound reaches pull only after refill has buffered it.
 */
#include "platform/WavStream.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The reader keeps a reference to the bytes, so they must outlive every call made through it.
WavReadAt over(const Bytes& bytes)
{
    return [&bytes](uint64_t offset, void* out, size_t size) {
        // offset + size could wrap for huge values, so the size is compared with what remains.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    };
}

// Appends zero bytes without touching the header, so the size claimed and the size present can be
// made to differ.
Bytes withData(Bytes head, size_t dataBytes)
{
    head.resize(head.size() + dataBytes, 0);
    return head;
}

std::string writeBytes(const TempFolder& folder, const std::string& name, const Bytes& bytes)
{
    return folder.write(name, std::string(bytes.begin(), bytes.end()));
}

} // namespace

TEST(WavLayout, ReadsTheFormatsItPlaysAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool plays;
        WavLayout::Encoding encoding;
        const char* why;
    };
    // A refused case gives a fragment of the expected reason, so it must fail for its own cause.
    // In "half a frame", two 16-bit channels need 4 bytes and only 2 are there.
    const Case cases[] = {
        {"pcm16", withData(wavHeader({1, 2, 22050, 16, 1}, 40), 40), true, WavLayout::Encoding::signed16, ""},
        {"pcm8", withData(wavHeader({1, 1, 8000, 8, 1}, 3), 3), true, WavLayout::Encoding::unsigned8, ""},
        {"pcm24", withData(wavHeader({1, 1, 48000, 24, 1}, 9), 9), true, WavLayout::Encoding::signed24, ""},
        {"extensible float", withData(wavHeader({0xfffe, 2, 44100, 32, 3}, 16), 16), true, WavLayout::Encoding::float32,
            ""},
        {"64-bit float", withData(wavHeader({3, 1, 44100, 64, 3}, 16), 16), false, {}, "not plain PCM"},
        {"adpcm", withData(wavHeader({2, 1, 44100, 4, 1}, 16), 16), false, {}, "not plain PCM"},
        {"no channels", withData(wavHeader({1, 0, 44100, 16, 1}, 16), 16), false, {}, "out of range"},
        {"rate zero", withData(wavHeader({1, 1, 0, 16, 1}, 16), 16), false, {}, "out of range"},
        {"half a frame", withData(wavHeader({1, 2, 44100, 16, 1}, 2), 2), false, {}, "no whole frame"},
        {"not riff", Bytes {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, {}, "not a RIFF"},
        {"head only", Bytes {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, {}, "no format chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto wav = parseWavLayout(over(c.file), c.file.size(), why);
        ASSERT_EQ(wav.has_value(), c.plays) << why;
        if (wav)
            EXPECT_EQ(wav->encoding, c.encoding);
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Chunk sizes that lie cannot loop the walk or send it outside the file.
TEST(WavLayout, HostileChunkSizesStayInsideTheFile)
{
    std::string why;
    // A data chunk claiming 4 GiB in a 60-byte file plays the 16 bytes that are there.
    const Bytes cut = withData(wavHeader({1, 1, 44100, 16, 1}, 0xffffffffu), 16);
    auto wav = parseWavLayout(over(cut), cut.size(), why);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->dataBytes, 16u);
    // The parse succeeds here, yet the reason string still reports the false size.
    EXPECT_NE(why.find("claims 4294967295 bytes"), std::string::npos) << why;

    // An unknown chunk of size 0xffffffff before "fmt " jumps past the end: no format.
    ByteWriter skip;
    skip.writeBytes("RIFF\0\0\0\0WAVEjunk", 16);
    skip.write(uint32_t(0xffffffffu));
    const Bytes head = wavHeader({1, 1, 44100, 16, 1}, 4);
    // The 12 bytes of RIFF head are already written, so only the chunks are copied. The format
    // chunk starts at 20, and the walk must go on to 20 + 4294967295 + 1 pad byte; in 32-bit
    // arithmetic that wraps to exactly 20 and would find the format.
    skip.writeBytes(head.data() + 12, head.size() - 12);
    const Bytes jumped = withData(skip.bytes(), 4);
    EXPECT_FALSE(parseWavLayout(over(jumped), jumped.size(), why));

    // Odd-sized chunks are padded, and data may come before the format.
    ByteWriter order;
    order.writeBytes("RIFF\0\0\0\0WAVEodd ", 16);
    order.write(uint32_t(1));
    order.writeBytes("x\0data", 6);
    order.write(uint32_t(4));
    order.writeBytes("abcd", 4);
    // Leaves out the 8-byte data chunk head at the end, so the format chunk comes last.
    order.writeBytes(head.data() + 12, head.size() - 12 - 8);
    wav = parseWavLayout(over(order.bytes()), order.bytes().size(), why);
    ASSERT_TRUE(wav) << why;
    // 12 bytes of RIFF head, 8 of chunk head, 1 byte and its pad, then 8 of data chunk head make
    // 30.
    EXPECT_EQ(wav->dataOffset, 30u);
    EXPECT_EQ(wav->dataBytes, 4u);

    // A reader that fails part-way is a refusal, not a read outside the buffer.
    const WavReadAt failing = [](uint64_t offset, void*, size_t) { return offset == 0; };
    EXPECT_FALSE(parseWavLayout(failing, 1000, why));
}

TEST(WavStream, StreamsExactFramesThenEndsOrLoops)
{
    TempFolder folder;
    LogCapture log;
    const Bytes tone = squareWave(3000, 9000, 7);
    Bytes file = wavHeader({1, 1, 44100, 16, 1}, uint32_t(tone.size()));
    file.insert(file.end(), tone.begin(), tone.end());
    const std::string path = writeBytes(folder, "tone.wav", file);
    // The sign flips every 7 frames and the pattern restarts at 3000: frames 2996 to 3006 are all
    // 9000, so a loop that drops or repeats a frame there shows up.
    const auto expected = [&](size_t frame) { return int16_t((frame % 3000 / 7) % 2 ? -9000 : 9000); };

    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto stream = WavStream::open(path, 1.0f, loop, 44100);
        ASSERT_TRUE(stream);
        // Filled with 1, which is never an expected sample, so frames left unwritten count as
        // wrong.
        std::vector<int16_t> out(2 * 8000, 1);
        size_t done = 0;
        // Pulled in uneven pieces as the audio thread does; the first comes before any refill and
        // is an underrun: silence, and no frame of the file is lost to it.
        for (size_t piece : {100, 1024, 333, 4000, 2543}) {
            if (done > 0)
                stream->refill();
            stream->pull(out.data() + 2 * done, piece);
            done += piece;
        }
        size_t wrong = 0;
        for (size_t i = 0; i < done; ++i) {
            // Output lags the file by the 100 silent frames: the file's 3000 frames fill outputs
            // 100 to 3099, and after them comes silence or, when looping, the file again.
            const int16_t want = i < 100 ? 0 : loop || i < 3100 ? expected(i - 100) : 0;
            wrong += out[2 * i] != want || out[2 * i + 1] != want;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(stream->drained(), !loop);
    }
}

TEST(WavStream, ConvertsEveryEncodingToTheSameSignal)
{
    TempFolder folder;
    const int16_t samples[] = {0, 16384, -16384, 32767, -32768, 100};
    struct Case
    {
        WavSpec spec;
        Bytes data;
    };
    ByteWriter u8, s24, s32, f32;
    for (int16_t v : samples) {
        // Keeps the high byte and moves it to the unsigned range: 32767 becomes 127 + 128 = 255,
        // which widens back to 32512. That loss of up to 255 is why 8-bit gets the wide tolerance.
        u8.write(uint8_t((v >> 8) + 128));
        // A zero low byte under the 16-bit value makes v times 256 in little-endian 24-bit.
        s24.write(uint8_t(0));
        s24.write(int16_t(v));
        s32.write(int32_t(v) << 16);
        f32.write(float(v) / 32768.0f);
    }
    const Case cases[] = {
        {{1, 1, 44100, 8, 1}, u8.bytes()},
        {{1, 1, 44100, 24, 1}, s24.bytes()},
        {{1, 1, 44100, 32, 1}, s32.bytes()},
        {{3, 1, 44100, 32, 3}, f32.bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.bits);
        Bytes file = wavHeader(c.spec, uint32_t(c.data.size()));
        file.insert(file.end(), c.data.begin(), c.data.end());
        auto stream = WavStream::open(writeBytes(folder, "enc.wav", file), 1.0f, false, 44100);
        ASSERT_TRUE(stream);
        stream->refill();
        int16_t out[12] = {};
        stream->pull(out, 6);
        for (size_t i = 0; i < 6; ++i) {
            const int tolerance = c.spec.bits == 8 ? 256 : 1;
            EXPECT_NEAR(out[2 * i], samples[i], tolerance) << i;
            EXPECT_EQ(out[2 * i], out[2 * i + 1]);
        }
    }
}

TEST(WavStream, MissingAndBrokenFilesAreRefusedWithTheirName)
{
    TempFolder folder;
    LogCapture log;
    EXPECT_FALSE(WavStream::open(folder.file("none.wav"), 1.0f, true, 44100));
    const Bytes adpcm = withData(wavHeader({2, 1, 44100, 4, 1}, 16), 16);
    EXPECT_FALSE(WavStream::open(writeBytes(folder, "adpcm.wav", adpcm), 1.0f, true, 44100));
    EXPECT_TRUE(log.contains("none.wav"));
    EXPECT_TRUE(log.contains("adpcm.wav: cannot stream: format 2"));
}
