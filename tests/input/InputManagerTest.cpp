// The input managers: active device by activity, slots, and the gameplay manager's replay files
// (recording, naming, loading and playing back).
#include "input/InputManager.h"

#include "core/BuildStamp.h"
#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/SaveGame.h"
#include "feedback/FeedbackUploader.h"
#include "feedback/ReplayFolder.h"
#include "input/InputLogHeaderData.h"
#include "input/NullController.h"
#include "input/PadRelay.h"
#include "input/PadSource.h"
#include "input/ReplayController.h"
#include "input/ReplayFile.h"
#include "input/WXKeyboard.h"
#include "platform/LinuxUserSystemSource.h"
#include "support/FakePadBackend.h"
#include "support/LogCapture.h"
#include "support/ScriptedController.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;

namespace {

// Runs input managers over scripted, fake and replayed devices and checks which device becomes
// active, what a recording writes and how it plays back. A replay file is the level's bytes, then
// an optional story-state chunk, a header chunk and records of tick and mask. The recording tests
// read files the manager wrote, while the loading tests build the appended parts by hand. Devices
// are lent through shared pointers whose deleter does nothing, so each must exist as long as a
// manager may call it. Story state and random generators are process-wide, so the order of
// setting, recording and loading matters.
std::shared_ptr<GameControllerInterface> borrow(GameControllerInterface& device)
{
    return std::shared_ptr<GameControllerInterface>(&device, [](GameControllerInterface*) {});
}

// A keyboard and a pad (over the fake pad layer, port 0 plugged) in slots 1 and 2, as the
// gameplay manager has them.
struct DeviceFixture
{
    TempFolder folder;
    WXKeyboard keyboard {false};
    // Points into the backend that `pad` owns after the constructor moves it there; it is kept so
    // tests can change the pad's state.
    FakePadBackend* pads = nullptr;
    std::unique_ptr<PadSource> pad;
    InputManager manager;

    DeviceFixture()
    {
        auto backend = std::make_unique<FakePadBackend>();
        pads = backend.get();
        pads->setState(0, PadState {});
        // The address is taken in `pads` above, before this move empties `backend`. The path comes
        // from a function, so it is worked out when the pad source asks for it.
        pad = std::make_unique<PadSource>(std::move(backend), [this] { return folder.file(kPadConfigFileName); });
        manager.setSlot(1, borrow(keyboard));
        manager.setSlot(2, borrow(*pad));
        // The pad takes the first port that shows a press; that press itself counts for nothing.
        padButtons(kPadStart);
        pad->beginFrame(0);
        // The release needs a beginFrame of its own, so that the first test frame starts with the
        // port taken and no button held.
        padButtons(0);
        pad->beginFrame(0);
    }
    void padButtons(uint16_t buttons)
    {
        PadState state;
        state.buttons = buttons;
        pads->setState(0, state);
    }
    void frame(int tick)
    {
        // The devices get their new frame first, since update then chooses the active device from
        // what they show.
        manager.beginFrame(tick);
        manager.update(tick);
    }
};

// The byte image of a replay file, cut into its parts.
struct ReplayImage
{
    Bytes bytes;
    // The file starts with the level and the appended chunks follow directly, so this length is
    // also the offset where the tail begins.
    size_t levelSize = 0;
    std::span<const uint8_t> tail() const { return std::span(bytes).subspan(levelSize); }
};

// The zero in the middle makes sure the level is handled by length and not as text.
const Bytes kLevel = {'L', 'E', 'V', 'E', 'L', 0, 1, 2, 3};

// A fixed moment for recordings, so names made in "the same second" are predictable.
constexpr std::time_t kNoon = 1'700'000'000;

} // namespace

TEST(InputManager, ActiveDeviceFollowsActivity)
{
    DeviceFixture f;
    f.frame(1);
    EXPECT_EQ(f.manager.activeSlot(), 0) << "nothing pressed: the null device stays";
    EXPECT_NE(dynamic_cast<NullController*>(f.manager.activeDevice()), nullptr);

    // The steps run in order on one manager, so each begins with the active slot and held buttons
    // the previous one left.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int active;
    };
    const Step steps[] = {
        {"key down makes the keyboard active in the same update", [&] { f.keyboard.keyDown('W'); }, 1},
        {"key released", [&] { f.keyboard.keyUp('W'); }, 1},
        {"idle keyboard stays active", [] {}, 1},
        {"pad button makes the pad active", [&] { f.padButtons(kPadStart); }, 2},
        {"pad released", [&] { f.padButtons(0); }, 2},
        {"idle pad stays active", [] {}, 2},
        {"keyboard and pad together: the keyboard wins",
            [&] {
                // The pad is active when this step starts, so slot 1 wins by precedence and not by
                // staying active.
                f.keyboard.keyDown('D');
                f.padButtons(kPadDpadUp);
            },
            1},
    };
    // Tick 1 was used by the idle frame above, so the steps go on from 2.
    int tick = 2;
    for (const Step& step : steps) {
        step.act();
        f.frame(tick++);
        EXPECT_EQ(f.manager.activeSlot(), step.active) << step.what;
        EXPECT_EQ(f.manager.activeDevice(), f.manager.device(step.active)) << step.what;
    }
}

