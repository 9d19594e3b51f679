/*
 * Plays sounds and music through the player and checks which sample voices result, with their
 * gain, pan and filter. Most tests hand it a fake backend and a small project in a temporary
 * folder: init opens the output and starts loading the effects in the background, calls start or
 * change voices, and update moves loop requests, sustained sounds and fades on by frame time. The
 * disk tests at the end use the real mixer instead and measure the audio that it writes.
 */
#include "input/sound/MixerSoundPlayer.h"

#include "support/DiskAudioOutput.h"
#include "support/FakeAudioBackend.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// One frame in microseconds, slightly under 1/60 s. Thirty frames make 499,980 and not half a
// second, which is why fades are compared with a tolerance.
constexpr uint64_t kFrame = 16666;

// Each event is here for one rule: "once" for the instance limit, the looping effects for held and
// sustained sounds, song_a for occlusion and song_c for its fade-out. The effects category's own
// 0.8 shows up as a factor in the expected gains below.
constexpr const char* kProject = R"({
  "categories": [ { "name": "sfx", "volume": 0.8 }, { "name": "music", "volume": 1.0 } ],
  "events": [
    { "path": "kestrune/sfx/hit", "files": ["sfx/hit.wav"], "category": "sfx" },
    { "path": "kestrune/sfx/hum", "files": ["sfx/hum.wav"], "category": "sfx", "loop": true },
    { "path": "kestrune/sfx/laser", "files": ["sfx/laser.wav"], "category": "sfx", "loop": true },
    { "path": "kestrune/sfx/once", "files": ["sfx/once.wav"], "category": "sfx", "maxInstances": 1 },
    { "path": "kestrune/music/song_a", "files": ["music/a.wav"], "category": "music", "loop": true,
      "occlusion": { "lowPassHz": 500, "duck": 0.5 } },
    { "path": "kestrune/music/song_b", "files": ["music/b.wav"], "category": "music", "loop": true },
    { "path": "kestrune/music/song_c", "files": ["music/c.wav"], "category": "music", "loop": true, "fadeOut": 1.0 }
  ]
})";

// Builds the project, the sample files and the player, but leaves init to the test so that the
// backend can be prepared first.
class MixerSoundPlayerTest : public ::testing::Test
{
protected:
    TempFolder folder;
    // Not owned: the player holds the backend, and this pointer is good for as long as the player
    // lives. That includes the time after shutdown, when tests still ask whether the output is
    // open.
    FakeAudioBackend* backend = nullptr;
    std::unique_ptr<MixerSoundPlayer> player;

    MixerSoundPlayerTest()
    {
        // The files hold plain text rather than audio, which is enough for the fake backend.
        for (const char* file : {"hit", "hum", "laser", "once"})
            folder.write(std::string("sound/sfx/") + file + ".wav", "sample");
        for (const char* file : {"a", "b", "c"})
            folder.write(std::string("sound/music/") + file + ".wav", "sample");
        folder.write("sound/kestrune.json", kProject);
        auto fake = std::make_unique<FakeAudioBackend>();
        // The pointer has to be taken before the move below empties the unique_ptr.
        backend = fake.get();
        player = std::make_unique<MixerSoundPlayer>(std::move(fake), folder.file("sound/kestrune.json"));
    }

    // A failed ASSERT leaves only this helper, so the calling test carries on after recording the
    // failure.
    void start() { ASSERT_TRUE(player->init()); }

    // The newest playing voice of a sample file ("hit.wav"), or null.
    const FakeAudioBackend::Voice* voice(const std::string& file) const { return backend->playingVoiceOf("/" + file); }
    // No voice gives -1, so a stopped sound cannot be mistaken for one that plays at gain 0.
    float gainOf(const std::string& file) const { return voice(file) ? voice(file)->mix.gain : -1.0f; }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            player->update(kFrame);
    }
    // Frames until the effects' samples are all taken in.
    void finishLoading()
    {
        // Decoding runs on another thread, but finished samples are taken in by update, so waiting
        // without calling it would never end. The deadline turns a stuck loader into a failure
        // instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player->eventSystem().samplesLoading() > 0 && std::chrono::steady_clock::now() < deadline) {
            player->update(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(player->eventSystem().samplesLoading(), 0);
    }
};

} // namespace

