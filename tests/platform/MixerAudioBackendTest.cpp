// The real mixer, writing its output through SDL's "disk" driver into a file the test reads back.
#include "platform/MixerAudioBackend.h"

#include "support/DiskAudioOutput.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WavFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

class MixerDiskTest : public ::testing::Test
{
protected:
    // Declared before the backend, so the output is set up before SetUp opens the device and is
    // destroyed after the backend.
    DiskAudioOutput output;
    MixerAudioBackend backend;
    AudioBackend::SampleId laser = AudioBackend::kNoSample;

    void SetUp() override
    {
        ASSERT_EQ(backend.open(8), AudioBackend::OpenResult::device);
        ASSERT_EQ(backend.driverName(), "disk");
        laser = backend.loadSample(demoSoundFolder() + "/sfx/laser_loop.wav", 1.0f);
        ASSERT_NE(laser, AudioBackend::kNoSample);
    }
    void TearDown() override { backend.close(); }
};

} // namespace

TEST_F(MixerDiskTest, APlayingVoiceIsMixedAndAStoppedOneIsSilent)
{
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "only the audio subsystem starts";
    const auto before = output.measure();
    // Checked along with the peaks because a file that had stopped growing would also look silent.
    EXPECT_GE(before.frames, DiskAudioOutput::kMeasure) << "the disk driver writes the mix as it goes";
    EXPECT_EQ(before.loudest(), 0);

    const auto voice = backend.startVoice(laser, true, {});
    ASSERT_NE(voice, AudioBackend::kNoVoice);
    const auto playing = output.measure();
    EXPECT_GE(playing.frames, DiskAudioOutput::kMeasure);
    EXPECT_GT(playing.left, 3000);
    EXPECT_GT(playing.right, 3000);
    EXPECT_TRUE(backend.isVoicePlaying(voice));

    backend.stopVoice(voice);
    EXPECT_FALSE(backend.isVoicePlaying(voice));
    const auto after = output.measure();
    EXPECT_GE(after.frames, DiskAudioOutput::kMeasure);
    EXPECT_EQ(after.loudest(), 0);
}

TEST_F(MixerDiskTest, GainAndPanShapeTheVoiceFromItsFirstBuffer)
{
    output.skipFrames(DiskAudioOutput::kSettle);
    // Taken before the voice starts, so the peaks cover its first buffer too. A voice that began
    // at full gain and was turned down a moment later would be heard here.
    const size_t start = output.written();
    const auto silent = backend.startVoice(laser, true, {0.0f, 0.0f, 0.0f});
    output.skipFrames(DiskAudioOutput::kMeasure);
    EXPECT_EQ(output.peaksFrom(start).loudest(), 0) << "gain 0 holds from the very first sample";
    backend.stopVoice(silent);

    const auto left = backend.startVoice(laser, true, {1.0f, -1.0f, 0.0f});
    const auto panned = output.measure();
    EXPECT_GT(panned.left, 3000);
    EXPECT_EQ(panned.right, 0);

    // The first value is the gain and the second the pan. Moving the pan from -1 to 0 brings the
    // right side back, while the gain of 0.25 takes the left below half of its earlier peak.
    backend.setVoiceMix(left, {0.25f, 0.0f, 0.0f});
    const auto quieter = output.measure();
    EXPECT_GT(quieter.right, 500);
    EXPECT_LT(quieter.left, panned.left / 2);
}

TEST_F(MixerDiskTest, StaleVoicesAndBadSamplesAreRefused)
{
    LogCapture log;
    TempFolder folder;
    // Starts like a WAV file but holds no usable format, so the load fails while decoding and not
    // on opening the file.
    folder.write("noise.wav", "RIFF....WAVEfmt this is not a sound");
    EXPECT_EQ(backend.loadSample(folder.file("noise.wav"), 1.0f), AudioBackend::kNoSample);
    EXPECT_EQ(backend.loadSample(folder.file("missing.wav"), 1.0f), AudioBackend::kNoSample);
    EXPECT_TRUE(log.contains("noise.wav"));

    const auto tick = backend.loadSample(demoSoundFolder() + "/sfx/clock_tick.wav", 2.0f);
    ASSERT_NE(tick, AudioBackend::kNoSample);
    const auto first = backend.startVoice(tick, false, {});
    ASSERT_NE(first, AudioBackend::kNoVoice);
    output.measure(); // 30 ms at double speed: long over
    EXPECT_FALSE(backend.isVoicePlaying(first));
    // Looped, so that it is still sounding when the stale id is stopped below; a one-shot could
    // have ended by itself and hidden the difference.
    const auto second = backend.startVoice(tick, true, {});
    EXPECT_NE(second, first) << "a channel's next sound gets a new id";
    backend.stopVoice(first);
    EXPECT_TRUE(backend.isVoicePlaying(second)) << "stopping an ended voice leaves the channel's new sound alone";
    // Freeing a sample also stops the voices that play it, and its id is refused from then on.
    backend.freeSample(tick);
    EXPECT_FALSE(backend.isVoicePlaying(second));
    EXPECT_EQ(backend.startVoice(tick, false, {}), AudioBackend::kNoVoice);
}

