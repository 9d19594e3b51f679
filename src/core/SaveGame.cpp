#include "core/SaveGame.h"

#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/FourCC.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SerialLayout.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include <unistd.h>

template <> SaveGame& Current<SaveGame>::standIn()
{
    static SaveGame unowned;
    return unowned;
}

namespace {

constexpr uint32_t kTagHeader = fourCC("savh");
constexpr uint32_t kTagLevels = fourCC("levd");
constexpr uint32_t kTagFlags = fourCC("flag");
constexpr uint32_t kTagFlagNames = fourCC("flnm");

// Files larger than these cannot be ours; they are refused before anything is allocated for them.
constexpr size_t kMaxImageFileBytes = size_t(64) << 20;
constexpr size_t kMaxConfigFileBytes = size_t(64) << 10;

// The saving icon: one cell of the "objects" sheet, fading in over the first frames of the
// indicator and out over its last.
constexpr const char* kIconTexture = "objects";
constexpr int32_t kIconSheetSize = 1024;
constexpr int32_t kIconCellSize = 32;
constexpr int32_t kIconCell = 1022;
constexpr float kIconX = 304;
constexpr float kIconY = 312;
constexpr int32_t kIconFadeInFrames = 15;
constexpr int32_t kIconFadeOutFrames = 30;

// A volume scale as the percent byte of the settings. Truncated, as the options menu shows it,
// but with a little slack so that a percent read from the file and divided by 100 comes back as
// the same percent (0.53f * 100 is 52.99999...).
uint8_t volumePercent(float scale)
{
    if (!(scale > 0)) // also NaN
        return 0;
    const double percent = std::floor(double(scale) * 100.0 + 1e-4);
    return uint8_t(std::min(percent, double(SaveGame::ConfigData::kMaxVolumePercent)));
}

int32_t popcount16(uint32_t bits) { return std::popcount(bits & 0xFFFFu); }

// The bytes of a file. Without them, `failure` says whether there is no such file (no message)
// or it could not be read (logged, naming what the caller falls back to).
std::optional<Bytes> readFileOf(
    const std::string& path, size_t maxBytes, const std::string& fallback, SaveGame::LoadResult& failure)
{
    if (!pathExists(path)) {
        failure = SaveGame::LoadResult::NoFile;
        return std::nullopt;
    }
    auto bytes = readWholeFile(path, maxBytes);
    if (!bytes) {
        logWarning("Could not read \"" + path + "\"; " + fallback);
        failure = SaveGame::LoadResult::Damaged;
    }
    return bytes;
}

} // namespace

// --- records ---------------------------------------------------------------------------------

SerialFieldList SaveGame::ConfigData::fields()
{
    return {makeByteField(soundVolume), makeByteField(musicVolume), makeInt32Field(vsync), makeInt32Field(consentBits),
        makeInt32Field(language)};
}

int32_t SaveGame::ConfigData::consentNow() const { return std::atomic_ref<int32_t>(consentBits).load(); }

void SaveGame::ConfigData::setUploadConsent(bool allowed)
{
    const std::atomic_ref<int32_t> bits(consentBits);
    const int32_t answered = (bits.load() & ~kConsentUploadsAllowed) | kConsentAnswered;
    bits.store(allowed ? answered | kConsentUploadsAllowed : answered);
}

std::string SaveGame::ConfigData::clampToValidRange()
{
    std::string changed;
    if (soundVolume > kMaxVolumePercent) {
        changed += "sound volume " + std::to_string(soundVolume) + "% taken as 100%; ";
        soundVolume = kMaxVolumePercent;
    }
    if (musicVolume > kMaxVolumePercent) {
        changed += "music volume " + std::to_string(musicVolume) + "% taken as 100%; ";
        musicVolume = kMaxVolumePercent;
    }
    if (language != kLanguageNone && language != kLanguageEnglish && language != kLanguageJapanese) {
        changed += "unknown language " + std::to_string(language) + " ignored; ";
        language = kLanguageNone;
    }
    if (!changed.empty())
        changed.resize(changed.size() - 2);
    return changed;
}

SaveGame::SaveGameHeader::SaveGameHeader()
    : creationStamp(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)))))
{
}

SerialFieldList SaveGame::SaveGameHeader::fields()
{
    SerialFieldList list {makeInt32Field(version), makeInt32Field(legacyWord), makeByteField(secondHundred),
        makeByteField(firstHundred), makeByteField(reservedByte1), makeByteField(reservedByte2),
        makeStringField(resumeStage), makeStringField(fromStage), makeStringField(entryName)};
    list.push_back(makeInt32Field(playTicks));
    for (int32_t& word : reservedWords)
        list.push_back(makeInt32Field(word));
    list.push_back(makeInt32Field(creationStamp));
    list.push_back(makeInt32Field(reservedInt));
    return list;
}