TEST(InputManager, SetActiveSlotFallsBackToTheFirstFilledSlot)
{
    DeviceFixture f;
    // The fallback picks slot 1, the keyboard, and not the null device that was active until now.
    EXPECT_TRUE(f.manager.setActiveSlot(3)) << "slot 3 is empty";
    EXPECT_EQ(f.manager.activeSlot(), 1);
    EXPECT_EQ(f.manager.activeDevice(), &f.keyboard);

    InputManager bare;
    GameControllerInterface* null = bare.activeDevice();
    // With no device to fall back on, the call reports failure, yet the slot number still changes
    // to 3.
    EXPECT_FALSE(bare.setActiveSlot(3));
    EXPECT_EQ(bare.activeSlot(), 3) << "the number is kept";
    EXPECT_EQ(bare.activeDevice(), null) << "the device is not";
    // Slots are numbered from 0, so kSlotCount is one past the last of them.
    EXPECT_FALSE(bare.setActiveSlot(InputManager::kSlotCount));
}

TEST(InputManager, FramesSkipSlotZeroAndConfigsSaveEverywhere)
{
    InputManager manager;
    ScriptedController zero, three, four;
    manager.setSlot(0, borrow(zero));
    manager.setSlot(3, borrow(three));
    manager.setSlot(4, borrow(four));
    // beginFrame passes over slot 0, while the update below does reach it: `zero` sees tick 9 but
    // not frame 7.
    manager.beginFrame(7);
    EXPECT_TRUE(zero.frames.empty());
    EXPECT_THAT(three.frames, ElementsAre(7));
    EXPECT_THAT(four.frames, ElementsAre(7));

    three.connected = false;
    manager.update(9);
    EXPECT_THAT(zero.updates, ElementsAre(9));
    EXPECT_TRUE(three.updates.empty()) << "unconnected devices are not updated";

    EXPECT_TRUE(manager.saveConfigs());
    four.saveResult = false;
    EXPECT_FALSE(manager.saveConfigs());
    // Two calls over three devices give six saves. `three` is still unconnected and is saved all
    // the same, and the failure of `four` changes the result, not the count.
    EXPECT_EQ(zero.saves + three.saves + four.saves, 6);
}

TEST(InputManager, ProcessManagersHoldTheGameDevices)
{
    EXPECT_NE(dynamic_cast<NullController*>(gameplayInput().device(0)), nullptr);
    EXPECT_EQ(gameplayInput().device(1), &gameplayInput().keyboard());
    EXPECT_EQ(gameplayInput().device(2), gPadSource);
    EXPECT_EQ(menuInput().device(1), &menuInput().keyboard());
    EXPECT_NE(dynamic_cast<PadRelay*>(menuInput().device(2)), nullptr);
    EXPECT_EQ(gameplayInput().device(3), nullptr);

    ScriptedController extra;
    attachGameplayDevice(3, borrow(extra));
    attachMenuDevice(3, borrow(extra));
    EXPECT_EQ(gameplayInput().device(3), &extra);
    EXPECT_EQ(menuInput().device(3), &extra);
    // `extra` lives on this test's stack while both managers live as long as the process, so the
    // slots must be emptied before it goes away.
    attachGameplayDevice(3, nullptr);
    attachMenuDevice(3, nullptr);
}

// Recording.

class ReplayRecordingTest : public ::testing::Test
{
protected:
    TempUserFolder user;
    InputManager manager;
    ScriptedController device;

    void SetUp() override
    {
        gComputerInfo.computeMachineId();
        // The clock stands still, so a second recording meets the name of the first, and the
        // expected names can be worked out from kNoon.
        manager.setClock([] { return kNoon; });
        manager.setSlot(3, borrow(device));
    }
    // Plays masks into the manager, one logic tick each from `firstTick`.
    void play(std::initializer_list<uint32_t> masks, int firstTick)
    {
        int tick = firstTick;
        for (uint32_t mask : masks) {
            device.nextMask = mask;
            // The mask is set before the update because the update is what reads it. The device
            // keeps the mask, so a later update without a new one sees it again.
            manager.update(tick++);
        }
    }
    // The moment is a parameter because a recording whose name is taken uses a later second than
    // the clock shows.
    std::string expectedName(std::time_t when) const
    {
        return replayFileName(replayUserHash("testbox", "tester"), replayTimeText(when));
    }
    ReplayImage readReplay(const std::string& path) const
    {
        auto bytes = readWholeFile(path);
        EXPECT_TRUE(bytes.has_value()) << path;
        return {bytes.value_or(Bytes {}), kLevel.size()};
    }
};

