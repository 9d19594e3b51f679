// The real mixer, writing its output through SDL's "disk" driver into a file the test reads back.
#include "platform/MixerAudioBackend.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

std::string demoSound(const std::string& name)
{
    // Without the variable the path is relative, so the test then has to run from the folder that
    // holds "data".
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    return std::string(data ? data : "data") + "/sound/" + name;
}

void waitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The loudest left and right sample written to the disk output from `offset` on.
struct Peaks
{
    int left = 0;
    int right = 0;
    // Whole frames read, which lets a test tell real silence from a mixer that wrote nothing.
    size_t frames = 0;
};

class DiskOutputTest : public ::testing::Test
{
protected:
    // The order of these three matters: outputPath is built from folder, and backend, declared
    // last, is destroyed before the folder its output lies in.
    TempFolder folder;
    std::string outputPath = folder.file("mix.raw");
    MixerAudioBackend backend;

    void SetUp() override
    {
        // Both variables must be set before open(), since SDL reads them while starting its audio
        // driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
        ASSERT_EQ(backend.open(8), AudioBackend::OpenResult::device);
        ASSERT_EQ(backend.driverName(), "disk");
    }
    void TearDown() override { backend.close(); }

    size_t written() const
    {
        // Opened at its end, the file gives its size as the read position; a file that cannot be
        // opened counts as 0 bytes.
        std::ifstream in(outputPath, std::ios::binary | std::ios::ate);
        return in ? size_t(in.tellg()) : 0;
    }

    Peaks peaksFrom(size_t offset) const
    {
        std::ifstream in(outputPath, std::ios::binary);
        // A frame is two 16-bit samples, 4 bytes. Rounding down to a whole frame keeps left and
        // right from swapping: offset 4098 reads from 4096.
        in.seekg(std::streamoff(offset / 4 * 4));
        Peaks peaks;
        int16_t frame[2];
        // A frame only partly written at the end of the file fails the read, so it is neither
        // measured nor counted.
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
            // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
            peaks.left = std::max(peaks.left, std::abs(int(frame[0])));
            peaks.right = std::max(peaks.right, std::abs(int(frame[1])));
            ++peaks.frames;
        }
        return peaks;
    }

    // Waits (at most a few seconds, however busy the machine) until the mixer has written `frames`
    // more frames.
    void skipFrames(size_t frames) const
    {
        const size_t target = written() + frames * 4;
        // 600 waits of 5 ms give up after about three seconds without failing, so callers that
        // must have sound or silence check the frame count themselves.
        for (int i = 0; i < 600 && written() < target; ++i)
            waitMs(5);
    }

    // Lets the mixer write `frames` frames and reports what they hold.
    Peaks mixFor(size_t frames) const
    {
        // Taken before the wait, so the peaks cover only what is written from here on, which may
        // be more than the frames asked for.
        const size_t from = written();
        skipFrames(frames);
        return peaksFrom(from);
    }

    // Frames a change may take to reach the output: the buffer being mixed when it was made.
    static constexpr size_t kSettle = 2 * MixerAudioBackend::kBufferFrames;
    static constexpr size_t kMeasure = 4 * MixerAudioBackend::kBufferFrames;
};

} // namespace

TEST_F(DiskOutputTest, APlayingVoiceIsMixedAndAStoppedOneIsSilent)
{
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "only the audio subsystem starts";
    const auto sample = backend.loadSample(demoSound("sfx/laser_loop.wav"), 1.0f);
    ASSERT_NE(sample, AudioBackend::kNoSample);

    skipFrames(kSettle);
    const Peaks before = mixFor(kMeasure);
    // Checked beside the peaks because an empty reading would also have peaks of 0.
    EXPECT_GE(before.frames, kMeasure) << "the disk driver writes the mix as it goes";
    EXPECT_EQ(before.left + before.right, 0);

    const auto voice = backend.startVoice(sample, true, {});
    ASSERT_NE(voice, AudioBackend::kNoVoice);
    skipFrames(kSettle);
    const Peaks playing = mixFor(kMeasure);
    EXPECT_GE(playing.frames, kMeasure);
    EXPECT_GT(playing.left, 3000);
    EXPECT_GT(playing.right, 3000);
    EXPECT_TRUE(backend.isVoicePlaying(voice));

    backend.stopVoice(voice);
    // The voice counts as stopped at once, while the output still needs the settling time below.
    EXPECT_FALSE(backend.isVoicePlaying(voice));
    skipFrames(kSettle);
    const Peaks after = mixFor(kMeasure);
    EXPECT_GE(after.frames, kMeasure);
    EXPECT_EQ(after.left + after.right, 0);
}

