/*
 * Plays sound events through the event system into a fake audio backend and reads back the voices,
 * gains and samples that result. A test fills the manifest with event definitions, then load()
 * opens the system and hands the manifest over, and play() gets an instance and starts it. Fades
 * move on by the time passed to update(), which also takes in samples from the background loader.
 * Tests that shut the backend's decode gate catch the system halfway through loading a group.
 */
#include "input/sound/SoundEventSystem.h"

#include "support/FakeAudioBackend.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

namespace {

// update() is given microseconds, so kSecond / 4 is a quarter of a second.
constexpr uint64_t kSecond = 1'000'000;

SoundEventDef eventDef(const std::string& path, const std::string& category = "sfx")
{
    SoundEventDef def;
    def.path = path;
    // "game/sfx/hit" has its last slash at index 8, so the name starts at 9 and gives "hit.wav".
    // Without a slash, rfind's npos plus one wraps to 0 and the whole path is used.
    def.files = {path.substr(path.rfind('/') + 1) + ".wav"};
    def.category = category;
    return def;
}

class SoundEventSystemTest : public ::testing::Test
{
protected:
    TempFolder folder;
    FakeAudioBackend backend;
    // Built on backend, which therefore has to be declared before it.
    SoundEventSystem events {backend};
    SoundManifest manifest;

    // The order matters: tests reach the music category as categories[1].
    SoundEventSystemTest() { manifest.categories = {{"sfx", 1.0f}, {"music", 0.5f}}; }

    // Treat the returned reference as good only until the next add(), which may move the stored
    // events. Tests finish their changes before load(). Events meant to have unreadable files are
    // pushed to the manifest directly, since this helper writes each file named.
    SoundEventDef& add(SoundEventDef def)
    {
        for (const auto& file : def.files)
            folder.write(file, "sample");
        manifest.events.push_back(std::move(def));
        return manifest.events.back();
    }

    void load()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(events.open(8));
        events.loadProject(manifest, folder.path());
    }

    SoundEventHandle play(const std::string& group, const std::string& name)
    {
        SoundEventHandle handle = 0;
        EXPECT_EQ(events.getEvent(group, name, handle), SoundResult::ok);
        EXPECT_TRUE(events.start(handle));
        return handle;
    }

    // Null when no playing voice uses the file, so a voice that may have ended is checked before
    // it is read.
    const FakeAudioBackend::Voice* voiceOf(const std::string& file) { return backend.playingVoiceOf("/" + file); }

    // Frames of no time until the loader's samples are all taken in.
    void finishLoading()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (events.samplesLoading() > 0 && std::chrono::steady_clock::now() < deadline) {
            events.update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A loader that never finishes fails here after 30 seconds instead of hanging the run.
        ASSERT_EQ(events.samplesLoading(), 0);
    }
};

} // namespace

TEST_F(SoundEventSystemTest, GettingEventsAnswersNotFoundFailedOrOk)
{
    add(eventDef("game/sfx/hit")).maxInstances = 2;
    SoundEventDef broken = eventDef("game/sfx/broken");
    broken.files = {"missing.wav"};
    manifest.events.push_back(broken);
    load();
    LogCapture log;

    SoundEventHandle h = 0;
    EXPECT_EQ(events.getEvent("game/sfx", "nothing", h), SoundResult::eventNotFound);
    EXPECT_EQ(events.getEvent("game", "sfx/hit", h), SoundResult::ok) << "the group is everything before the last /";
    // Gives the place back: this instance was got but not started, and would otherwise use up one
    // of the two that the plays below need.
    events.stop(h, true);
    EXPECT_EQ(events.getEvent("game/sfx", "broken", h), SoundResult::eventNotFound);
    EXPECT_EQ(events.getEvent("game/sfx", "broken", h), SoundResult::eventNotFound);
    // The first and last mention are the same one, so the second failing call added nothing to the
    // log.
    EXPECT_EQ(log.joined().find("broken"), log.joined().rfind("broken")) << "an unreadable event is reported once";

    // The instance limit counts got and playing instances.
    play("game/sfx", "hit");
    play("game/sfx", "hit");
    EXPECT_EQ(events.getEvent("game/sfx", "hit", h), SoundResult::eventFailed);
    EXPECT_EQ(h, SoundEventSystem::kNoEvent);
    backend.finishVoice(backend.playingVoices().front()->id);
    events.update(1000);
    EXPECT_EQ(events.getEvent("game/sfx", "hit", h), SoundResult::ok) << "an ended one-shot frees its place";
}