SerialFieldList SaveGame::LevelSaveData::fields()
{
    return {makeInt32Field(bestTime), makeInt32Field(collectedBits), makeInt32Field(foundBits), makeInt32Field(flags)};
}

// Each record lists only its own members, the same way for every object: their blobs are read by
// their type's steps.
SerialLayout* SaveGame::ConfigData::fieldLayout() { return &SerialLayout::of<ConfigData>(); }
SerialLayout* SaveGame::SaveGameHeader::fieldLayout() { return &SerialLayout::of<SaveGameHeader>(); }
SerialLayout* SaveGame::LevelSaveData::fieldLayout() { return &SerialLayout::of<LevelSaveData>(); }

// --- object, slot, folder --------------------------------------------------------------------

SaveGame::SaveGame() = default;
SaveGame::~SaveGame() = default;

SaveGameHost& SaveGame::host() const
{
    static NullSaveGameHost nullHost;
    return installedHost ? *installedHost : nullHost;
}

void SaveGame::setHost(SaveGameHost* newHost) { installedHost = newHost; }

std::string SaveGame::savedGamesPath(const std::string& name)
{
    if (ComputerInfo* info = Current<ComputerInfo>::installedOrNull())
        return info->savedGamesPath(name.c_str());
    static bool warned = false;
    if (!warned) {
        warned = true;
        logWarning("No user folders yet: save files go to the current folder");
    }
    return name;
}

void SaveGame::setSlot(int32_t slot) { currentSlot = (slot >= 0 && slot < kSlotCount) ? slot : 0; }

std::string SaveGame::slotFileStem() const
{
    switch (currentSlot) {
    case 1:
        return "SaveGameB";
    case 2:
        return "SaveGameC";
    default:
        return "SaveGameA";
    }
}

std::string SaveGame::slotFileName() const { return slotFileStem() + "." + kSlotFileExtension; }

void SaveGame::reset()
{
    saveHeader = SaveGameHeader();
    records.clear();
    flagValues.clear();
    names.clear();
}

// --- files -----------------------------------------------------------------------------------

void SaveGame::startIndicator()
{
    indicatorOn = true;
    indicatorFrames = kSavingIndicatorFrames;
}

bool SaveGame::writeImageFile(const std::string& path) const
{
    Bytes image;
    writeToBuffer(image);
    return writeFileAtomically(path, image);
}

SaveGame::LoadResult SaveGame::readImageFile(const std::string& path)
{
    reset();
    LoadResult failure {};
    const auto bytes = readFileOf(path, kMaxImageFileBytes, "starting from an empty save", failure);
    if (bytes && readFrom(*bytes, path))
        return LoadResult::Loaded;
    // A file that is there but cannot be read (too large, say) is kept as well as a damaged one.
    if (bytes || failure == LoadResult::Damaged)
        keepDamagedCopy(path);
    return bytes ? LoadResult::Damaged : failure;
}

void SaveGame::keepDamagedCopy(const std::string& path)
{
    // The next save writes only what could be read; the file as it was stays beside it. A copy
    // is never replaced: each different damaged file gets the next free name, and one already
    // kept is not copied again (the title screen loads every slot on each visit).
    if (!isRegularFile(path))
        return;
    for (int number = 1; number <= kMaxDamagedCopies; ++number) {
        const std::string copy
            = path + kDamagedCopySuffix + (number == 1 ? std::string() : "." + std::to_string(number));
        if (pathExists(copy)) {
            if (sameFileContents(copy, path))
                return;
            continue;
        }
        if (copyFileAtomically(path, copy))
            logWarning(path + " is damaged; a copy of it as it was is kept as " + copy);
        else
            logError(path + " is damaged and no copy of it could be kept; saving over it may lose what it holds");
        return;
    }
    logError(path + " is damaged and " + std::to_string(kMaxDamagedCopies)
        + " damaged copies of it are kept already; saving over it may lose what it holds");
}

SaveGame::WriteResult SaveGame::save()
{
    if (!saving)
        return WriteResult::SavingOff;
    startIndicator();
    return writeImageFile(savedGamesPath(slotFileName())) ? WriteResult::Written : WriteResult::Failed;
}

SaveGame::LoadResult SaveGame::load() { return readImageFile(savedGamesPath(slotFileName())); }

