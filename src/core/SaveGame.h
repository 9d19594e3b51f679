#pragma once
// Everything the game persists for the player: the settings ("config.dat") and the progress of the
// current save slot (a header with the resume point, one record per visited stage, and the story
// flags by name). The application owns the player's and installs it as `Current<SaveGame>`
// (reached with saveGame()); the same chunked image that fills a slot file is embedded in every
// replay. GUI thread only.

#include "core/ByteIO.h"
#include "core/Current.h"
#include "core/SaveGameHost.h"
#include "core/Serializable.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

class SaveGame
{
public:
    static constexpr int32_t kSaveVersion = 6;
    static constexpr int32_t kLegacySaveVersion = 5;
    static constexpr int32_t kSlotCount = 3;
    static constexpr uint32_t kMaxLevelRecordBytes = 80;
    static constexpr int32_t kSavingIndicatorFrames = 90;
    static constexpr const char* kConfigFileName = "config.dat";
    static constexpr const char* kSlotFileExtension = "dat";
    static constexpr const char* kQuickSaveFilePattern = "Quicksave%d.dat";
    // A slot or quick-save that loads damaged (or cannot be read at all) is copied to its name plus
    // this before anything can save over it; a later, different damaged file gets ".2", ".3" and
    // so on after it, up to kMaxDamagedCopies copies.
    static constexpr const char* kDamagedCopySuffix = ".damaged";
    static constexpr int kMaxDamagedCopies = 100;

    // The player's settings, stored as the field blob "config.dat" (14 bytes).
    struct ConfigData : Serializable
    {
        uint8_t soundVolume = 100; // percent
        uint8_t musicVolume = 100; // percent
        int32_t vsync = 1;
        // Bit 0: feedback uploads allowed; bit 1: the player has answered the upload question.
        // The uploader's worker reads them while the game thread may change them: once the worker
        // runs, both go through uploadsAllowed and setUploadConsent, which read and write them
        // atomically (mutable only for that read of a const settings record).
        mutable int32_t consentBits = 0;
        int32_t language = 0; // 1 English, 2 Japanese, 0 not chosen

        static constexpr uint8_t kMaxVolumePercent = 100;
        static constexpr int32_t kLanguageNone = 0;
        static constexpr int32_t kLanguageEnglish = 1;
        static constexpr int32_t kLanguageJapanese = 2;
        static constexpr int32_t kConsentUploadsAllowed = 1;
        static constexpr int32_t kConsentAnswered = 2;

        SerialFieldList fields() override;
        SerialLayout* fieldLayout() override;

        bool vsyncEnabled() const { return vsync != 0; }
        void setVsync(bool on) { vsync = on ? 1 : 0; }
        bool uploadsAllowed() const { return (consentNow() & kConsentUploadsAllowed) != 0; }
        bool consentPending() const { return (consentNow() & kConsentAnswered) == 0; }
        // The player's answer: true sets bits 0 and 1, false clears bit 0 and sets bit 1 (the
        // question counts as answered either way).
        void setUploadConsent(bool allowed);
        void declineUploads() { setUploadConsent(false); }

        // Pulls the values that scale or select something back into their valid range (volumes to
        // at most 100 percent, an unknown language to "not chosen"); says what it changed.
        std::string clampToValidRange();

    private:
        int32_t consentNow() const;
    };

    // The head of a save image: format version, the resume point and the creation stamp. Fields
    // nothing reads are carried through load and save unchanged.
    struct SaveGameHeader : Serializable
    {
        static constexpr int32_t kReservedWordCount = 28;