TEST_F(MixerSoundPlayerTest, InitOpensTheOutputAndLoadsTheEffectsGroup)
{
    // With the gate closed before init no decode can finish, so the counts of 0 loaded and 4
    // loading do not depend on thread timing.
    backend->closeDecodeGate();
    start();
    EXPECT_TRUE(backend->isOpen());
    EXPECT_EQ(backend->openedVoices(), MixerSoundPlayer::kVoices);
    EXPECT_EQ(backend->loadedSampleCount(), 0) << "init returns before the samples are decoded";
    // Four effects are waiting; the three music files are not part of the background load.
    EXPECT_EQ(player->eventSystem().samplesLoading(), 4);
    backend->openDecodeGate();
    finishLoading();
    EXPECT_EQ(backend->loadedSampleCount(), 4) << "the effects arrive in the background, music when played";
    EXPECT_TRUE(player->init()) << "a second init changes nothing";
    player->shutdown();
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(player->playSound("hit", 1, 0), SoundResult::eventNotFound) << "calls after shut-down are harmless";
    player->startLoop("hum", 1, 0);
    player->playMusic("song_a");
    player->update(kFrame);
}

// Shut-down has to wait for a loader that is in the middle of a file, and then free whatever it
// had decoded but not yet handed over.
TEST_F(MixerSoundPlayerTest, ShuttingDownWhileSamplesLoadEndsTheLoaderAndFreesThem)
{
    backend->closeDecodeGate();
    start();
    // Makes sure that the loader is really inside a decode before the shut-down begins.
    backend->waitForDecodesStarted(1);
    EXPECT_EQ(player->playSound("once", 1, 0), SoundResult::ok) << "a sample not yet loaded still plays";
    // The loader is held inside a file while shut-down begins; the gate opens while it waits.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        backend->openDecodeGate();
    });
    player->shutdown();
    opener.join();
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(backend->decodedPending(), 0) << "nothing decoded is left behind";
    EXPECT_EQ(backend->loadedSampleCount(), 0);

    // The next start loads everything again.
    start();
    finishLoading();
    EXPECT_EQ(backend->loadedSampleCount(), 4);
    EXPECT_EQ(player->playSound("hit", 1, 0), SoundResult::ok);
    player->shutdown();
    EXPECT_EQ(backend->decodedPending(), 0);
}

TEST_F(MixerSoundPlayerTest, InitFailsOnlyWhenTheLibraryCannotStart)
{
    // A silent open still counts as a successful start; only a failed one makes init return false.
    backend->openResult = AudioBackend::OpenResult::silent;
    EXPECT_TRUE(player->init()) << "no device: the game runs silently";
    player->shutdown();
    backend->openResult = AudioBackend::OpenResult::failed;
    EXPECT_FALSE(player->init());
}

// A project that cannot be used does not make init fail. The warning names the file, and later
// calls find no events and do nothing.
TEST_F(MixerSoundPlayerTest, AMissingOrBrokenProjectLeavesTheGameSilentWithAWarning)
{
    // The empty text stands for a missing file. The others are JSON of the wrong shape, an event
    // list that is a number, and text that is not JSON.
    for (const char* text : {"", "[1, 2]", "{ \"events\": 5 }", "not json at all"}) {
        SCOPED_TRACE(text);
        if (*text)
            folder.write("sound/kestrune.json", text);
        else
            std::remove(folder.file("sound/kestrune.json").c_str());
        LogCapture log;
        start();
        EXPECT_TRUE(log.contains("kestrune.json")) << log.joined();
        EXPECT_EQ(player->playSound("hit", 1, 0), SoundResult::eventNotFound);
        player->setSoundVolume(0.5f);
        player->playMusic("song_a");
        player->update(kFrame);
        // Needed before the next round, since init on a running player changes nothing and would
        // not read the new file.
        player->shutdown();
    }
}

// The result tells an unknown name from a known event that could not start. Music names and null
// count as unknown here.
TEST_F(MixerSoundPlayerTest, OneShotsPlayWithVolumeAndPanOrReportWhyNot)
{
    start();
    EXPECT_EQ(player->playSound("hit", 0.5f, -0.5f), SoundResult::ok);
    EXPECT_FLOAT_EQ(gainOf("hit.wav"), 0.4f) << "volume times the effects category's own 0.8";
    EXPECT_FLOAT_EQ(voice("hit.wav")->mix.pan, -0.5f);
    EXPECT_EQ(player->playSound("nothing", 1, 0), SoundResult::eventNotFound);
    EXPECT_EQ(player->playSound("song_a", 1, 0), SoundResult::eventNotFound) << "music is not an effect";
    EXPECT_EQ(player->playSound(nullptr, 1, 0), SoundResult::eventNotFound);
    EXPECT_EQ(player->playSound("once", 1, 0), SoundResult::ok);
    EXPECT_EQ(player->playSound("once", 1, 0), SoundResult::eventFailed) << "its instance limit is 1";
    // The numbers themselves are pinned, so renumbering the results fails here.
    EXPECT_EQ(static_cast<int>(SoundResult::eventFailed), 83);
    EXPECT_EQ(static_cast<int>(SoundResult::eventNotFound), 89);
}