namespace {

std::string quickSaveFileName(int32_t number)
{
    char name[64];
    std::snprintf(name, sizeof name, SaveGame::kQuickSaveFilePattern, number);
    return name;
}

std::string quickMessage(const char* what, int32_t number)
{
    char text[64];
    std::snprintf(text, sizeof text, "Quick %s Slot(%d)", what, number);
    return text;
}

} // namespace

bool SaveGame::quickSave(int32_t number)
{
    startIndicator();
    if (!writeImageFile(savedGamesPath(quickSaveFileName(number))))
        return false;
    logMessage(quickMessage("Saved", number));
    return true;
}

SaveGame::LoadResult SaveGame::quickLoad(int32_t number)
{
    startIndicator();
    const LoadResult result = readImageFile(savedGamesPath(quickSaveFileName(number)));
    logMessage(quickMessage("Loaded", number));
    return result;
}

Bytes SaveGame::configBlob() const
{
    ConfigData copy = configData;
    Bytes blob;
    serializeFields(blob, copy);
    return blob;
}

void SaveGame::readConfigBlob(std::span<const uint8_t> blob, std::string_view source)
{
    deserializeFields(configData, blob);
    const std::string changed = configData.clampToValidRange();
    if (!changed.empty())
        logWarning(std::string(source) + ": " + changed);
}

SaveGame::WriteResult SaveGame::saveConfig()
{
    if (!saving)
        return WriteResult::SavingOff;
    SaveGameHost& services = host();
    configData.soundVolume = volumePercent(services.soundVolume());
    configData.musicVolume = volumePercent(services.musicVolume());
    configData.language = services.language();
    configData.vsync = services.isVSync() ? 1 : 0;
    return writeFileAtomically(savedGamesPath(kConfigFileName), configBlob()) ? WriteResult::Written
                                                                              : WriteResult::Failed;
}

SaveGame::LoadResult SaveGame::loadConfig()
{
    const std::string path = savedGamesPath(kConfigFileName);
    LoadResult failure {};
    const auto bytes = readFileOf(path, kMaxConfigFileBytes, "keeping the current settings", failure);
    if (!bytes)
        return failure;
    readConfigBlob(*bytes, path);
    SaveGameHost& services = host();
    if (configData.language != ConfigData::kLanguageNone)
        services.setLanguage(configData.language);
    services.setSoundVolume(float(configData.soundVolume) / 100.0f);
    services.setMusicVolume(float(configData.musicVolume) / 100.0f);
    return LoadResult::Loaded;
}

// --- the image -------------------------------------------------------------------------------

namespace {

// A record's field blob preceded by its length. Records are copied because listing their fields
// needs a mutable record.
template <typename Record> void writeSizedBlob(ByteWriter& out, Record record)
{
    Bytes blob;
    serializeFields(blob, record);
    out.write(static_cast<uint32_t>(blob.size()));
    out.writeBytes(blob);
}

} // namespace

void SaveGame::writeTo(ByteWriter& out) const
{
    out.write(kTagHeader);
    writeSizedBlob(out, saveHeader);

    out.write(kTagLevels);
    out.write(static_cast<uint32_t>(records.size()));
    for (const auto& [hash, record] : records) {
        out.write(hash);
        writeSizedBlob(out, record);
    }

    out.write(kTagFlags);
    out.write(static_cast<uint32_t>(flagValues.size()));
    for (const auto& [hash, value] : flagValues) {
        out.write(hash);
        out.write(value);
    }

    out.write(kTagFlagNames);
    out.write(static_cast<uint32_t>(names.size()));
    for (const auto& [hash, name] : names) {
        out.write(hash);
        out.writeSizedString(name);
    }
}

int32_t SaveGame::writeToBuffer(Bytes& holder) const
{
    holder.clear();
    ByteWriter out(holder);
    writeTo(out);
    return static_cast<int32_t>(holder.size());
}