TEST_F(DiskOutputTest, GainAndPanShapeTheVoiceFromItsFirstBuffer)
{
    const auto sample = backend.loadSample(demoSound("sfx/laser_loop.wav"), 1.0f);
    ASSERT_NE(sample, AudioBackend::kNoSample);
    skipFrames(kSettle);
    // Measured before the voice starts and with no settling afterwards, so even one buffer mixed
    // at another gain would show up as a peak.
    const size_t start = written();
    const auto silent = backend.startVoice(sample, true, {0.0f, 0.0f, 0.0f});
    skipFrames(kMeasure);
    const Peaks muted = peaksFrom(start);
    EXPECT_EQ(muted.left + muted.right, 0) << "gain 0 holds from the very first sample";
    backend.stopVoice(silent);

    const auto left = backend.startVoice(sample, true, {1.0f, -1.0f, 0.0f});
    skipFrames(kSettle);
    const Peaks panned = mixFor(kMeasure);
    EXPECT_GT(panned.left, 3000);
    EXPECT_EQ(panned.right, 0);

    // Changes the voice while it runs: the centred pan brings back the right side, silent until
    // now, and the quarter gain lowers the left. With an earlier left peak of 12000, the new one
    // must stay below 6000.
    backend.setVoiceMix(left, {0.25f, 0.0f, 0.0f});
    skipFrames(kSettle);
    const Peaks quieter = mixFor(kMeasure);
    EXPECT_GT(quieter.right, 500);
    EXPECT_LT(quieter.left, panned.left / 2);
}

TEST_F(DiskOutputTest, StaleVoicesAndBadSamplesAreRefused)
{
    LogCapture log;
    // Begins like a WAV file but holds no valid sound, so the refusal has to come from decoding
    // it, not from failing to find it.
    folder.write("noise.wav", "RIFF....WAVEfmt this is not a sound");
    EXPECT_EQ(backend.loadSample(folder.file("noise.wav"), 1.0f), AudioBackend::kNoSample);
    EXPECT_EQ(backend.loadSample(folder.file("missing.wav"), 1.0f), AudioBackend::kNoSample);
    EXPECT_TRUE(log.contains("noise.wav"));

    const auto sample = backend.loadSample(demoSound("sfx/clock_tick.wav"), 2.0f);
    ASSERT_NE(sample, AudioBackend::kNoSample);
    const auto first = backend.startVoice(sample, false, {});
    ASSERT_NE(first, AudioBackend::kNoVoice);
    skipFrames(kMeasure); // 30 ms at double speed: long over
    EXPECT_FALSE(backend.isVoicePlaying(first));
    // Started with true, so unlike the first voice it is still playing when the stale id is
    // stopped and when the sample is freed.
    const auto second = backend.startVoice(sample, true, {});
    EXPECT_NE(second, first) << "a channel's next sound gets a new id";
    backend.stopVoice(first);
    EXPECT_TRUE(backend.isVoicePlaying(second)) << "stopping an ended voice leaves the channel's new sound alone";
    // Freeing a sample also ends the voice still playing it, and its id can start no new one.
    backend.freeSample(sample);
    EXPECT_FALSE(backend.isVoicePlaying(second));
    EXPECT_EQ(backend.startVoice(sample, false, {}), AudioBackend::kNoVoice);
}

TEST(MixerAudioBackend, FallsBackToTheDummyDriverWhenNoDeviceOpens)
{
    // The environment belongs to the whole process, so this must overwrite the "disk" a fixture
    // test may have left there.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudioBackend backend;
    EXPECT_EQ(backend.open(4), AudioBackend::OpenResult::silent);
    EXPECT_EQ(backend.driverName(), "dummy");
    // The silent fallback still hands out voices, so callers need no separate path for a machine
    // without sound.
    EXPECT_TRUE(backend.hasFreeVoice());
    backend.close();
    EXPECT_EQ(backend.driverName(), "");
    // The forced driver does not outlive the backend.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), std::string("no-such-driver"));
}