TEST_F(SoundEventSystemTest, NoFreeVoiceFailsTheEventAndEndedHandlesStayHarmless)
{
    add(eventDef("game/sfx/hit"));
    load();
    backend.voiceLimit = 1;
    const SoundEventHandle first = play("game/sfx", "hit");
    SoundEventHandle h = 0;
    // The only voice is taken by the first instance, and the refusal comes from getEvent()
    // already, before any start().
    EXPECT_EQ(events.getEvent("game/sfx", "hit", h), SoundResult::eventFailed);

    backend.finishVoice(backend.playingVoices().front()->id);
    events.update(1000);
    EXPECT_FALSE(events.isAlive(first));
    // Calls on an ended handle do nothing. The next instance gets a different handle, so an old
    // one can't reach it by mistake.
    events.setVolume(first, 0.3f);
    events.stop(first, false);
    const SoundEventHandle second = play("game/sfx", "hit");
    EXPECT_NE(second, first);
    EXPECT_EQ(backend.playingVoices().size(), 1u);
}

TEST_F(SoundEventSystemTest, VoiceGainIsEventTimesInstanceTimesCategory)
{
    add(eventDef("game/sfx/hit")).volume = 0.5f;
    add(eventDef("game/music/song", "music"));
    load();
    const SoundEventHandle hit = play("game/sfx", "hit");
    play("game/music", "song");
    events.setVolume(hit, 0.8f);
    events.setPan(hit, -0.25f);
    // 0.5 for the event times 0.8 for the instance times 1.0 for sfx is 0.4. The song has only its
    // category's 0.5.
    EXPECT_FLOAT_EQ(voiceOf("hit.wav")->mix.gain, 0.4f);
    EXPECT_FLOAT_EQ(voiceOf("hit.wav")->mix.pan, -0.25f);
    EXPECT_FLOAT_EQ(voiceOf("song.wav")->mix.gain, 0.5f);

    events.setCategoryVolume(events.findCategory("sfx"), 0.5f);
    // 0.5 times 0.8 times the new 0.5 is 0.2, with no update() in between.
    EXPECT_FLOAT_EQ(voiceOf("hit.wav")->mix.gain, 0.2f) << "a category change reaches playing voices";
    EXPECT_FLOAT_EQ(voiceOf("song.wav")->mix.gain, 0.5f);
    EXPECT_EQ(events.findCategory("nothing"), -1);
}

TEST_F(SoundEventSystemTest, FadesInAndOutOverTheirTimes)
{
    SoundEventDef& def = add(eventDef("game/music/song", "music"));
    def.fadeInSeconds = 0.5f;
    def.fadeOutSeconds = 1.0f;
    def.loop = true;
    // At full category volume the gain read back is the fade alone.
    manifest.categories[1].volume = 1.0f;
    load();
    const SoundEventHandle song = play("game/music", "song");
    EXPECT_TRUE(voiceOf("song.wav")->loop);
    EXPECT_FLOAT_EQ(voiceOf("song.wav")->mix.gain, 0.0f);
    events.update(kSecond / 4);
    // A quarter of a second into a half-second fade is halfway, 0.5. The next step runs past the
    // end, and the gain stays at 1.
    EXPECT_NEAR(voiceOf("song.wav")->mix.gain, 0.5f, 1e-5f);
    events.update(kSecond);
    EXPECT_FLOAT_EQ(voiceOf("song.wav")->mix.gain, 1.0f);

    events.stop(song, false);
    EXPECT_TRUE(events.isAlive(song)) << "a stop without 'immediately' fades out first";
    events.update(kSecond * 3 / 4);
    ASSERT_NE(voiceOf("song.wav"), nullptr);
    // Three quarters of the one-second fade-out are gone, leaving 0.25. The last quarter ends the
    // instance and its voice.
    EXPECT_NEAR(voiceOf("song.wav")->mix.gain, 0.25f, 1e-5f);
    events.update(kSecond / 4);
    EXPECT_FALSE(events.isAlive(song));
    EXPECT_EQ(voiceOf("song.wav"), nullptr);

    const SoundEventHandle again = play("game/music", "song");
    events.stop(again, true);
    // An immediate stop skips the fade-out, so the instance is gone without an update().
    EXPECT_FALSE(events.isAlive(again));
    EXPECT_EQ(voiceOf("song.wav"), nullptr);
}