namespace {

// The part of the next `length` bytes that the image still holds: a blob cut short by the end of
// the image is applied with what is there (the missing fields keep their values).
std::span<const uint8_t> takeUpTo(ByteReader& in, uint32_t length)
{
    const auto rest = in.rest();
    const size_t n = std::min<size_t>(length, rest.size());
    in.skip(n);
    return rest.first(n);
}

// Every stage record and flag name starts with a hash and a length; every flag is a hash and a
// value.
constexpr size_t kEntryHeadBytes = 8;
constexpr size_t kFlagBytes = 8;

// Reads the tag and entry count of the chunk holding `what`; the reason when they are not sound.
std::string readChunkHead(ByteReader& in, uint32_t expectedTag, const std::string& what, uint32_t& count)
{
    uint32_t tag = 0;
    if (!in.read(tag))
        return "the image ends before the " + what;
    if (tag != expectedTag)
        return "chunk '" + fourCCText(tag) + "' where the " + what + " ('" + fourCCText(expectedTag) + "') belong";
    if (!in.read(count))
        return "the image ends inside the count of the " + what;
    return {};
}

// Whether a chunk's entries stop before its count says. A count whose entries cannot fit in the
// bytes left is wrong or the image was cut off; either way the entries are read while they are
// whole. Where the next chunk's tag stands at an entry's place, the count was damaged and the
// chunk ends there, so that the following chunks are not read as its entries.
bool chunkEndsEarly(const ByteReader& in, bool countTooLarge, uint32_t nextTag)
{
    uint32_t tag = 0;
    ByteReader peek(in.rest());
    return countTooLarge && peek.read(tag) && tag == nextTag;
}

} // namespace

bool SaveGame::readFrom(std::span<const uint8_t> image, std::string_view source)
{
    reset();
    ByteReader in(image);
    const auto stop = [&](const std::string& why) {
        logWarning(std::string(source) + ": " + why + "; the rest of the save is not read");
        return false;
    };

    uint32_t tag = 0;
    uint32_t length = 0;
    if (!in.read(tag) || !in.read(length))
        return stop("the image ends inside its first chunk head");
    if (tag != kTagHeader)
        return stop("not a save image (first chunk '" + fourCCText(tag) + "', expected 'savh')");
    const bool headerWhole = length <= in.remaining();
    SaveGameHeader read;
    deserializeFields(read, takeUpTo(in, length));
    if (read.version == kLegacySaveVersion) {
        read.version = kSaveVersion;
        // Version-5 images kept the consent bits in the header; the settings take the legacy word
        // of this object's own freshly reset header, so the player is asked again.
        configData.consentBits = saveHeader.legacyWord;
    } else if (read.version != kSaveVersion) {
        return stop("unknown save version " + std::to_string(read.version));
    }
    saveHeader = std::move(read);
    if (!headerWhole)
        return stop("the save header runs past the end of the image");

    bool whole = true;
    const auto countDamaged = [&](const std::string& what, uint32_t count, uint32_t kept, const char* next) {
        logWarning(std::string(source) + ": the count of " + std::to_string(count) + " " + what + " is damaged; the "
            + std::to_string(kept) + " before the " + next + " are kept");
        whole = false;
    };

    uint32_t count = 0;
    if (std::string why = readChunkHead(in, kTagLevels, "stage records", count); !why.empty())
        return stop(why);
    bool countTooLarge = count > in.remaining() / kEntryHeadBytes;
    for (uint32_t i = 0; i < count; ++i) {
        if (chunkEndsEarly(in, countTooLarge, kTagFlags)) {
            countDamaged("stage records", count, i, "story flags");
            break;
        }
        uint32_t hash = 0;
        if (!in.read(hash) || !in.read(length))
            return stop("stage record " + std::to_string(i) + " of " + std::to_string(count) + " is missing");
        if (length > kMaxLevelRecordBytes)
            return stop("stage record " + std::to_string(i) + " claims " + std::to_string(length) + " bytes (at most "
                + std::to_string(kMaxLevelRecordBytes) + ")");
        const bool recordWhole = length <= in.remaining();
        deserializeFields(levelRecord(hash), takeUpTo(in, length));
        if (!recordWhole)
            return stop("stage record " + std::to_string(i) + " runs past the end of the image");
    }

    if (std::string why = readChunkHead(in, kTagFlags, "story flags", count); !why.empty())
        return stop(why);
    countTooLarge = count > in.remaining() / kFlagBytes;
    for (uint32_t i = 0; i < count; ++i) {
        if (chunkEndsEarly(in, countTooLarge, kTagFlagNames)) {
            countDamaged("story flags", count, i, "flag names");
            break;
        }
        uint32_t hash = 0;
        int32_t value = 0;
        if (!in.read(hash) || !in.read(value))
            return stop("story flag " + std::to_string(i) + " of " + std::to_string(count) + " is missing");
        flagValues[hash] = value;
    }

    if (std::string why = readChunkHead(in, kTagFlagNames, "flag names", count); !why.empty())
        return stop(why);
    uint32_t misfiled = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t hash = 0;
        std::string name;
        // The length is checked against the bytes left before the name is allocated.
        if (!in.read(hash) || !in.readSizedString(name))
            return stop("flag name " + std::to_string(i) + " of " + std::to_string(count)
                + " is missing or runs past the end of the image");
        // A name is filed under its own hash: one under another flag's hash would give that flag
        // a false name (in the editor, the inspector and every later save).
        if (NameHash(name).value != hash) {
            ++misfiled;
            continue;
        }
        names[hash] = std::move(name);
    }
    if (misfiled > 0) {
        logWarning(std::string(source) + ": " + std::to_string(misfiled) + " of the " + std::to_string(count)
            + " flag names are not filed under their own hash; they are dropped");
        whole = false;
    }
    return whole;
}