// Each startLoop adds a holder and each releaseLoop takes one away; the voice stops when the last
// is gone. The entry stays with a count of 0, which further releases do not push below zero.
TEST_F(MixerSoundPlayerTest, HeldLoopsCountTheirHolders)
{
    start();
    player->startLoop("hum", 1.0f, 0.0f);
    player->startLoop("hum", 1.0f, 0.0f);
    EXPECT_EQ(backend->playingCountOf("/hum.wav"), 1) << "one event however many hold it";
    EXPECT_EQ(player->heldLoop("hum")->count, 2);
    player->releaseLoop("hum");
    EXPECT_NE(voice("hum.wav"), nullptr) << "one holder left";
    player->releaseLoop("hum");
    EXPECT_EQ(voice("hum.wav"), nullptr);
    EXPECT_EQ(player->heldLoop("hum")->count, 0);
    player->releaseLoop("hum");
    // A name that was never started is ignored.
    player->releaseLoop("never started");
    EXPECT_EQ(player->heldLoop("hum")->count, 0) << "releasing a silent loop changes nothing";

    player->adjustLoop("hum", 0.2f, 0.0f);
    EXPECT_EQ(voice("hum.wav"), nullptr) << "adjusting does not start a loop";
    player->startLoop("hum", 1.0f, 0.0f);
    EXPECT_EQ(player->heldLoop("hum")->count, 1);
    player->startLoop("nothing", 1.0f, 0.0f);
    EXPECT_NE(player->heldLoop("nothing"), nullptr);
    EXPECT_EQ(player->heldLoop("nothing")->count, 0) << "a loop that cannot play keeps an empty entry";
}

TEST_F(MixerSoundPlayerTest, LoopRequestsAreAveragedWithTheAppliedValueAtTheNextUpdate)
{
    start();
    player->startLoop("hum", 1.0f, 1.0f);
    player->startLoop("hum", 0.5f, 0.0f);
    // The first start plays at once with its own volume, 1.0 * 0.8. The second call's 0.5 is only
    // collected until the update.
    EXPECT_FLOAT_EQ(gainOf("hum.wav"), 0.8f) << "requests take effect at the update";
    player->update(kFrame);
    // Both requests are averaged: (1.0 + 0.5) / 2 = 0.75 for the volume and (1.0 + 0.0) / 2 = 0.5
    // for the pan.
    EXPECT_FLOAT_EQ(gainOf("hum.wav"), 0.75f * 0.8f);
    EXPECT_FLOAT_EQ(voice("hum.wav")->mix.pan, 0.5f);

    // The applied 0.75 counts as one sample among this tick's requests.
    player->adjustLoop("hum", 0.0f, 0.0f);
    player->adjustLoop("hum", 0.0f, 0.0f);
    EXPECT_EQ(player->heldLoop("hum")->count, 2) << "adjusting adds no holder";
    player->update(kFrame);
    // Three samples now count: (0.75 + 0 + 0) / 3 = 0.25, and for the pan 0.5 / 3.
    EXPECT_FLOAT_EQ(gainOf("hum.wav"), 0.25f * 0.8f);
    EXPECT_FLOAT_EQ(voice("hum.wav")->mix.pan, 0.5f / 3.0f);
    // After an update the applied value is the one sample left, ready to be averaged with the next
    // requests.
    EXPECT_EQ(player->heldLoop("hum")->samples, 1);
}