        int32_t version = kSaveVersion;
        int32_t legacyWord = 0; // the consent bits in version-5 images; nothing else reads it
        uint8_t firstHundred = 100;
        uint8_t secondHundred = 100;
        uint8_t reservedByte1 = 0;
        uint8_t reservedByte2 = 0;
        int32_t reservedInt = 0;
        int32_t creationStamp; // low 32 bits of the seconds-since-1970 clock at construction
        // Logic ticks played in the stages of this save (six a second); the first of what were 29
        // reserved words, so an image written before it was counted reads as none played.
        int32_t playTicks = 0;
        std::array<int32_t, kReservedWordCount> reservedWords {};
        std::string resumeStage; // stage name or path
        std::string fromStage;
        std::string entryName;

        SaveGameHeader();
        SerialFieldList fields() override;
        SerialLayout* fieldLayout() override;
    };

    // One visited stage.
    struct LevelSaveData : Serializable
    {
        static constexpr int32_t kVisitedBit = 1;
        static constexpr int32_t kCompletedBit = 2;

        // Time-attack best in sixtieths of a second; -1 (none) loses to any time when compared
        // unsigned.
        int32_t bestTime = -1;
        int32_t collectedBits = 0; // bits 0-15 gems taken, 16-31 pearls
        int32_t foundBits = 0; // bits 0-15 lore terminals read, 16-31 relics taken
        int32_t flags = 0; // kVisitedBit, kCompletedBit

        SerialFieldList fields() override;
        SerialLayout* fieldLayout() override;
        bool isVisited() const { return (flags & kVisitedBit) != 0; }
        bool isCompleted() const { return (flags & kCompletedBit) != 0; }
    };

    enum class WriteResult
    {
        Written,
        SavingOff, // saving was turned off by a replay load; nothing was written
        Failed, // the write failed (logged); the previous file is intact
    };
    enum class LoadResult
    {
        Loaded,
        NoFile, // no such file: the reset state (or the settings' defaults) stays
        Damaged, // unreadable or a corrupt image: what could be read is kept, warnings are logged
    };

    SaveGame();
    virtual ~SaveGame();
    // A copy holds everything: settings, progress, slot, switches and the borrowed host. Tests
    // keep one of the process's save game and put it back, so no test sees another's flags.
    SaveGame(const SaveGame&) = default;
    SaveGame& operator=(const SaveGame&) = default;

    // Installs the implementation of the calls into higher subsystems (borrowed; null restores the
    // null host).
    void setHost(SaveGameHost* host);
    // The full path of a file in the "Saved Games" user folder, re-creating the user folders when
    // they have gone missing.
    static std::string savedGamesPath(const std::string& name);

    int32_t slot() const { return currentSlot; }
    // Any value outside 0..2 selects slot 0.
    void setSlot(int32_t slot);
    // "SaveGameA", "SaveGameB" or "SaveGameC" (any other slot value gives "SaveGameA").
    std::string slotFileStem() const;
    std::string slotFileName() const;

    // A fresh header (new creation stamp) and no stage records or flags; settings, slot and
    // switches stay.
    void reset();

    // Slot and quick-save files. Saving is skipped once a replay has been loaded; quick-saves are
    // developer tools and always write.
    [[nodiscard]] WriteResult save();
    // A slot that loads damaged is first copied to "<name>.damaged" (logged; a later, different
    // damaged file to the next free "<name>.damaged.N").
    LoadResult load();
    [[nodiscard]] bool quickSave(int32_t number);
    LoadResult quickLoad(int32_t number);

    // The save image (also embedded in replays).
    void writeTo(ByteWriter& out) const;
    // Replaces `holder` with the image and returns its length.
    int32_t writeToBuffer(Bytes& holder) const;
    // Resets, then reads an image. A bad tag, an unknown version or a corrupt or cut-short image
    // stops the read with a warning naming `source`; everything read before the stop is kept.
    // True when the whole image was read.
    bool readFrom(std::span<const uint8_t> image, std::string_view source = "save image");

    // "config.dat".
    [[nodiscard]] WriteResult saveConfig();
    LoadResult loadConfig();
    // Fills the settings from a "config.dat" blob (a short blob keeps the current values of the
    // missing fields) and pulls them into range, warning about what was out of range.
    void readConfigBlob(std::span<const uint8_t> blob, std::string_view source = kConfigFileName);
    Bytes configBlob() const;

