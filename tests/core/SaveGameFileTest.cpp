// Slot, quick-save and settings files on disk: what is written, what a replay load turns off,
// failed writes, damaged files, and a save killed half-way.
#include "core/SaveGame.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/SaveGameFakeHost.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own user folder and drives one SaveGame through a fake host, then checks the
// bytes on disk. Members are built top to bottom and destroyed bottom to top, so the folder exists
// before the SaveGame and the host outlives the object that holds a pointer to it.
struct SaveFiles : ::testing::Test
{
    // No SaveGame in these tests is told about this folder, yet their files appear in it. The
    // redirection therefore holds for the whole process, and further SaveGame objects made inside
    // a test share the same slots.
    TempUserFolder user;
    SaveGameFakeHost host;
    SaveGame save;
    SaveFiles() { save.setHost(&host); }

    std::string folder() const { return user.savedGames(); }
    std::string file(const std::string& name) const { return folder() + "/" + name; }
    // Creates missing parent folders first. Tests use this to put a folder where a file belongs:
    // writing "config.dat/not a file" makes config.dat itself a folder, which exists but cannot be
    // read as a file.
    void write(const std::string& name, const std::string& contents) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << contents;
    }
    // A missing file reads as an empty string, just like an empty file, so a test that must tell
    // the two apart has to check existence as well.
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Bytes fileBytes(const std::string& name) const
    {
        const std::string text = read(name);
        return Bytes(text.begin(), text.end());
    }
    // Saves the current slot, then cuts `bytes` off the end of its file; gives what is left.
    Bytes saveCutShort(size_t bytes)
    {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns one.
        EXPECT_EQ(save.save(), SaveGame::WriteResult::Written);
        Bytes damaged = fileBytes(save.slotFileName());
        // `bytes` must not exceed the size of the saved file, or the unsigned subtraction wraps
        // round to a huge size.
        damaged.resize(damaged.size() - bytes);
        EXPECT_TRUE(writeFileAtomically(file(save.slotFileName()), damaged));
        return damaged;
    }
    // The image of the state now in memory. Comparing it with a slot's bytes shows that the file
    // holds exactly what writeToBuffer() gives, with nothing before or after it.
    Bytes image() const
    {
        Bytes b;
        save.writeToBuffer(b);
        return b;
    }
};

} // namespace

TEST_F(SaveFiles, SaveWritesTheCurrentSlotAndLoadReadsItBack)
{
    save.setSlot(1);
    save.setResumePoint("cave02", "hub", "east");
    // Three bits set, which is where the gem count of 3 after loading comes from.
    save.levelRecord(NameHash("cave02").value).collectedBits = 0x7;
    save.setFlag("boss", 2);
    std::filesystem::remove_all(user.documents() + "/Kestrune"); // folders gone while the game runs
    ASSERT_EQ(save.save(), SaveGame::WriteResult::Written);
    EXPECT_TRUE(save.savingIndicatorOn());
    EXPECT_EQ(save.savingIndicatorFrames(), 90);
    // Slot 1 is SaveGameB.dat, as slot 0 is SaveGameA.dat. Comparing the whole listing also shows
    // that no temporary file remains.
    EXPECT_EQ(listFolderSorted(folder()), std::vector<std::string> {"SaveGameB.dat"});
    EXPECT_EQ(fileBytes("SaveGameB.dat"), image());

    // Empties the state so that the values checked below can come from the file alone. The slot
    // choice survives the reset: the load still finds SaveGameB.dat, the sole file there.
    save.reset();
    ASSERT_EQ(save.load(), SaveGame::LoadResult::Loaded);
    EXPECT_EQ(save.header().resumeStage, "cave02");
    EXPECT_EQ(save.gemCount(), 3);
    EXPECT_EQ(save.getFlag("boss"), 2);

    // The title screen lists the slots by loading each: a missing slot leaves the reset state.
    save.setSlot(2);
    EXPECT_EQ(save.load(), SaveGame::LoadResult::NoFile);
    EXPECT_EQ(save.header().resumeStage, "");
    EXPECT_TRUE(save.levelRecords().empty());
    EXPECT_TRUE(save.flags().empty());
}