// --- resume point, stages, gems --------------------------------------------------------------

void SaveGame::setResumePoint(const char* stage, const char* fromStage, const char* entry)
{
    saveHeader.resumeStage = stage ? stage : "";
    saveHeader.fromStage = fromStage ? fromStage : "";
    saveHeader.entryName = entry ? entry : "";
}

void SaveGame::setResumePoint(std::string_view stage, std::string_view fromStage, std::string_view entry)
{
    saveHeader.resumeStage = stage;
    saveHeader.fromStage = fromStage;
    saveHeader.entryName = entry;
}

SaveGame::LevelSaveData& SaveGame::levelRecord(uint32_t stageHash) { return records[stageHash]; }

SaveGame::LevelSaveData& SaveGame::currentLevelRecord()
{
    return levelRecord(NameHash(host().currentStageName()).value);
}

int32_t SaveGame::gemCount() const
{
    if (fakeGems)
        return fakeGemTotal;
    int32_t total = 0;
    for (const auto& [hash, record] : records)
        total += popcount16(static_cast<uint32_t>(record.collectedBits));
    return total;
}

int32_t SaveGame::pearlCount() const
{
    int32_t total = 0;
    for (const auto& [hash, record] : records)
        total += popcount16(static_cast<uint32_t>(record.collectedBits) >> 16);
    return total;
}

int32_t SaveGame::completedStageCount() const
{
    return static_cast<int32_t>(
        std::count_if(records.begin(), records.end(), [](const auto& entry) { return entry.second.isVisited(); }));
}

void SaveGame::setFakeGemCountEnabled(bool enabled)
{
    fakeGems = enabled;
    host().refreshGemCounter();
}

void SaveGame::setFakeGemCount(int32_t count)
{
    fakeGemTotal = count;
    host().refreshGemCounter();
}

void SaveGame::drawSavingIcon()
{
    if (!indicatorOn)
        return;
    const int32_t f = indicatorFrames;
    int32_t alpha = 255;
    if (f < kIconFadeOutFrames)
        alpha = f * 255 / kIconFadeOutFrames;
    else if (kSavingIndicatorFrames - f < kIconFadeInFrames)
        alpha = (kSavingIndicatorFrames - f) * 255 / kIconFadeInFrames;
    SaveGameIconDraw icon;
    icon.x = kIconX;
    icon.y = kIconY;
    icon.rotation = 0;
    icon.texture = NameHash(kIconTexture);
    icon.sheetSize = kIconSheetSize;
    icon.cellSize = kIconCellSize;
    icon.cell = kIconCell;
    icon.alpha = alpha;
    host().drawIcon(icon);
    if (--indicatorFrames <= 0) {
        indicatorFrames = 0;
        indicatorOn = false;
    }
}

// --- story flags -----------------------------------------------------------------------------

bool SaveGame::hasFlag(std::string_view name) const { return flagValues.contains(NameHash(name).value); }

int32_t SaveGame::getFlag(std::string_view name)
{
    const uint32_t hash = NameHash(name).value;
    names[hash] = std::string(name);
    return flagValues[hash];
}

void SaveGame::setFlag(std::string_view name, int32_t value)
{
    const uint32_t hash = NameHash(name).value;
    names[hash] = std::string(name);
    flagValues[hash] = value;
}

void SaveGame::setFlagByHash(uint32_t hash, int32_t value) { flagValues[hash] = value; }

int32_t SaveGame::addToFlag(std::string_view name, uint32_t delta)
{
    const uint32_t hash = NameHash(name).value;
    names[hash] = std::string(name);
    int32_t& value = flagValues[hash];
    // Wraps like the 32-bit counter it is instead of overflowing.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + delta);
    return value;
}

int32_t SaveGame::incrementFlag(std::string_view name) { return addToFlag(name, 1u); }

int32_t SaveGame::decrementFlag(std::string_view name) { return addToFlag(name, ~0u); }
