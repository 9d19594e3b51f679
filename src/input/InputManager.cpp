#include "input/InputManager.h"

#include "core/BuildStamp.h"
#include "core/GameRandom.h"
#include "core/Log.h"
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

#include <wx/filefn.h>
#include <wx/log.h>

#include <random>

namespace {

std::time_t systemTime() { return std::time(nullptr); }
uint32_t randomSeed() { return std::random_device {}(); }

// Every random draw of the game's rules after the stage's start follows from this one value.
void seedGameRandom(uint32_t seed)
{
    gameSrand(seed);
    MTRand_int32::seed(seed);
}

} // namespace

InputManager::InputManager(bool persistentKeyboard)
    : keys(persistentKeyboard)
    , clock(systemTime)
    , seedSource(randomSeed)
{
    slots[0] = std::make_shared<NullController>();
    activeDev = slots[0];
}

InputManager::~InputManager() { closeRecording(); }

void InputManager::setClock(Clock source) { clock = source ? std::move(source) : Clock(systemTime); }

void InputManager::setSeedSource(SeedSource source)
{
    seedSource = source ? std::move(source) : SeedSource(randomSeed);
}

void InputManager::beginFrame(int frame)
{
    for (int i = 1; i < kSlotCount; ++i)
        if (slots[i])
            slots[i]->beginFrame(frame);
}

void InputManager::update(int tick)
{
    std::array<uint32_t, kSlotCount> masks {};
    int noted = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        const auto& dev = slots[i];
        if (!dev || !dev->isConnected())
            continue;
        masks[i] = dev->update(tick);
        if (noted <= 0 && dev->hasActivity())
            noted = i;
    }
    if (noted > 0 && noted != active)
        setActiveSlot(noted);

    if (!recording || !file.isOpen())
        return;
    if (file.failed()) {
        // The records written so far stay a valid replay; nothing more is added.
        logWarning(path + ": replay record could not be written; the recording stops here");
        (void)file.finish();
        return;
    }
    if (recordsWritten == kMaxReplayRecords) {
        logWarning(path + ": the recording holds the most records a replay may have; it stops here");
        (void)file.finish();
        return;
    }
    ++recordsWritten;
    Bytes record;
    appendReplayRecord(record, uint32_t(tick), masks[size_t(active)]);
    file.append(std::move(record));
}

bool InputManager::setActiveSlot(int index)
{
    if (index < 0 || index >= kSlotCount)
        return false;
    active = index;
    int chosen = slots[size_t(index)] ? index : -1;
    for (int i = 1; chosen < 0 && i <= 3; ++i)
        if (slots[size_t(i)])
            chosen = i;
    if (chosen < 0)
        return false;
    active = chosen;
    activeDev = slots[size_t(chosen)];
    return true;
}

void InputManager::setSlot(int index, std::shared_ptr<GameControllerInterface> dev)
{
    if (index >= 0 && index < kSlotCount)
        slots[size_t(index)] = std::move(dev);
}

GameControllerInterface* InputManager::device(int index) const
{
    return index >= 0 && index < kSlotCount ? slots[size_t(index)].get() : nullptr;
}

bool InputManager::saveConfigs()
{
    bool allWritten = true;
    for (const auto& dev : slots)
        if (dev && !dev->saveConfig())
            allWritten = false;
    return allWritten;
}

bool InputManager::createRecordingFile(std::string& timeText)
{
    const std::time_t start = clock();
    const uint32_t user = replayUserHash(gComputerInfo.computerNameText(), gComputerInfo.userNameText());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        timeText = replayTimeText(start + attempt);
        const std::string name = replayFileName(user, timeText);
        const std::string full = gComputerInfo.replayPath(name.c_str());
        if (wxFileExists(wxString::FromUTF8(full)))
            continue;
        if (file.create(full)) {
            path = full;
            return true;
        }
        if (!wxFileExists(wxString::FromUTF8(full))) {
            logWarning(full + ": replay file could not be created; this stage is not recorded");
            return false;
        }
        // Taken between the look and the creation: try the next second.
    }
    logWarning("Replay Data: every replay name of the next " + std::to_string(kNameAttempts)
        + " seconds is taken; this stage is not recorded");
    return false;
}

bool InputManager::startRecording(std::span<const uint8_t> level, const std::string& levelPath)
{
    return startRecording(std::make_shared<const Bytes>(level.begin(), level.end()), level.size(), levelPath);
}