TEST_F(MixerDiskTest, SamplesDecodedOnOtherThreadsPlayOnceAdded)
{
    LogCapture log;
    // Two threads decode at once, as the loader and the GUI thread may.
    DecodedSample fast, plain, missing;
    // Each thread writes only its own results, and endDecodeThread is called on the thread that
    // decoded, as its last step.
    std::thread first([&] {
        fast = backend.decodeSample(demoSoundFolder() + "/sfx/laser_loop.wav", 2.0f);
        backend.endDecodeThread();
    });
    std::thread second([&] {
        plain = backend.decodeSample(demoSoundFolder() + "/sfx/laser_loop.wav", 1.0f);
        missing = backend.decodeSample(demoSoundFolder() + "/sfx/missing.wav", 1.0f);
        backend.endDecodeThread(); // the failed decode left SDL's error text in this thread
    });
    // Both joins come before any result is read, since the threads write to these locals by
    // reference.
    first.join();
    second.join();
    ASSERT_NE(fast.data, nullptr) << fast.warning;
    ASSERT_NE(plain.data, nullptr) << plain.warning;
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_NE(missing.warning.find("not a readable sound"), std::string::npos) << missing.warning;
    // A failed decode hands its text back in `warning` and leaves the logging to the caller.
    EXPECT_TRUE(log.lines().empty()) << "decoding logs nothing: " << log.joined();

    // The decoded data is moved in, so the backend owns it from here and `plain` must not be used
    // for it again.
    const auto sample = backend.addSample(std::move(plain.data));
    ASSERT_NE(sample, AudioBackend::kNoSample);
    EXPECT_EQ(backend.addSample(nullptr), AudioBackend::kNoSample);
    const auto voice = backend.startVoice(sample, true, {});
    ASSERT_NE(voice, AudioBackend::kNoVoice);
    const auto playing = output.measure();
    EXPECT_GT(playing.left, 3000);
    EXPECT_GT(playing.right, 3000);
    // `fast` is never added: it is freed here, with the output still open, and leaks nothing.
}

TEST(MixerAudioBackend, FallsBackToTheDummyDriverWhenNoDeviceOpens)
{
    // SDL falls back to the environment variable of this name when no hint is set. After close()
    // the hint must therefore read as this value again, not as "dummy".
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudioBackend backend;
    EXPECT_EQ(backend.open(4), AudioBackend::OpenResult::silent);
    EXPECT_EQ(backend.driverName(), "dummy");
    EXPECT_TRUE(backend.hasFreeVoice());
    backend.close();
    EXPECT_EQ(backend.driverName(), "");
    // The forced driver does not outlive the backend.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), std::string("no-such-driver"));
}

// A file past the streaming size plays from disk on each voice: a one-shot ends and frees its
// voice, a loop starts over past the file's end, and freeing the sample stops it.
TEST(MixerStreaming, StreamedVoicesEndLoopAndFreeLikeDecodedOnes)
{
    DiskAudioOutput output;
    TempFolder folder;
    // 20 s at 44.1 kHz is past the streaming size; at pitch 16 it lasts 55125 output frames, of
    // which the first 11025 are audible.
    constexpr size_t kFrames = 44100 * 20;
    // One run through the file in output frames: 882000 / 16 = 55125.
    constexpr size_t kPass = kFrames / 16;
    static_assert(kFrames * 2 > MixerAudioBackend::kStreamMinBytes);
    // The third argument is the audible part, 176400 frames, which pitch 16 shortens to 11025 of
    // output; the rest of the file is silent.
    const std::string path = writeLongWav(folder.file("long.wav"), 44100, 44100 * 4, kFrames);
    MixerAudioBackend backend;
    // With a single voice, hasFreeVoice() tells directly whether the stream has given its voice
    // back.
    ASSERT_EQ(backend.open(1), AudioBackend::OpenResult::device);
    const auto fast = backend.loadSample(path, 16.0f);
    ASSERT_NE(fast, AudioBackend::kNoSample);

    const auto once = backend.startVoice(fast, false, {});
    ASSERT_NE(once, AudioBackend::kNoVoice);
    EXPECT_FALSE(backend.hasFreeVoice());
    EXPECT_GT(output.measure().loudest(), 3000);
    // A whole further pass on top of what was measured, so the one-shot is past its end wherever
    // the measurement stopped.
    output.skipFrames(kPass);
    EXPECT_FALSE(backend.isVoicePlaying(once)) << "a one-shot stream ends with its file";
    EXPECT_TRUE(backend.hasFreeVoice());

    const auto loop = backend.startVoice(fast, true, {});
    ASSERT_NE(loop, AudioBackend::kNoVoice) << "the ended stream's voice is taken again";
    output.skipFrames(kPass + DiskAudioOutput::kSettle);
    // Marked once the first pass is over. The window that follows is one full pass long, so it
    // takes in the audible start of a pass wherever it begins; a loop that ran out at the end of
    // the file would leave it silent.
    const size_t secondPass = output.written();
    output.skipFrames(kPass);
    EXPECT_TRUE(backend.isVoicePlaying(loop));
    EXPECT_GT(output.peaksFrom(secondPass).loudest(), 3000) << "the loop starts over from the file's first frame";

    backend.freeSample(fast);
    EXPECT_FALSE(backend.isVoicePlaying(loop));
    EXPECT_EQ(output.measure().loudest(), 0);
    EXPECT_EQ(backend.startVoice(fast, true, {}), AudioBackend::kNoVoice);
    backend.close();
}
