#pragma once
// Five device slots and the active one, chosen by activity: gameplayInput() feeds the player,
// cutscene waits and the HUD, menuInput() the menus. The gameplay manager also records every stage
// that is played into a replay file (one record per update) and plays a loaded replay back through
// a ReplayController in slot 4. Both managers are function-local statics built on first use, each
// with its own keyboard in slot 1 and the pad (the menu manager through a relay) in slot 2, and live
// until the process ends. GUI thread only.

#include "core/ByteIO.h"
#include "input/GameControllerInterface.h"
#include "input/ReplayFileWriter.h"
#include "input/WXKeyboard.h"

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

class InputManager
{
public:
    static constexpr int kSlotCount = 5;
    // Where a loaded replay plays from.
    static constexpr int kReplaySlot = 4;
    // A recording whose name is taken moves on by a second, at most this many times.
    static constexpr int kNameAttempts = 100;

    // Slot 0 holds a NullController, which is active; the other slots are empty; not recording. The
    // manager's keyboard is persistent when asked (see WXKeyboard).
    explicit InputManager(bool persistentKeyboard = false);
    // Closes an open recording.
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // GameControllerInterface::beginFrame on the devices of slots 1-4.
    void beginFrame(int frame);
    // Updates every connected device; the lowest slot above 0 that shows activity becomes active.
    // An open recording then gets the record (tick, the active slot's mask); an unconnected active
    // device counts as mask 0. A recording that reaches kMaxReplayRecords is closed there (logged):
    // the replay reader takes no more.
    void update(int tick);
    // Makes `index` active, or the first non-empty of slots 1-3 when it is empty; false when all
    // of those are empty too (the active slot number is then `index` and the device stays).
    bool setActiveSlot(int index);
    int activeSlot() const { return active; }
    GameControllerInterface* activeDevice() const { return activeDev.get(); }
    // The slot that was active before a replay took over, 0 when none.
    int slotBeforeReplay() const { return beforeReplay; }

    // The keyboard this manager owns: the process's managers put it in slot 1 when they are built;
    // a slot may hold another device later, the keyboard stays the manager's. The gameplay
    // manager's is persistent (its bindings live in "keyConfig.dat"), the menu manager's keeps the
    // default bindings.
    WXKeyboard& keyboard() { return keys; }

    void setSlot(int index, std::shared_ptr<GameControllerInterface> device);
    GameControllerInterface* device(int index) const;
    // GameControllerInterface::saveConfig on every device; false when some write failed.
    bool saveConfigs();

    // Seeds both random generators for a stage about to make its objects (their constructors
    // draw from them): with the seed the replay in `appended` recorded, else with a fresh seed that
    // the next startRecording keeps. Bytes that are no replay count as none (loadReplay warns).
    void seedStageStart(std::span<const uint8_t> appended);

    // Starts the replay file of a stage that was loaded without one: the level's bytes as read,
    // the story state now, and the header. Both random generators are seeded here, at the stage's
    // start, with the seed seedStageStart chose (a fresh one from the seed source without it) kept
    // in the header, so that playback can draw the same numbers. The file is created new in
    // "Replay Data" and never replaces another: a name already taken (two stages in the same
    // second) moves on by a second. False, with a warning and nothing left behind, when a
    // recording is already open or the file cannot be created. The file is written on the
    // recording's own thread; a write that fails is logged once (at the next update) and the
    // records after it are dropped.
    [[nodiscard]] bool startRecording(std::span<const uint8_t> level, const std::string& levelPath);
    // As above, for a level whose bytes the caller shares: `level` (the first `length` bytes of
    // it) goes into the file as it is, without a copy in memory.
    [[nodiscard]] bool startRecording(
        std::shared_ptr<const Bytes> level, std::size_t length, const std::string& levelPath);
    // Ends the open recording: every queued write done, the file flushed and closed first, then
    // the feedback uploader (when one runs) is told of it. Returns whether the file was written
    // whole and closed cleanly; false when nothing was being recorded.
    bool stopRecording();
    bool isRecording() const { return recording; }
    // The complete path of the current (or last) recording.
    const std::string& recordingPath() const { return path; }

    // Installs a replay from the bytes after a level's objects: the whole appended part is checked
    // first, and only a sound one changes anything. Then the recorded story state replaces the
    // current one (saving stays off for the rest of the run), the random generators are seeded as
    // they were at the recording's start, and a ReplayController with the records goes into slot 4
    // and becomes active. False, with a warning, for a refused part: nothing changes then.
    [[nodiscard]] bool loadReplay(std::span<const uint8_t> appended, const std::string& source = "replay");
    // Gives the input back to the slot that was active before the replay; always true.
    bool endReplay();
    // The level the last replay loaded was recorded on, as its header names it (a stage name or a
    // level file's path); empty when its header could not be read.
    const std::string& replayLevelPath() const { return replayLevel; }

    // Where startRecording takes the time from; tests pin it. An empty function restores the
    // system clock.
    using Clock = std::function<std::time_t()>;
    void setClock(Clock clock);
    // Where a stage's fresh seed comes from: the operating system's random source, or what
    // a test pins (a play-through that must play the same every run). An empty function restores
    // the random source.
    using SeedSource = std::function<uint32_t()>;
    void setSeedSource(SeedSource source);

private:
    void closeRecording();
    [[nodiscard]] bool createRecordingFile(std::string& timeText);

    WXKeyboard keys;
    std::shared_ptr<GameControllerInterface> activeDev;
    std::array<std::shared_ptr<GameControllerInterface>, kSlotCount> slots;
    int active = 0;
    int beforeReplay = 0;
    std::string replayLevel;
    std::string path;
    ReplayFileWriter file;
    bool recording = false;
    // The seed seedStageStart chose for the next recording.
    std::optional<uint32_t> stageSeed;
    size_t recordsWritten = 0; // in the open recording; it stops at kMaxReplayRecords
    Clock clock;
    SeedSource seedSource;
};

InputManager& gameplayInput();
InputManager& menuInput();

// Key events for both managers' keyboards (gameplay and menu).
void keyboardsKeyDown(int code);
void keyboardsKeyUp(int code);

// Store a device in a slot of the gameplay or the menu manager.
void attachGameplayDevice(int slot, std::shared_ptr<GameControllerInterface> device);
void attachMenuDevice(int slot, std::shared_ptr<GameControllerInterface> device);