bool InputManager::startRecording(std::shared_ptr<const Bytes> level, std::size_t length, const std::string& levelPath)
{
    if (recording || !level || length > level->size())
        return false;

    InputLogHeaderData header;
    header.machineId = gComputerInfo.machineIdString();
    header.machineIdAgain = header.machineId;
    header.levelPath = levelPath;
    header.revision = buildRevision();
    header.randomSeed = int32_t(stageSeed ? *stageSeed : seedSource());
    stageSeed.reset();
    seedGameRandom(uint32_t(header.randomSeed));

    // Every stage start records, and nothing may be emptying the folder (uploads off, no server
    // address, a worker that a failed reply ended): keep it capped in every case. The writing
    // thread lists and caps it before it writes the level, so the stage does not wait on a folder
    // of up to kCapFiles replays; the new recording is marked first, and stays.
    const std::string folder = gComputerInfo.replayFolder().GetPath().utf8_string();
    if (!createRecordingFile(header.recordedAt)) {
        (void)ReplayFolder::cap(folder);
        return false;
    }
    ReplayFolder::markRecording(path);
    file.run([folder] { (void)ReplayFolder::cap(folder); });

    Bytes save;
    saveGame().writeToBuffer(save);
    const std::span<const uint8_t> levelBytes(level->data(), length);
    file.append(std::move(level), levelBytes);
    file.append(replayChunks(save, header.toBlob()));
    recording = true;
    recordsWritten = 0;
    return true;
}

void InputManager::closeRecording()
{
    if (file.isOpen() && !file.finish())
        logWarning(path + ": replay file could not be closed cleanly");
}

bool InputManager::stopRecording()
{
    if (!recording)
        return false;
    recording = false;
    // A recording whose writes failed, or that was closed at its last record, is reported as not
    // completed. Still marked while the writing thread ends: a cap it has not run yet keeps it.
    const bool complete = file.isOpen() && file.finish();
    ReplayFolder::clearRecording();
    if (!complete)
        logWarning(path + ": replay file was not completed");
    // Only now, with every record on disk, may the uploader look at the file.
    if (FTPUploader* uploader = feedbackUploads().uploader())
        uploader->wake(path.c_str());
    return complete;
}

void InputManager::seedStageStart(std::span<const uint8_t> appended)
{
    std::optional<uint32_t> recorded;
    if (!appended.empty()) {
        const wxLogNull quiet; // a refused tail is reported once, by loadReplay
        InputLogHeaderData header;
        if (const auto tail = parseReplayTail(appended); tail && header.readBlob(tail->header))
            recorded = uint32_t(header.randomSeed);
    }
    stageSeed = recorded ? std::nullopt : std::optional<uint32_t>(seedSource());
    seedGameRandom(recorded ? *recorded : *stageSeed);
}

bool InputManager::loadReplay(std::span<const uint8_t> appended, const std::string& source)
{
    auto tail = parseReplayTail(appended, source);
    if (!tail)
        return false;

    InputLogHeaderData header;
    replayLevel.clear();
    if (header.readBlob(tail->header)) {
        seedGameRandom(uint32_t(header.randomSeed));
        replayLevel = header.levelPath;
    } else {
        logWarning(source + ": replay header is cut short; the random draws may differ from the recording");
    }

    if (tail->hasSaveImage) {
        saveGame().disableSaving();
        (void)saveGame().readFrom(tail->saveImage, source + " story state");
    }
    beforeReplay = active;
    setSlot(kReplaySlot, std::make_shared<ReplayController>(std::move(tail->ticks), std::move(tail->masks)));
    setActiveSlot(kReplaySlot);
    return true;
}

bool InputManager::endReplay()
{
    if (beforeReplay != 0)
        setActiveSlot(beforeReplay);
    return true;
}

namespace {

// The keyboards and the pad are static objects that outlive both managers; their slots share them
// without owning them.
std::shared_ptr<GameControllerInterface> borrowed(GameControllerInterface* device)
{
    return std::shared_ptr<GameControllerInterface>(device, [](GameControllerInterface*) {});
}

} // namespace

InputManager& gameplayInput()
{
    static InputManager& manager = []() -> InputManager& {
        static InputManager built(true);
        built.setSlot(1, borrowed(&built.keyboard()));
        built.setSlot(2, borrowed(gPadSource));
        return built;
    }();
    return manager;
}

InputManager& menuInput()
{
    static InputManager& manager = []() -> InputManager& {
        static InputManager built;
        built.setSlot(1, borrowed(&built.keyboard()));
        built.setSlot(2, std::make_shared<PadRelay>(gPadSource));
        return built;
    }();
    return manager;
}

void keyboardsKeyDown(int code)
{
    gameplayInput().keyboard().keyDown(code);
    menuInput().keyboard().keyDown(code);
}

void keyboardsKeyUp(int code)
{
    gameplayInput().keyboard().keyUp(code);
    menuInput().keyboard().keyUp(code);
}

void attachGameplayDevice(int slot, std::shared_ptr<GameControllerInterface> device)
{
    gameplayInput().setSlot(slot, std::move(device));
}

void attachMenuDevice(int slot, std::shared_ptr<GameControllerInterface> device)
{
    menuInput().setSlot(slot, std::move(device));
}