TEST_F(ReplayRecordingTest, FileHoldsLevelStoryStateHeaderAndOneRecordPerUpdate)
{
    saveGame().setFlag("met_the_dean", 3);
    // Taken before the recording starts: this is the story state the file must hold, whatever is
    // changed while it runs.
    Bytes save;
    saveGame().writeToBuffer(save);

    ASSERT_TRUE(manager.startRecording(kLevel, "./levels/w1.dat"));
    EXPECT_TRUE(manager.isRecording());
    EXPECT_EQ(manager.recordingPath(), user.replays() + "/" + expectedName(kNoon));
    EXPECT_THAT(expectedName(kNoon), ::testing::MatchesRegex("[0-9A-F]{8}_[0-9]{14}\\.rpy"));
    saveGame().setFlag("met_the_dean", 4); // later changes are not in the file

    play({0x1, 0x3}, 1);
    manager.update(0); // a mode change
    play({0x2}, 3);
    device.connected = false; // the active device unplugged: its records carry mask 0
    play({0x7}, 4);
    EXPECT_TRUE(manager.stopRecording());
    EXPECT_FALSE(manager.isRecording());
    EXPECT_FALSE(manager.stopRecording()) << "a second stop does nothing";

    const ReplayImage image = readReplay(manager.recordingPath());
    // The tail begins kLevel.size() bytes in, so the size is checked before anything is cut there.
    // The std::equal below also relies on it, as it reads that many bytes from the file.
    ASSERT_GT(image.bytes.size(), kLevel.size());
    EXPECT_TRUE(std::equal(kLevel.begin(), kLevel.end(), image.bytes.begin()));
    ByteReader in(image.tail());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.take(4).data()), 4), "gspr");
    const uint32_t saveSize = in.get<uint32_t>();
    const auto savedImage = in.take(saveSize);
    // The form with both ends also compares the lengths, so a longer or shorter stored state fails
    // too.
    EXPECT_TRUE(std::equal(save.begin(), save.end(), savedImage.begin(), savedImage.end()));
    // Tags lie backwards on disk: the header chunk that messages call 'rply' is stored as "ylpr".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.take(4).data()), 4), "ylpr");
    const uint32_t headerSize = in.get<uint32_t>();
    InputLogHeaderData header;
    ASSERT_TRUE(header.readBlob(in.take(headerSize)));
    EXPECT_EQ(header.machineId, gComputerInfo.machineIdString());
    EXPECT_EQ(header.machineId.size(), ComputerInfo::kMachineIdTextLength);
    EXPECT_EQ(header.machineIdAgain, header.machineId);
    EXPECT_EQ(header.recordedAt, replayTimeText(kNoon));
    EXPECT_EQ(header.levelPath, "./levels/w1.dat");
    EXPECT_EQ(header.revision, std::string(buildRevision()));

    std::vector<std::pair<uint32_t, uint32_t>> records;
    // A record is two 32-bit numbers, the tick and then the mask. The loop stops when fewer than 8
    // bytes remain, and atEnd then shows that no part of a record was left over.
    while (in.remaining() >= 8) {
        const uint32_t tick = in.get<uint32_t>();
        records.emplace_back(tick, in.get<uint32_t>());
    }
    EXPECT_TRUE(in.atEnd());
    using R = std::pair<uint32_t, uint32_t>;
    // Five updates give five records. The update with tick 0 repeats mask 0x3, because the device
    // still held it, and tick 4 carries 0 instead of 0x7, because the device was unplugged.
    EXPECT_THAT(records, ElementsAre(R {1, 0x1}, R {2, 0x3}, R {0, 0x3}, R {3, 0x2}, R {4, 0}));
}

namespace {

// How many descriptors of this process have `path` open.
int openDescriptorsOf(const std::string& path)
{
    // The links under /proc/self/fd name resolved paths, so the path is resolved too before the
    // two are compared.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path);
    int count = 0;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code gone; // the iterator's own descriptor may close under it
        // When the link cannot be read, read_symlink returns an empty path, which does not match,
        // so a vanished descriptor is not counted.
        if (std::filesystem::read_symlink(fd.path(), gone) == file)
            ++count;
    }
    return count;
}