TEST_F(SoundEventSystemTest, OcclusionLowPassesAndDucksAlongItsRange)
{
    SoundEventDef& def = add(eventDef("game/music/song", "music"));
    // The cutoff in Hz and the gain reached at full occlusion.
    def.occlusion = SoundOcclusionDef {500.0f, 0.6f};
    add(eventDef("game/sfx/hit"));
    manifest.categories[1].volume = 1.0f;
    load();
    const SoundEventHandle song = play("game/music", "song");
    const SoundEventHandle hit = play("game/sfx", "hit");
    EXPECT_TRUE(events.hasParameter(song, "occlusion"));
    EXPECT_FALSE(events.hasParameter(song, "other"));
    EXPECT_FALSE(events.hasParameter(hit, "occlusion"));

    struct Case
    {
        float value, gain, cutoff;
    };
    // The cutoff moves by equal ratios, not equal steps, so halfway is the geometric mean of the
    // open cutoff and 500 Hz.
    const float halfway = std::sqrt(500.0f * SoundEventSystem::kOpenCutoffHz);
    // The parameter runs from 0 to 100 and is clamped: 250 acts as 100 and -5 as 0. Gain falls in
    // a straight line, so 50 gives 1 - 0.5 * 0.4 = 0.8. A cutoff of 0 means no low-pass at all.
    for (const Case c : {Case {0, 1.0f, 0}, Case {100, 0.6f, 500}, Case {50, 0.8f, halfway}, Case {250, 0.6f, 500},
             Case {-5, 1.0f, 0}}) {
        SCOPED_TRACE(c.value);
        events.setParameter(song, "occlusion", c.value);
        EXPECT_NEAR(voiceOf("song.wav")->mix.gain, c.gain, 1e-5f);
        // The tolerance scales with the cutoff, 0.05 Hz at 500, so an expected 0 must be met
        // exactly.
        EXPECT_NEAR(voiceOf("song.wav")->mix.lowPassHz, c.cutoff, c.cutoff * 1e-4f);
    }
}

TEST_F(SoundEventSystemTest, CategoriesStopAndPauseTheirOwnInstances)
{
    add(eventDef("game/sfx/hit")).loop = true;
    add(eventDef("game/music/song", "music")).loop = true;
    load();
    const int sfx = events.findCategory("sfx");
    const SoundEventHandle hit = play("game/sfx", "hit");
    const SoundEventHandle song = play("game/music", "song");

    events.setCategoryPaused(sfx, true);
    EXPECT_TRUE(voiceOf("hit.wav")->paused);
    EXPECT_FALSE(voiceOf("song.wav")->paused);
    const SoundEventHandle late = play("game/sfx", "hit");
    // Two voices now play hit.wav, so the late one is picked as the newest, at the back, and not
    // by its file name.
    EXPECT_TRUE(backend.voice(backend.playingVoices().back()->id)->paused) << "starts paused in a paused category";
    events.setCategoryPaused(sfx, false);
    EXPECT_FALSE(voiceOf("hit.wav")->paused);

    events.stopCategory(sfx);
    EXPECT_FALSE(events.isAlive(hit));
    EXPECT_FALSE(events.isAlive(late));
    EXPECT_TRUE(events.isAlive(song));
}

TEST_F(SoundEventSystemTest, GroupDataStaysLoadedOtherSamplesOnlyWhileUsed)
{
    add(eventDef("game/sfx/hit"));
    add(eventDef("game/sfx/step"));
    add(eventDef("game/music/song", "music"));
    load();
    events.loadGroupData("game/sfx");
    // Only the two events directly in game/sfx are queued, with one file each; the song is not.
    EXPECT_EQ(events.samplesLoading(), 2);
    finishLoading();
    EXPECT_EQ(backend.loadedSampleCount(), 2);
    EXPECT_EQ(events.groupEventCount("game/sfx"), 2);
    EXPECT_EQ(events.groupEventCount("game"), 0) << "groups do not include their sub-groups";

    const SoundEventHandle song = play("game/music", "song");
    // The song was not loaded with a group, so getting it brings in its sample: two plus one.
    EXPECT_EQ(backend.loadedSampleCount(), 3);
    events.stop(song, true);
    EXPECT_EQ(backend.loadedSampleCount(), 2) << "the music sample goes with its last instance";
    const SoundEventHandle hit = play("game/sfx", "hit");
    events.stop(hit, true);
    // The group still holds hit.wav, so the sample outlives its last instance.
    EXPECT_EQ(backend.loadedSampleCount(), 2);

    events.freeGroupData("game/sfx");
    EXPECT_EQ(backend.loadedSampleCount(), 0);
    events.close();
    EXPECT_FALSE(backend.isOpen());
    SoundEventHandle h = 0;
    EXPECT_EQ(events.getEvent("game/sfx", "hit", h), SoundResult::eventNotFound) << "a closed system has no events";
}