TEST_F(SaveFiles, AfterAReplayLoadOnlyQuickSavesWrite)
{
    // "keep" is a marker, not a valid image. These files are never loaded here, just read back to
    // show that the refused saves left them untouched.
    write("config.dat", "keep");
    write("SaveGameA.dat", "keep");
    save.disableSaving();
    save.setFlag("from_replay", 1);
    EXPECT_EQ(save.save(), SaveGame::WriteResult::SavingOff);
    EXPECT_FALSE(save.savingIndicatorOn());
    EXPECT_EQ(save.saveConfig(), SaveGame::WriteResult::SavingOff);
    EXPECT_EQ(read("SaveGameA.dat"), "keep");
    EXPECT_EQ(read("config.dat"), "keep");

    LogCapture log;
    ASSERT_TRUE(save.quickSave(3));
    EXPECT_TRUE(log.contains("Quick Saved Slot(3)")) << log.joined();
    EXPECT_EQ(fileBytes("Quicksave3.dat"), image());

    save.reset();
    // A flag that is absent from the quick-save. Its disappearance after loading shows that a load
    // replaces the state and does not merge into it.
    save.setFlag("stale", 1);
    EXPECT_EQ(save.quickLoad(3), SaveGame::LoadResult::Loaded);
    EXPECT_TRUE(log.contains("Quick Loaded Slot(3)"));
    EXPECT_EQ(save.getFlag("from_replay"), 1);
    EXPECT_FALSE(save.hasFlag("stale"));
    EXPECT_TRUE(save.savingIndicatorOn());

    EXPECT_EQ(save.quickLoad(8), SaveGame::LoadResult::NoFile);
    EXPECT_TRUE(save.flags().empty()) << "a missing quick-save leaves the reset state";
}

TEST_F(SaveFiles, DamagedOrUnreadableSlotIsReportedAndReadAsFarAsItGoes)
{
    save.setFlag("a", 1);
    saveCutShort(3); // cut inside the flag names
    LogCapture log;
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    // The value is found although the end of the flag names is gone, so looking up a flag does not
    // depend on its name being whole in the file.
    EXPECT_EQ(save.getFlag("a"), 1);
    EXPECT_TRUE(log.contains(file("SaveGameA.dat"))) << log.joined();

    // An empty file counts as damaged, not as missing: NoFile is for a slot that does not exist.
    // The flag read just before must not linger either.
    ASSERT_TRUE(writeFileAtomically(file("SaveGameA.dat"), std::string_view()));
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_TRUE(save.flags().empty());

    // The file has to go first, since a folder of the same name cannot be created over it. A
    // folder in the slot's place fails to read even for root, which removing read permission would
    // not achieve.
    std::filesystem::remove(file("SaveGameA.dat"));
    write("SaveGameA.dat/not a file", "");
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_TRUE(log.contains("starting from an empty save")) << log.joined();
}

// A slot that loads damaged keeps a copy of itself as it was before anything saves over it.
TEST_F(SaveFiles, DamagedSlotIsCopiedBeforeTheNextSave)
{
    // Ten names of five characters make 50 bytes of text, enough for a cut of 40 bytes to stay
    // within the names.
    for (int i = 0; i < 10; ++i)
        save.setFlag("flag" + std::to_string(i), i);
    const Bytes damaged = saveCutShort(40); // cut inside the flag names

    LogCapture log;
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_TRUE(log.contains(
        file("SaveGameA.dat") + " is damaged; a copy of it as it was is kept as " + file("SaveGameA.dat.damaged")))
        << log.joined();
    // This save replaces the damaged slot, so from here on the copy made during the load is the
    // one place where the damaged bytes survive.
    ASSERT_EQ(save.save(), SaveGame::WriteResult::Written);
    EXPECT_EQ(fileBytes("SaveGameA.dat.damaged"), damaged);
    EXPECT_NE(fileBytes("SaveGameA.dat"), damaged);

    // Loading the same damaged bytes again (the title screen lists every slot) keeps the one copy.
    ASSERT_TRUE(writeFileAtomically(file("SaveGameA.dat"), damaged));
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_EQ(fileBytes("SaveGameA.dat.damaged"), damaged);
    // A slot that loads whole, and a missing one, make no copy.
    save.setSlot(1);
    ASSERT_EQ(save.save(), SaveGame::WriteResult::Written);
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Loaded);
    save.setSlot(2);
    EXPECT_EQ(save.load(), SaveGame::LoadResult::NoFile);
    EXPECT_EQ(listFolderSorted(folder()),
        (std::vector<std::string> {"SaveGameA.dat", "SaveGameA.dat.damaged", "SaveGameB.dat"}));
}