    // Turned off for the rest of the run when a replay is loaded, so that neither the slot nor the
    // settings are overwritten by a replay's story state.
    bool savingEnabled() const { return saving; }
    void disableSaving() { saving = false; }

    ConfigData& config() { return configData; }
    const ConfigData& config() const { return configData; }
    const SaveGameHeader& header() const { return saveHeader; }
    int32_t headerStamp() const { return saveHeader.creationStamp; }
    // Logic ticks played in stages since the save began; the count stops at its largest value.
    int32_t playTicks() const { return saveHeader.playTicks; }
    void addPlayTick()
    {
        if (saveHeader.playTicks >= 0 && saveHeader.playTicks < INT32_MAX)
            ++saveHeader.playTicks;
    }

    // A null argument stores an empty string.
    void setResumePoint(const char* stage, const char* fromStage, const char* entry);
    void setResumePoint(std::string_view stage, std::string_view fromStage, std::string_view entry);

    // Stage records keyed by the NameHash of the stage name, created with defaults when missing.
    LevelSaveData& levelRecord(uint32_t stageHash);
    LevelSaveData& currentLevelRecord();
    const std::map<uint32_t, LevelSaveData>& levelRecords() const { return records; }

    // Gems taken over all stages, or the developer's fake count while its switch is on.
    int32_t gemCount() const;
    int32_t pearlCount() const;
    // Stages whose visited bit is set.
    int32_t completedStageCount() const;
    void setFakeGemCountEnabled(bool enabled);
    void setFakeGemCount(int32_t count);
    bool fakeGemCountEnabled() const { return fakeGems; }
    int32_t fakeGemCount() const { return fakeGemTotal; }

    // Called every frame: draws the fading saving icon while the indicator runs.
    void drawSavingIcon();
    bool savingIndicatorOn() const { return indicatorOn; }
    int32_t savingIndicatorFrames() const { return indicatorFrames; }

    // Story flags by name; the key is the name's NameHash and the name is remembered so that it
    // can be written out.
    bool hasFlag(std::string_view name) const;
    int32_t getFlag(std::string_view name);
    void setFlag(std::string_view name, int32_t value);
    // Sets the flag kept under `hash` (created when missing) without touching the name table: the
    // way to change a flag whose name the save does not know, which must not become the flag "".
    void setFlagByHash(uint32_t hash, int32_t value);
    int32_t incrementFlag(std::string_view name);
    int32_t decrementFlag(std::string_view name);
    const std::map<uint32_t, int32_t>& flags() const { return flagValues; }
    const std::map<uint32_t, std::string>& flagNames() const { return names; }

private:
    SaveGameHost& host() const;
    void startIndicator();
    [[nodiscard]] bool writeImageFile(const std::string& path) const;
    LoadResult readImageFile(const std::string& path);
    void keepDamagedCopy(const std::string& path);
    int32_t addToFlag(std::string_view name, uint32_t delta);

    int32_t currentSlot = 0;
    bool fakeGems = false;
    int32_t fakeGemTotal = 0;
    bool saving = true;
    bool indicatorOn = false;
    int32_t indicatorFrames = 0;
    ConfigData configData;
    SaveGameHeader saveHeader;
    std::map<uint32_t, LevelSaveData> records;
    std::map<uint32_t, int32_t> flagValues;
    std::map<uint32_t, std::string> names;

    SaveGameHost* installedHost = nullptr;
};

// With no application, a save game of its own with no host: it reads and writes the user folders
// only when asked to, as the application's does.
template <> SaveGame& Current<SaveGame>::standIn();

// The player's save game: the installed one (`Current<SaveGame>::Scope`), or the stand-in.
inline SaveGame& saveGame() { return Current<SaveGame>::get(); }