TEST_F(SoundEventSystemTest, EventsWithSeveralSamplesPickAmongThem)
{
    SoundEventDef def = eventDef("game/sfx/step");
    def.files = {"a.wav", "b.wav", "c.wav"};
    def.pitch = 1.5f;
    add(def);
    load();
    std::set<std::string> used;
    // With even picks, the chance that 60 tries miss one of the three files is about one in ten
    // billion.
    for (int i = 0; i < 60; ++i) {
        const SoundEventHandle h = play("game/sfx", "step");
        used.insert(backend.allSamples()[size_t(backend.playingVoices().back()->sample)].path);
        events.stop(h, true);
    }
    EXPECT_EQ(used.size(), 3u);
    // Pitch is given when a sample is decoded, so it is checked on the samples and not on the
    // voices.
    for (const auto& sample : backend.allSamples())
        EXPECT_FLOAT_EQ(sample.pitch, 1.5f);
}

TEST_F(SoundEventSystemTest, AnEventGotBeforeItsSamplesArrivedPlaysAtOnce)
{
    for (const char* name : {"held", "step", "thud"})
        add(eventDef(std::string("game/sfx/") + name));
    SoundEventDef pair = eventDef("game/sfx/pair");
    pair.files = {"pair_a.wav", "pair_b.wav"};
    add(pair);
    load();
    backend.closeDecodeGate();
    events.loadGroupData("game/sfx");
    // "held" was added first, which makes it the file the loader begins with.
    backend.waitForDecodesStarted(1); // the loader holds "held" mid-file
    EXPECT_EQ(events.samplesLoading(), 5);

    // Not begun yet: decoded on the asking thread, without waiting for the file in the loader.
    play("game/sfx", "step");
    play("game/sfx", "pair");
    EXPECT_NE(voiceOf("step.wav"), nullptr);
    // Getting an event takes in all its files, though one voice plays only one of them: five less
    // one for "step" and two for "pair" leaves "held" and "thud".
    EXPECT_EQ(events.samplesLoading(), 2);

    // The file in the loader's hands is waited for, then plays.
    std::thread opener([this] {
        // The delay lets the play() below block on "held" before the gate opens.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        backend.openDecodeGate();
    });
    play("game/sfx", "held");
    opener.join();
    EXPECT_NE(voiceOf("held.wav"), nullptr);
    finishLoading();
    EXPECT_EQ(backend.loadedSampleCount(), 5);
    EXPECT_EQ(backend.decodesStarted(), 5) << "no file is decoded twice";
    EXPECT_EQ(backend.decodedPending(), 0);
}

TEST_F(SoundEventSystemTest, UnreadableSamplesFromTheLoaderAreReportedOnceWhenTakenIn)
{
    add(eventDef("game/sfx/hit"));
    SoundEventDef broken = eventDef("game/sfx/broken");
    broken.files = {"missing.wav", "also_missing.wav"};
    // Pushed without add(), so neither file is ever written.
    manifest.events.push_back(broken);
    load();
    LogCapture log;
    events.loadGroupData("game/sfx");
    // The reports come as update() takes in the failed results, before anyone has asked for the
    // event.
    finishLoading();
    EXPECT_TRUE(log.contains("missing.wav: not a readable sound")) << log.joined();
    EXPECT_TRUE(log.contains("\"game/sfx/broken\" has no readable sample")) << log.joined();
    SoundEventHandle h = 0;
    EXPECT_EQ(events.getEvent("game/sfx", "broken", h), SoundResult::eventNotFound);
    // Getting the broken event afterwards fails without a second report.
    EXPECT_EQ(log.joined().find("has no readable"), log.joined().rfind("has no readable"));
    play("game/sfx", "hit");
}

TEST_F(SoundEventSystemTest, FreeingOrReplacingWhileLoadingDropsWhatIsQueued)
{
    for (const char* name : {"a", "b", "c"})
        add(eventDef(std::string("game/sfx/") + name));
    load();
    backend.closeDecodeGate();
    events.loadGroupData("game/sfx");
    backend.waitForDecodesStarted(1);
    events.freeGroupData("game/sfx");
    // Freeing empties the count at once, including the file the loader is still held in.
    EXPECT_EQ(events.samplesLoading(), 0);

    events.loadGroupData("game/sfx");
    events.loadProject(manifest, folder.path());
    EXPECT_EQ(events.samplesLoading(), 0) << "a new project forgets the old one's queue";
    // The held decode can now end. Its result belongs to no event any more, and the counts after
    // close() show that it was freed and not kept as a sample.
    backend.openDecodeGate();
    events.close();
    EXPECT_EQ(backend.decodedPending(), 0);
    EXPECT_EQ(backend.loadedSampleCount(), 0);
}