TEST_F(MixerSoundPlayerTest, StopAllLoopsSilencesEffectsAndForgetsHolders)
{
    start();
    player->startLoop("hum", 1.0f, 0.0f);
    player->startLoop("hum", 1.0f, 0.0f);
    player->playSound("hit", 1.0f, 0.0f);
    player->playMusic("song_b");
    // Twenty frames are ample, so the sound can be silenced only by the stop and not by running
    // out.
    player->sustainSound("laser", 20, 1.0f, 0.0f);
    player->stopAllLoops();
    EXPECT_EQ(voice("hum.wav"), nullptr);
    EXPECT_EQ(voice("hit.wav"), nullptr);
    EXPECT_EQ(voice("laser.wav"), nullptr);
    EXPECT_NE(voice("b.wav"), nullptr) << "music goes on";
    // The entry itself is gone, unlike after a release, where it stays with a count of 0.
    EXPECT_EQ(player->heldLoop("hum"), nullptr);

    player->startLoop("hum", 1.0f, 0.0f);
    // One release is enough. Had the two earlier holders survived the stop, the loop would still
    // be playing.
    player->releaseLoop("hum");
    EXPECT_EQ(voice("hum.wav"), nullptr) << "holders from before the stop no longer count";

    // A sustained sound renewed after the stop plays again rather than renewing the stopped one.
    player->sustainSound("laser", 20, 1.0f, 0.0f);
    EXPECT_NE(voice("laser.wav"), nullptr);
}

// A sustained sound has no release call. Each renewal sets its remaining frames again, and it ends
// by itself once the renewals stop.
TEST_F(MixerSoundPlayerTest, SustainedSoundsPlayWhileRenewedAndStopWhenTheirFramesRunOut)
{
    start();
    player->sustainSound("laser", 2, 1.0f, 0.0f);
    // The voice's id is kept because a restart would give a new voice with the same file name.
    const auto id = voice("laser.wav")->id;
    for (int tick = 0; tick < 10; ++tick) {
        player->sustainSound("laser", 2, 0.5f, 0.0f);
        player->update(kFrame);
    }
    ASSERT_NE(voice("laser.wav"), nullptr);
    EXPECT_EQ(voice("laser.wav")->id, id) << "renewing does not restart";
    EXPECT_NEAR(gainOf("laser.wav"), 0.5f * 0.8f, 1e-3f);

    // One update already followed the last renewal inside the loop. The voice outlasts this second
    // one and stops at the third.
    player->update(kFrame);
    EXPECT_NE(voice("laser.wav"), nullptr) << "one frame of the two left";
    player->update(kFrame);
    EXPECT_EQ(voice("laser.wav"), nullptr) << "stopped after about 2/60 s without renewal";
    player->sustainSound("laser", 2, 1.0f, 0.0f);
    EXPECT_NE(voice("laser.wav"), nullptr);
    EXPECT_NE(voice("laser.wav")->id, id);
}

// The current name, and not the playing voice, decides whether a request is new. After an unknown
// name has stopped the music the old name is still current, so that track stays silent until
// another name or stopMusic changes it.
TEST_F(MixerSoundPlayerTest, MusicSwitchesOnlyForANewKnownName)
{
    start();
    EXPECT_EQ(player->currentMusic(), "");
    EXPECT_FALSE(player->isMusicAudible());
    player->playMusic("song_a");
    const auto id = voice("a.wav")->id;
    EXPECT_EQ(player->currentMusic(), "song_a");
    EXPECT_TRUE(player->isMusicAudible());
    player->playMusic("song_a");
    // Null is ignored and leaves the track playing, unlike an unknown name.
    player->playMusic(nullptr);
    EXPECT_EQ(voice("a.wav")->id, id) << "the same name does not restart";

    player->playMusic("no_such_song");
    EXPECT_EQ(voice("a.wav"), nullptr) << "an unknown name stops the music";
    EXPECT_EQ(player->currentMusic(), "song_a") << "and keeps the old name";
    EXPECT_FALSE(player->isMusicAudible());
    player->playMusic("song_a");
    EXPECT_EQ(voice("a.wav"), nullptr) << "so asking for the old name does nothing";
    player->playMusic("hit");
    EXPECT_EQ(voice("hit.wav"), nullptr) << "effects are not music";

    player->playMusic("song_b");
    EXPECT_NE(voice("b.wav"), nullptr);
    // Stopping also clears the name, which the unknown name above did not do.
    player->stopMusic();
    EXPECT_EQ(voice("b.wav"), nullptr);
    EXPECT_EQ(player->currentMusic(), "");
    EXPECT_FALSE(player->isMusicAudible());
}