// Every damaged file keeps its own copy: a later, different damage never replaces the first copy,
// and a slot too large to read at all is copied whole before the next save replaces it.
TEST_F(SaveFiles, EachDamagedOrUnreadableSlotKeepsItsOwnCopy)
{
    save.setFlag("first", 1);
    const Bytes first = saveCutShort(3);
    // This load makes the first copy. It must come before the next saveCutShort(), whose save
    // overwrites the slot.
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    save.setFlag("second", 2);
    const Bytes second = saveCutShort(5);
    // The images must differ for the next load to need a second copy, because bytes that are
    // already kept are not copied again.
    ASSERT_NE(first, second);
    LogCapture log;
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_TRUE(log.contains("is kept as " + file("SaveGameA.dat.damaged.2"))) << log.joined();
    EXPECT_EQ(fileBytes("SaveGameA.dat.damaged"), first) << "the first copy is never replaced";
    EXPECT_EQ(fileBytes("SaveGameA.dat.damaged.2"), second);
    // The slot now equals the second copy and not the first, so the check for bytes already kept
    // has to look past the first copy.
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_FALSE(pathExists(file("SaveGameA.dat.damaged.3"))) << "bytes already kept are not kept again";

    // A slot larger than any save image is not read, but it is the player's: it is copied whole
    // (block by block, never held in memory) before anything saves over it.
    save.setSlot(1);
    // 65 << 20 is 68,157,440 bytes (65 MiB), above the size the loader is willing to read.
    std::string huge(65u << 20, 'z');
    write("SaveGameB.dat", huge);
    EXPECT_EQ(save.load(), SaveGame::LoadResult::Damaged);
    EXPECT_TRUE(log.contains("is kept as " + file("SaveGameB.dat.damaged"))) << log.joined();
    ASSERT_EQ(save.save(), SaveGame::WriteResult::Written);
    EXPECT_EQ(read("SaveGameB.dat.damaged"), huge);
    EXPECT_LT(std::filesystem::file_size(file("SaveGameB.dat")), 1024u) << "the new save replaced the slot";
}