// Reads the recording when it is woken, as the real uploader would start an upload, and notes
// whether the game still had it open: the file's writes are unbuffered, so its size alone cannot
// tell a closed file from one still being written.
struct PeekingUploader : FTPUploader
{
    // The three lists grow together, one entry in each per wake, so equal positions belong to the
    // same call.
    std::vector<std::string> paths;
    std::vector<size_t> sizesSeen;
    std::vector<int> openWhenWoken;
    void wake(const char* path) override
    {
        paths.emplace_back(path);
        sizesSeen.push_back(readWholeFile(path).value_or(Bytes {}).size());
        openWhenWoken.push_back(openDescriptorsOf(path));
    }
    void finish() override { }
};

} // namespace

TEST_F(ReplayRecordingTest, UploaderIsToldOnlyOnceTheFileIsComplete)
{
    auto uploader = std::make_unique<PeekingUploader>();
    // The reference is taken before the pointer is moved away; the object itself stays where it
    // is, so the test can go on reading what it noted.
    PeekingUploader& seen = *uploader;
    feedbackUploads().adopt(std::move(uploader));
    ASSERT_TRUE(manager.startRecording(kLevel, "w1"));
    play({1, 2, 3}, 1);
    EXPECT_TRUE(seen.paths.empty()) << "nobody hears of a recording while it runs";
    // The size is read after the stop inside the same lambda, so it is that of the finished file,
    // to compare with what the uploader saw when woken.
    const size_t complete = [&] {
        (void)manager.stopRecording();
        return readWholeFile(manager.recordingPath())->size();
    }();
    EXPECT_THAT(seen.paths, ElementsAre(manager.recordingPath()));
    EXPECT_THAT(seen.sizesSeen, ElementsAre(complete));
    EXPECT_THAT(seen.openWhenWoken, ElementsAre(0)) << "the recording was closed before the uploader heard of it";
    (void)manager.stopRecording();
    // No recording was running at the second stop, so it woke nobody.
    EXPECT_EQ(seen.paths.size(), 1u);
}

TEST_F(ReplayRecordingTest, EveryNewRecordingCapsTheFolderWhateverTheConsent)
{
    // With consent given an upload may still never come (no server address, a worker a failed
    // reply ended), so the cap holds in both cases.
    const int32_t kept = saveGame().config().consentBits;
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "uploads allowed" : "uploads off");
        // Each round starts from an empty folder, so what the first round left does not count in
        // the second.
        std::filesystem::remove_all(user.replays());
        std::filesystem::create_directories(user.replays());
        // The old files are dated an hour back, so they are clearly older than the recording about
        // to be made.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (size_t i = 0; i < ReplayFolder::kCapFiles + 5; ++i) {
            const std::string path = user.replays() + "/old" + std::to_string(i) + ".rpy";
            std::ofstream(path) << "r";
            std::filesystem::last_write_time(path, old);
        }
        saveGame().config().setUploadConsent(allowed);
        ASSERT_TRUE(manager.startRecording(kLevel, "w1"));
        (void)manager.stopRecording();
        // Five files too many are cut down to the cap when the recording starts, and its own file
        // then comes on top. The cut does not count the new file, hence the one extra.
        EXPECT_EQ(listFolderSorted(user.replays(), ".rpy").size(), ReplayFolder::kCapFiles + 1)
            << "the cap's files and the new recording";
    }
    // The settings are shared by the process, so the consent that was there before the test is put
    // back.
    saveGame().config().consentBits = kept;
}

TEST_F(ReplayRecordingTest, RecordingsInTheSameSecondNeverReplaceEachOther)
{
    // A file already lying under the first name (from another run) is kept too.
    const std::string squatter = user.replays() + "/" + expectedName(kNoon);
    // Holds 7 bytes, which the size check further down uses to see that the file was not replaced.
    ASSERT_TRUE(writeFileAtomically(squatter, std::string_view("keep me")));

    std::vector<std::string> paths;
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(manager.startRecording(kLevel, "w" + std::to_string(run)));
        play({uint32_t(run + 1)}, 1);
        ASSERT_TRUE(manager.stopRecording());
        paths.push_back(manager.recordingPath());
    }
    // The clock stays at kNoon, and that name is taken. The first run moves on to kNoon + 1, the
    // second finds both names taken and gets kNoon + 2, and the third gets kNoon + 3.
    EXPECT_THAT(paths,
        ElementsAre(user.replays() + "/" + expectedName(kNoon + 1), user.replays() + "/" + expectedName(kNoon + 2),
            user.replays() + "/" + expectedName(kNoon + 3)));
    EXPECT_EQ(readWholeFile(squatter).value_or(Bytes {}).size(), 7u);
    for (int run = 0; run < 3; ++run) {
        const ReplayImage image = readReplay(paths[size_t(run)]);
        const auto tail = parseReplayTail(image.tail());
        ASSERT_TRUE(tail.has_value());
        InputLogHeaderData header;
        ASSERT_TRUE(header.readBlob(tail->header));
        EXPECT_EQ(header.levelPath, "w" + std::to_string(run));
        EXPECT_EQ(header.recordedAt, replayTimeText(kNoon + run + 1)) << "the header names the file's second";
        // Each run played one mask of its own, 1, 2 or 3, so a file overwritten by a later run
        // would show the wrong mask here.
        EXPECT_THAT(tail->masks, ElementsAre(uint32_t(run + 1)));
    }
}