TEST_F(MixerSoundPlayerTest, TheOldTrackFadesOutByItsOwnFadeTime)
{
    start();
    player->playMusic("song_c");
    player->playMusic("song_b");
    EXPECT_NE(voice("c.wav"), nullptr) << "a track with a fade-out time fades while the next starts";
    // Half of song_c's one-second fade-out has passed, so its gain is about 0.5 while song_b
    // already plays in full.
    frames(30);
    EXPECT_NEAR(gainOf("c.wav"), 0.5f, 0.01f);
    // Sixty frames are 999,960 microseconds, just short of the second, so one more is needed to
    // end the fade.
    frames(31);
    EXPECT_EQ(voice("c.wav"), nullptr);
    EXPECT_FLOAT_EQ(gainOf("b.wav"), 1.0f);
}

// The fade runs on a scale of 0 to 100 and the gain is its value divided by 100. It starts at 100,
// so 30 frames bring it to about 50.
TEST_F(MixerSoundPlayerTest, MusicFadesAHundredPerSecondOfFrameTime)
{
    start();
    player->playMusic("song_b");
    player->setMusicFadeTarget(0.0f);
    EXPECT_FALSE(player->isMusicAudible()) << "a target of 0 is inaudible at once";
    frames(30);
    EXPECT_NEAR(player->musicFadeValue(), 50.0f, 0.01f);
    EXPECT_NEAR(gainOf("b.wav"), 0.5f, 1e-4f);
    frames(30);
    EXPECT_NEAR(player->musicFadeValue(), 0.0f, 0.01f);
    frames(5);
    EXPECT_FLOAT_EQ(player->musicFadeValue(), 0.0f) << "never past the target";
    EXPECT_FLOAT_EQ(gainOf("b.wav"), 0.0f);

    // The fade belongs to the player and not to the track, so switching songs does not bring the
    // sound back.
    player->playMusic("song_a");
    EXPECT_FLOAT_EQ(gainOf("a.wav"), 0.0f) << "a new track starts at the fade's level";
    player->setMusicFadeTarget(66.0f);
    // One update of about ten seconds could move the fade by 1000, yet it must stop at the target
    // of 66.
    player->update(kFrame * 600);
    EXPECT_FLOAT_EQ(player->musicFadeValue(), 66.0f);
    EXPECT_NEAR(gainOf("a.wav"), 0.66f, 1e-5f);
    player->setMusicFadeTarget(250.0f);
    EXPECT_FLOAT_EQ(player->musicFadeTarget(), 100.0f) << "targets stay within 0..100";
}

// Only song_a declares occlusion in the project: at 100 it gets its 500 Hz low-pass and its gain
// is ducked to 0.5. For song_b the same call has no effect.
TEST_F(MixerSoundPlayerTest, OcclusionReachesOnlyMusicThatHasTheParameter)
{
    start();
    player->playMusic("song_a");
    player->setMusicParameter(100.0f);
    EXPECT_FLOAT_EQ(voice("a.wav")->mix.lowPassHz, 500.0f);
    EXPECT_FLOAT_EQ(gainOf("a.wav"), 0.5f);
    player->playMusic("song_b");
    player->setMusicParameter(100.0f);
    EXPECT_FLOAT_EQ(voice("b.wav")->mix.lowPassHz, 0.0f);
    EXPECT_FLOAT_EQ(gainOf("b.wav"), 1.0f);
    // The parameter was last set to 100, but it is not carried over to the newly started track.
    player->playMusic("song_a");
    EXPECT_FLOAT_EQ(voice("a.wav")->mix.lowPassHz, 0.0f) << "a new track starts unoccluded";
}

// The player's volume multiplies the project's own category volume, and switching a category off
// silences it without forgetting the setting.
TEST_F(MixerSoundPlayerTest, CategoryVolumesScaleTheProjectsOwn)
{
    start();
    // "hum" loops, so even as a one-shot it keeps a voice to look at through the whole test.
    player->playSound("hum", 1.0f, 0.0f);
    player->playMusic("song_b");
    const SoundEventSystem& events = player->eventSystem();
    const int sfx = events.findCategory("sfx");
    const int music = events.findCategory("music");

    player->setSoundVolume(0.5f);
    // The player's 0.5 times the project's 0.8 gives 0.4. Music's own volume is 1.0, so 0.25 stays
    // 0.25 below.
    EXPECT_FLOAT_EQ(events.categoryVolume(sfx), 0.4f);
    EXPECT_FLOAT_EQ(gainOf("hum.wav"), 0.4f);
    EXPECT_FLOAT_EQ(player->soundVolume(), 0.5f);
    player->setMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(events.categoryVolume(music), 0.25f);
    EXPECT_FLOAT_EQ(player->musicVolume(), 0.25f);

    player->setSoundEnabled(false);
    EXPECT_FALSE(player->isSoundEnabled());
    EXPECT_FLOAT_EQ(gainOf("hum.wav"), 0.0f);
    player->setSoundEnabled(true);
    // The volume chosen before the switch-off comes back without being set again.
    EXPECT_FLOAT_EQ(events.categoryVolume(sfx), 0.4f);
    player->setMusicEnabled(false);
    EXPECT_FALSE(player->isMusicEnabled());
    EXPECT_FLOAT_EQ(events.categoryVolume(music), 0.0f);
    player->setMusicEnabled(true);
    EXPECT_FLOAT_EQ(events.categoryVolume(music), 0.25f);

    player->pauseAll();
    EXPECT_TRUE(voice("hum.wav")->paused);
    EXPECT_TRUE(voice("b.wav")->paused);
    player->resumeAll();
    EXPECT_FALSE(voice("hum.wav")->paused);
    EXPECT_FALSE(voice("b.wav")->paused);
}