TEST_F(SaveFiles, FailedWriteIsReportedAndKeepsTheOldFile)
{
    save.setFlag("old", 1);
    ASSERT_EQ(save.save(), SaveGame::WriteResult::Written);
    const Bytes old = fileBytes("SaveGameA.dat");
    // Nothing changed since the slot was saved, so the quick-save holds the same bytes, and `old`
    // serves as the expected content of both files below.
    ASSERT_TRUE(save.quickSave(1));
    ASSERT_EQ(save.saveConfig(), SaveGame::WriteResult::Written);

    // A file-size limit makes the temporary file's write fail half-way, even for root.
    for (int i = 0; i < 200; ++i)
        save.setFlag("padding_" + std::to_string(i), i);
    // Both settings change so that a config write that did go through would give bytes different
    // from the old file.
    save.config().consentBits = 1;
    host.sound = 0.25f;
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error that the save code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Ten bytes is below even the 14 of config.dat, so all three writes fail. The hard limit stays
    // as it was, which lets an unprivileged process raise the soft limit again afterwards.
    limit.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    LogCapture log;
    // The results are stored and checked after the limit is lifted. An assertion that returned
    // early here would leave the limit and the ignored signal in force for later tests.
    const auto slot = save.save();
    const bool quick = save.quickSave(1);
    const auto config = save.saveConfig();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(slot, SaveGame::WriteResult::Failed);
    EXPECT_FALSE(quick);
    EXPECT_FALSE(log.contains("Quick Saved")) << "a failed quick-save is not announced";
    EXPECT_EQ(config, SaveGame::WriteResult::Failed);
    EXPECT_TRUE(log.contains(file("SaveGameA.dat"))) << log.joined();
    EXPECT_TRUE(log.contains(file("config.dat"))) << log.joined();
    EXPECT_EQ(fileBytes("SaveGameA.dat"), old);
    EXPECT_EQ(fileBytes("Quicksave1.dat"), old);
    // The settings from before the change: both volumes 100, vsync 1, consent 0, language 0.
    EXPECT_EQ(fileBytes("config.dat"), (Bytes {100, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(listFolderSorted(folder()), (std::vector<std::string> {"Quicksave1.dat", "SaveGameA.dat", "config.dat"}))
        << "no temporary file left behind";
}

// A save killed at any point, in particular between writing the new image and putting it in
// place, leaves a slot that loads whole: the previous save or the new one, never a mixture.
TEST_F(SaveFiles, SaveKilledHalfWayLeavesAWholeSlot)
{
    SaveGame first;
    for (int i = 0; i < 300; ++i)
        first.setFlag("first_" + std::to_string(i), i);
    // Puts a whole slot in place before the first child starts, so even a kill before the child
    // finishes any save leaves something to load.
    ASSERT_EQ(first.save(), SaveGame::WriteResult::Written);
    Bytes firstImage;
    first.writeToBuffer(firstImage);

    SaveGame second;
    // A different number of flags, other names and negated values make the two images differ in
    // length and content, so a mixture of them would equal neither.
    for (int i = 0; i < 500; ++i)
        second.setFlag("second_" + std::to_string(i), -i);
    second.levelRecord(5).flags = 3;
    Bytes secondImage;
    second.writeToBuffer(secondImage);

    int killedWithTemporary = 0;
    for (int round = 0; round < 8; ++round) {
        // The child inherits both prepared SaveGame objects and the same folder. Its loop never
        // returns, so it cannot run the rest of the test or the fixture's cleanup, which would
        // delete the folder under the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Overwrite the slot with the second save, then with the first, for ever.
            for (;;) {
                (void)second.save();
                (void)first.save();
            }
        }
        // Kill the child as soon as one of its temporary files exists, or after a while.
        bool sawTemporary = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!sawTemporary && std::chrono::steady_clock::now() < deadline) {
            for (const auto& name : listFolderSorted(folder()))
                sawTemporary |= name.find(".tmp") != std::string::npos;
            // The pause between polls grows with the round, from 0 to 350 microseconds, which
            // varies the moment of the kill.
            if (!sawTemporary)
                std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
        }
        // SIGKILL cannot be caught or ignored, so the child gets no chance to finish the write or
        // tidy up.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting reaps the child and guarantees that it no longer touches the folder when the
        // slot is read below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        killedWithTemporary += sawTemporary;

        SaveGame reader;
        LogCapture log;
        ASSERT_EQ(reader.load(), SaveGame::LoadResult::Loaded) << "round " << round << ": " << log.joined();
        Bytes loaded;
        reader.writeToBuffer(loaded);
        // Compares whole images written out again after loading, so a slot that loads without
        // complaint but mixes the two saves still fails.
        EXPECT_TRUE(loaded == firstImage || loaded == secondImage) << "round " << round;
        EXPECT_FALSE(log.contains("SaveGame")) << log.joined();
    }
    EXPECT_GT(killedWithTemporary, 0) << "no kill landed while a save was being written";
}

TEST_F(SaveFiles, ConfigFileLayoutAndVolumes)
{
    host.sound = 0.5f;
    host.music = 1.0f;
    host.currentLanguage = 2;
    host.vsync = false;
    save.config().consentBits = 3;
    ASSERT_EQ(save.saveConfig(), SaveGame::WriteResult::Written);
    // Byte 0 is the sound percent and byte 1 the music percent. Three little-endian 32-bit values
    // follow: vsync at 2, consent bits at 6 and language at 10.
    EXPECT_EQ(fileBytes("config.dat"), (Bytes {50, 100, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}));

    // Scales outside 0..1 (or not numbers) never reach the byte as anything but 0..100.
    for (auto [scale, percent] : {std::pair {1.7f, 100}, std::pair {-0.2f, 0}, std::pair {NAN, 0},
             std::pair {0.9875f, 98}, std::pair {0.0f, 0}}) {
        // 0.9875 is 98.75 percent and must be stored as 98, so the fraction is dropped where
        // rounding to nearest would give 99. Too large a scale gives 100; a negative one and NaN
        // give 0.
        host.sound = scale;
        ASSERT_EQ(save.saveConfig(), SaveGame::WriteResult::Written);
        EXPECT_EQ(fileBytes("config.dat")[0], percent) << scale;
    }
}

// Most percents have no exact float as a fraction of 1, so converting back by dropping the
// fraction could land one lower. Going through all 101 values shows that a setting does not creep
// down over repeated loads and saves.
TEST_F(SaveFiles, EveryVolumePercentSurvivesLoadAndSave)
{
    for (int percent = 0; percent <= 100; ++percent) {
        // The two volumes add up to 100, so they differ everywhere but at 50 and a swap of the two
        // bytes would show.
        ASSERT_TRUE(writeFileAtomically(file("config.dat"), Bytes {uint8_t(percent), uint8_t(100 - percent)}));
        host.soundVolumesSet.clear();
        host.musicVolumesSet.clear();
        ASSERT_EQ(save.loadConfig(), SaveGame::LoadResult::Loaded);
        ASSERT_EQ(host.soundVolumesSet.size(), 1u);
        // The fake host records the requested volumes in lists, while saving takes them from
        // `sound` and `music`. Copying them over closes the loop: 30 in the file becomes 0.3 and
        // must be written as 30 again.
        host.sound = host.soundVolumesSet[0];
        host.music = host.musicVolumesSet[0];
        ASSERT_EQ(save.saveConfig(), SaveGame::WriteResult::Written);
        const Bytes written = fileBytes("config.dat");
        EXPECT_EQ(written[0], percent);
        EXPECT_EQ(written[1], 100 - percent);
    }
}

TEST_F(SaveFiles, LoadConfigAppliesWhatTheFileHolds)
{
    // No file: defaults stay and nothing is applied.
    EXPECT_EQ(save.loadConfig(), SaveGame::LoadResult::NoFile);
    EXPECT_TRUE(host.soundVolumesSet.empty());
    EXPECT_TRUE(host.languagesSet.empty());

    // Unreadable: reported, nothing applied.
    write("config.dat/not a file", "");
    {
        LogCapture log;
        EXPECT_EQ(save.loadConfig(), SaveGame::LoadResult::Damaged);
        EXPECT_TRUE(log.contains("keeping the current settings")) << log.joined();
    }
    EXPECT_TRUE(host.soundVolumesSet.empty());
    // config.dat is a folder with something in it here, so a plain remove() would fail.
    std::filesystem::remove_all(file("config.dat"));

    // Two bytes: the volumes; vsync, consent and language keep their defaults.
    ASSERT_TRUE(writeFileAtomically(file("config.dat"), Bytes {30, 70}));
    ASSERT_EQ(save.loadConfig(), SaveGame::LoadResult::Loaded);
    EXPECT_EQ(host.soundVolumesSet, std::vector<float> {0.3f});
    EXPECT_EQ(host.musicVolumesSet, std::vector<float> {0.7f});
    EXPECT_TRUE(host.languagesSet.empty()) << "language 0 is not requested";
    EXPECT_EQ(save.config().vsync, 1);
    EXPECT_EQ(save.config().consentBits, 0);
    EXPECT_EQ(save.config().language, 0);

    // Vsync 0, consent bits 1 and language 2, each in its own four bytes.
    ASSERT_TRUE(writeFileAtomically(file("config.dat"), Bytes {100, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    ASSERT_EQ(save.loadConfig(), SaveGame::LoadResult::Loaded);
    EXPECT_EQ(host.languagesSet, std::vector<int32_t> {2});
    EXPECT_FALSE(save.config().vsyncEnabled());
    EXPECT_TRUE(save.config().uploadsAllowed());
    // Bit 0 allows uploads and bit 1 records that the question was answered. With the value 1
    // uploads are allowed while the answer is still pending.
    EXPECT_TRUE(save.config().consentPending());
}

TEST_F(SaveFiles, OutOfRangeSettingsAreClampedWithAWarning)
{
    // One config file and what loading it must pass to the host. An empty `languages` means no
    // language is requested, and a null `warning` means nothing at all may be logged.
    struct Case
    {
        Bytes file;
        float sound, music;
        std::vector<int32_t> languages;
        const char* warning;
    };
    // 250 and 101 percent both become 1.0. Four bytes of 0xFF read as the signed value -1, which
    // is refused just like 9: the host gets no language, yet the volumes of the same file still
    // apply.
    const std::vector<Case> cases {
        {{250, 101}, 1.0f, 1.0f, {}, "sound volume 250%"},
        {{10, 255, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}, 0.1f, 1.0f, {}, "unknown language 9"},
        {{10, 20, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0.1f, 0.2f, {}, "unknown language -1"},
        {{10, 20, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xEE}, 0.1f, 0.2f, {1}, nullptr}, // extra byte ignored
    };
    for (const Case& c : cases) {
        // A new SaveGame and host for each case, so the recorded calls start empty and no setting
        // carries over from the case before.
        SaveGame fresh;
        SaveGameFakeHost h;
        fresh.setHost(&h);
        ASSERT_TRUE(writeFileAtomically(file("config.dat"), c.file));
        LogCapture log;
        ASSERT_EQ(fresh.loadConfig(), SaveGame::LoadResult::Loaded);
        EXPECT_EQ(h.soundVolumesSet, std::vector<float> {c.sound});
        EXPECT_EQ(h.musicVolumesSet, std::vector<float> {c.music});
        EXPECT_EQ(h.languagesSet, c.languages);
        // The stored settings have to be clamped too, not just the scales handed to the host.
        EXPECT_LE(fresh.config().soundVolume, 100);
        EXPECT_LE(fresh.config().musicVolume, 100);
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning) && log.contains("config.dat")) << log.joined();
        else
            EXPECT_TRUE(log.lines().empty()) << log.joined();
    }
}

TEST(ConfigData, ConsentAccessors)
{
    SaveGame::ConfigData config;
    EXPECT_TRUE(config.vsyncEnabled());
    EXPECT_TRUE(config.consentPending());
    EXPECT_FALSE(config.uploadsAllowed());
    config.consentBits = 3;
    EXPECT_FALSE(config.consentPending());
    EXPECT_TRUE(config.uploadsAllowed());
    // Declining clears bit 0 and sets bit 1, so 3 becomes 2: answered, and not allowed.
    config.declineUploads();
    EXPECT_EQ(config.consentBits, 2);
    // Bit 3 has no accessor here and must survive: 9 becomes 10, with bit 0 cleared, bit 1 set and
    // bit 3 kept.
    config.consentBits = 1 | 8;
    config.declineUploads();
    EXPECT_EQ(config.consentBits, 2 | 8);
    config.setVsync(false);
    EXPECT_EQ(config.vsync, 0);
    config.setVsync(true);
    EXPECT_EQ(config.vsync, 1);
}