TEST_F(ReplayRecordingTest, RecordingThatCannotBeCreatedReportsFailure)
{
    // "Replay Data" is a plain file: nothing can be created inside it, even by root.
    std::filesystem::remove_all(user.replays());
    // A file stands where the folder should be, so the failure does not depend on access rights.
    ASSERT_TRUE(writeFileAtomically(user.replays(), std::string_view("in the way")));
    LogCapture log;
    EXPECT_FALSE(manager.startRecording(kLevel, "w1"));
    EXPECT_TRUE(log.contains("could not be created")) << log.joined();
    EXPECT_FALSE(manager.isRecording());
    // Updates must still work after a failed start, and they must not bring a recording into
    // being: the stop below finds none.
    play({1}, 1);
    EXPECT_FALSE(manager.stopRecording());
}

TEST_F(ReplayRecordingTest, SharedLevelIsWrittenAsItIsWithoutACopy)
{
    // The loader's bytes with a refused tail after the objects: only the first `length` go in.
    auto level = std::make_shared<Bytes>(kLevel);
    // The buffer is now 11 bytes long, of which the recording is told to take the first 9.
    level->insert(level->end(), {0xde, 0xad});
    const std::shared_ptr<const Bytes> shared = level;
    ASSERT_TRUE(manager.startRecording(shared, kLevel.size(), "w1"));
    EXPECT_GE(shared.use_count(), 2) << "the recording holds the loader's bytes until they are written";
    play({0x5, 0x6}, 1);
    ASSERT_TRUE(manager.stopRecording());
    EXPECT_EQ(shared.use_count(), 2) << "written and let go (the test's two names)";

    const ReplayImage image = readReplay(manager.recordingPath());
    ASSERT_GT(image.bytes.size(), kLevel.size());
    EXPECT_TRUE(std::equal(kLevel.begin(), kLevel.end(), image.bytes.begin()));
    const auto tail = parseReplayTail(image.tail());
    ASSERT_TRUE(tail);
    EXPECT_THAT(tail->masks, ElementsAre(0x5u, 0x6u));
    // The buffer has 11 bytes and 12 are asked for. The call is refused rather than reading past
    // the end.
    EXPECT_FALSE(manager.startRecording(shared, shared->size() + 1, "w2")) << "a length past the bytes";
}

TEST_F(ReplayRecordingTest, OnlyOneRecordingAtATime)
{
    ASSERT_TRUE(manager.startRecording(kLevel, "w1"));
    const std::string first = manager.recordingPath();
    // The refusal must leave the running recording as it was: its path stays, and the folder still
    // holds one file.
    EXPECT_FALSE(manager.startRecording(kLevel, "w2"));
    EXPECT_EQ(manager.recordingPath(), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user.replays()), {}), 1);
}

// Loading and playing back.