// The whole way down: the demo project through the real mixer into SDL's disk output.
TEST(MixerSoundPlayerDisk, PlayingAnEventIsHeardAndStoppingItSilencesTheMix)
{
    DiskAudioOutput output;
    MixerSoundPlayer player(std::make_unique<MixerAudioBackend>(), demoSoundFolder() + "/kestrune.json");
    ASSERT_TRUE(player.init());
    // The mix must be silent before anything plays, or the later silence checks would prove
    // nothing.
    EXPECT_EQ(output.measure().loudest(), 0);

    player.startLoop("laser_loop", 1.0f, 0.0f);
    EXPECT_GT(output.measure().loudest(), 2000);
    // No update has run since the start, so both starting and releasing a loop take effect
    // directly in the call.
    player.releaseLoop("laser_loop");
    EXPECT_EQ(output.measure().loudest(), 0);

    player.playMusic("main_theme");
    EXPECT_GT(output.measure().loudest(), 2000);
    player.stopMusic();
    for (int i = 0; i < 60; ++i) // the music's fade-out runs on frame time
        player.update(kFrame);
    EXPECT_EQ(output.measure().loudest(), 0);
    player.shutdown();
}

namespace {

// Resident memory of this process in bytes.
size_t residentBytes()
{
    // On Linux the first two fields of this file are the total and the resident size, both counted
    // in pages, hence the product with the page size.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

// Half an hour of music starts as fast as a short effect: playMusic decodes no more of the track
// than its first buffers, and the first of them is mixed in the next buffer after the call.
TEST(MixerSoundPlayerDisk, LongMusicIsHeardWithinAFrameOfPlayMusic)
{
    DiskAudioOutput output;
    TempFolder folder;
    folder.write("sound/kestrune.json", R"({ "categories": [ { "name": "music" } ], "events": [
        { "path": "kestrune/music/long", "files": ["long.wav"], "category": "music", "loop": true } ] })");
    constexpr size_t kRate = 44100;
    constexpr size_t kTrackFrames = kRate * 60 * 30; // 300 MiB once decoded to stereo
    writeLongWav(folder.file("sound/long.wav"), kRate, kRate, kTrackFrames);
    MixerSoundPlayer player(std::make_unique<MixerAudioBackend>(), folder.file("sound/kestrune.json"));
    ASSERT_TRUE(player.init());
    // Lets the output run for a while first, so that its start-up counts neither towards the
    // memory nor towards the delay measured below.
    output.skipFrames(DiskAudioOutput::kSettle);

    // 44100 / 60 = 735 sample frames of audio for one frame of the game.
    constexpr size_t kFrameOfAudio = kRate / 60;
    const size_t memoryBefore = residentBytes();
    const size_t before = output.written();
    player.playMusic("long");
    // The output counts bytes, and a stereo frame of 16-bit samples takes 4 of them.
    const size_t duringCall = (output.written() - before) / 4;
    // The limit is 16 MiB, far below the size of the decoded track, yet roomy enough for the first
    // buffers.
    EXPECT_LT(residentBytes() - memoryBefore, size_t(16) << 20) << "the track was decoded whole";
    output.skipFrames(DiskAudioOutput::kSettle + kFrameOfAudio);
    // Besides the call itself (however busy the machine), the buffers already on their way to the
    // device and one frame are the only delay.
    EXPECT_LE(output.firstAudibleFrom(before), duringCall + DiskAudioOutput::kSettle + kFrameOfAudio);
    EXPECT_GT(output.measure().loudest(), 2000);
    player.shutdown();
}