TEST_F(ReplayRecordingTest, RecordedMasksPlayBackTickForTickAcrossAPause)
{
    saveGame().setFlag("story", 7);
    ASSERT_TRUE(manager.startRecording(kLevel, "w1"));
    std::vector<int> randomAtStart;
    for (int i = 0; i < 4; ++i)
        randomAtStart.push_back(gameRand());
    // Both generators are read directly after the start. Playback must bring them back to this
    // same point, so the same draws are made in the same order after loading.
    const uint32_t twisterAtStart = MTRand_int32().next();

    // What the game saw at each logic tick: current and previous mask of the active device.
    struct Seen
    {
        uint32_t current, previous;
        bool operator==(const Seen&) const = default;
    };
    // Rebuilds both masks from the button queries alone. A button that is down was down before
    // unless it was just pressed; one that is up was down before if it was just released. After
    // 0x1 then 0x9, bit 0 is held and bit 3 newly pressed, giving current 0x9 and previous 0x1.
    const auto seenNow = [](GameControllerInterface& dev) {
        Seen s {0, 0};
        for (int b = 0; b < kControlButtonCount; ++b) {
            if (dev.isDown(b))
                s.current |= controlButtonBit(b);
            if (dev.isDown(b) ? !dev.wasPressed(b) : dev.wasReleased(b))
                s.previous |= controlButtonBit(b);
        }
        return s;
    };
    std::vector<Seen> recorded;
    // The repeated masks check held buttons, the zeros check releases, and 0x2 to 0x3 adds a
    // button while another is held.
    const uint32_t script[] = {0x1, 0x1, 0x9, 0x0, 0x400, 0x400, 0x20000, 0x0, 0x2, 0x3};
    int tick = 1;
    for (uint32_t mask : script) {
        device.nextMask = mask;
        manager.update(tick++);
        recorded.push_back(seenNow(*manager.activeDevice()));
        // `tick` has already moved on, so this runs after tick 4 and before tick 5. The seven
        // updates with tick 0 go into the file but not into `recorded`, which holds logic ticks
        // only.
        if (tick == 5) { // the pause menu: entered, some menu frames, left
            device.nextMask = 0x20000;
            for (int frame = 0; frame < 6; ++frame)
                manager.update(0);
            device.nextMask = 0x0;
            manager.update(0);
        }
    }
    ASSERT_TRUE(manager.stopRecording());
    // The story flag and both seeds are changed, so matching values after loading must come from
    // the replay and not from leftover state.
    saveGame().setFlag("story", 8);
    gameSrand(99);
    MTRand_int32::seed(99);

    const ReplayImage image = readReplay(manager.recordingPath());
    InputManager player;
    ScriptedController keyboard;
    player.setSlot(1, borrow(keyboard));
    // Slot 1 is made active first, so there is a known slot for endReplay to return to.
    player.setActiveSlot(1);
    ASSERT_TRUE(player.loadReplay(image.tail()));
    EXPECT_EQ(player.activeSlot(), InputManager::kReplaySlot);
    EXPECT_EQ(player.slotBeforeReplay(), 1);
    EXPECT_NE(dynamic_cast<ReplayController*>(player.activeDevice()), nullptr);
    EXPECT_EQ(saveGame().getFlag("story"), 7) << "the story state of the recording's start";
    EXPECT_FALSE(saveGame().savingEnabled());
    std::vector<int> randomAtPlayback;
    for (int i = 0; i < 4; ++i)
        randomAtPlayback.push_back(gameRand());
    EXPECT_EQ(randomAtPlayback, randomAtStart);
    EXPECT_EQ(MTRand_int32().next(), twisterAtStart);

    std::vector<Seen> played;
    for (tick = 1; tick <= int(std::size(script)); ++tick) {
        // The pause comes at another place and length than in the recording: four updates before
        // tick 8 instead of seven before tick 5. Tick 7 left 0x20000 held, and tick 8 must still
        // report its release, so the pause may neither use up a numbered record nor disturb the
        // previous mask.
        if (tick == 8) // the watcher pauses elsewhere
            for (int frame = 0; frame < 4; ++frame)
                player.update(0);
        player.update(tick);
        played.push_back(seenNow(*player.activeDevice()));
        // At the last tick either answer is accepted; the update after the loop, with tick 11, is
        // where the input must have run out.
        EXPECT_TRUE(player.activeDevice()->hasMoreInput() || tick == int(std::size(script))) << tick;
    }
    EXPECT_EQ(played, recorded);
    player.update(tick);
    EXPECT_FALSE(player.activeDevice()->hasMoreInput());

    EXPECT_TRUE(player.endReplay());
    EXPECT_EQ(player.activeSlot(), 1);
}

namespace {

// The appended part of a replay, built by hand.
Bytes chunk(const char* tagOnDisk, std::span<const uint8_t> body, uint32_t claimed)
{
    Bytes out(tagOnDisk, tagOnDisk + 4);
    ByteWriter w(out);
    // The claimed length is written as given, even where it differs from the body, so a case can
    // describe a chunk longer than its bytes.
    w.write(claimed);
    w.writeBytes(body);
    return out;
}
// The plain form claims the body's real size, for chunks that are meant to be whole.
Bytes chunk(const char* tagOnDisk, std::span<const uint8_t> body) { return chunk(tagOnDisk, body, body.size()); }
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes records(std::initializer_list<std::pair<uint32_t, uint32_t>> list)
{
    Bytes out;
    // Uses the game's own record writer, so the order and width of tick and mask match what
    // recordings hold.
    for (const auto& [tick, mask] : list)
        appendReplayRecord(out, tick, mask);
    return out;
}

} // namespace

TEST(InputManagerReplay, DamagedAppendedPartsAreRefusedAndChangeNothing)
{
    Bytes save;
    saveGame().writeToBuffer(save);
    InputLogHeaderData header;
    header.randomSeed = 5;
    const Bytes blob = header.toBlob();
    const Bytes two = records({{1, 0x1}, {2, 0x2}});
    // The whole replay in its proper order; several cases below are this one cut at a computed
    // place.
    const Bytes sound = join({chunk("gspr", save), chunk("ylpr", blob), two});

    struct Case
    {
        const char* name;
        Bytes appended;
        std::string warning;
    };
    // A chunk head is 8 bytes, tag and length, so a cut at 6 falls inside the first one and
    // save.size() + 8 + 5 inside the second. Two records and three bytes make 19, which 4 does not
    // divide. The claimed 0xFFFFFFF0 is the 4294967280 of the message.
    const Case cases[] = {
        {"nothing appended", {}, "ends inside a chunk head"},
        {"cut inside the first head", Bytes(sound.begin(), sound.begin() + 6), "ends inside a chunk head"},
        {"save length past the end", join({chunk("gspr", save, 0xFFFFFFF0u), chunk("ylpr", blob)}),
            "claims 4294967280 bytes"},
        {"save chunk cut short", Bytes(sound.begin(), sound.begin() + 8 + save.size() / 2), "claims"},
        {"cut inside the header's head", Bytes(sound.begin(), sound.begin() + 8 + save.size() + 5),
            "ends inside a chunk head"},
        {"header length past the end", join({chunk("gspr", save), chunk("ylpr", blob, blob.size() + 1)}), "claims"},
        {"no header chunk", join({chunk("gspr", save), two}), "where the 'rply' header belongs"},
        {"unknown first chunk", join({chunk("XXXX", blob), chunk("gspr", save)}), "where the 'rply' header belongs"},
        {"records not a multiple of 4", join({chunk("ylpr", blob), two, Bytes {1, 2, 3}}), "not a multiple of 4"},
        // More records than any recording holds: refused before a record is read.
        {"one record more than a replay may hold",
            join({chunk("ylpr", blob), Bytes((kMaxReplayRecords + 1) * kReplayRecordSize, 0)}),
            "it holds 1048577 records, more than the 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputManager manager;
        ScriptedController keyboard;
        manager.setSlot(1, borrow(keyboard));
        manager.setActiveSlot(1);
        // Set after `save` was taken: a refused replay must leave this value and not bring in the
        // one from its story chunk.
        saveGame().setFlag("story", 1);
        LogCapture log;
        EXPECT_FALSE(manager.loadReplay(c.appended, "bad.rpy"));
        EXPECT_TRUE(log.contains("bad.rpy: not a replay")) << log.joined();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_EQ(manager.device(InputManager::kReplaySlot), nullptr);
        EXPECT_EQ(manager.activeSlot(), 1);
        // Still 0 although slot 1 is active: the slot is only noted when a replay takes over, and
        // none did.
        EXPECT_EQ(manager.slotBeforeReplay(), 0);
        EXPECT_TRUE(saveGame().savingEnabled());
        EXPECT_EQ(saveGame().getFlag("story"), 1);
    }
}

TEST(InputManagerReplay, AcceptedAppendedParts)
{
    InputLogHeaderData header;
    const Bytes blob = header.toBlob();
    const Bytes two = records({{1, 0x1}, {2, 0x2}});
    struct Case
    {
        const char* name;
        Bytes appended;
        size_t records;
        bool stopsSaving; // a story state loaded from the replay turns saving off for good
        const char* warning = nullptr; // null: none
    };
    Bytes save;
    saveGame().writeToBuffer(save);
    // Loading a story state turns saving off, so this copy is put back before each case; otherwise
    // a case would inherit the result of the one before.
    const SaveGame savingOn = saveGame();
    // In the last case two records and 4 bytes make 20, a multiple of 4 but not of 8. That is
    // accepted with a warning, unlike a tail that 4 does not divide.
    const Case cases[] = {
        {"without the story state", join({chunk("ylpr", blob), two}), 2, false},
        {"no records", join({chunk("gspr", save), chunk("ylpr", blob)}), 0, true},
        {"a trailing half record is ignored", join({chunk("gspr", save), chunk("ylpr", blob), two, Bytes(4, 9)}), 2,
            true, "the last 4 bytes are half a replay record and are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputManager manager;
        saveGame() = savingOn;
        LogCapture log;
        ASSERT_TRUE(manager.loadReplay(c.appended));
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        else
            EXPECT_TRUE(log.joined().empty()) << log.joined();
        auto* replay = dynamic_cast<ReplayController*>(manager.activeDevice());
        ASSERT_NE(replay, nullptr);
        EXPECT_EQ(replay->entryCount(), c.records);
        EXPECT_EQ(saveGame().savingEnabled(), !c.stopsSaving);
    }
}

// Recorded ticks only rise, except tick 0 (updates outside the logic ticks) and tick 1 (the count
// starting again after a checkpoint restore). A record whose tick goes back could never play: it
// and what follows are dropped with a warning, and what comes before plays as recorded.
TEST(InputManagerReplay, TicksThatGoBackEndTheReplayWithAWarning)
{
    InputLogHeaderData header;
    const Bytes blob = header.toBlob();
    struct Case
    {
        const char* name;
        Bytes records;
        std::vector<uint32_t> playedTicks; // the ticks of the records kept, in order
        const char* warning; // null: none
    };
    // Records are counted from 0. In the first case record 1 breaks the order, and its drop takes
    // the later ones along, even the last with tick 1, which would be allowed by itself. In the
    // second case an equal tick already counts as going back. In the third, 0 may stand anywhere,
    // 2 may follow it, and 1 starts the count again.
    const Case cases[] = {
        {"nine records counting down",
            records({{9, 1}, {8, 2}, {7, 3}, {6, 4}, {5, 5}, {4, 6}, {3, 7}, {2, 8}, {1, 9}}), {9},
            "replay record 1 has the tick 8 after the tick 9; it and the 7 records after it are dropped"},
        {"a tick twice", records({{1, 1}, {2, 2}, {2, 3}, {3, 4}}), {1, 2},
            "replay record 2 has the tick 2 after the tick 2"},
        {"updates outside the ticks and a checkpoint restore",
            records({{1, 1}, {0, 0}, {2, 2}, {3, 3}, {0, 0}, {1, 4}, {2, 5}}), {1, 0, 2, 3, 0, 1, 2}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto tail = parseReplayTail(join({chunk("ylpr", blob), c.records}), "back.rpy");
        ASSERT_TRUE(tail);
        EXPECT_EQ(tail->ticks, c.playedTicks);
        EXPECT_EQ(tail->masks.size(), c.playedTicks.size());
        // Nine records of which one is kept give 8 dropped, which fits the message: one record and
        // the 7 after it.
        EXPECT_EQ(tail->droppedRecords, c.records.size() / kReplayRecordSize - c.playedTicks.size());
        if (c.warning) {
            EXPECT_TRUE(log.contains(std::string("back.rpy: ") + c.warning)) << log.joined();
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.joined();
        }
    }

    // The counting-down replay plays its first record and then ends, as its file now says.
    InputManager manager;
    ASSERT_TRUE(manager.loadReplay(join({chunk("ylpr", blob), cases[0].records}), "back.rpy"));
    // The one record kept has tick 9, so the updates must reach 9 before it can play.
    for (uint32_t tick = 1; tick <= 9; ++tick)
        manager.update(int(tick));
    EXPECT_FALSE(manager.activeDevice()->hasMoreInput());
}

TEST(InputManagerReplay, HeaderCutShortStillPlaysButWarns)
{
    InputLogHeaderData header;
    const Bytes blob = header.toBlob();
    // Two bytes are missing from the seed at the blob's end. The chunk claims the shortened
    // length, so the chunk itself is whole and only the header inside it is short, which is a
    // warning and not a refusal.
    const Bytes appended = join({chunk("ylpr", std::span(blob).first(blob.size() - 2)), records({{1, 0x8}})});
    InputManager manager;
    LogCapture log;
    ASSERT_TRUE(manager.loadReplay(appended, "short.rpy"));
    EXPECT_TRUE(log.contains("short.rpy: replay header is cut short")) << log.joined();
    manager.update(1);
    // Mask 0x8 is bit 3, so the record was still read from the right place after the shortened
    // header.
    EXPECT_TRUE(manager.activeDevice()->isDown(BTN_DPRIGHT));
}

TEST(InputManagerReplay, ANewReplayReplacesTheLastOne)
{
    InputLogHeaderData header;
    const Bytes blob = header.toBlob();
    InputManager manager;
    ASSERT_TRUE(manager.loadReplay(join({chunk("ylpr", blob), records({{1, 0x1}})})));
    GameControllerInterface* first = manager.device(InputManager::kReplaySlot);
    ASSERT_TRUE(manager.loadReplay(join({chunk("ylpr", blob), records({{1, 0x2}})})));
    EXPECT_NE(manager.device(InputManager::kReplaySlot), first);
    manager.update(1);
    // The second replay's mask 0x2 is bit 1, while the first replay would have set bit 0 at this
    // tick.
    EXPECT_TRUE(manager.activeDevice()->isDown(1));
}
