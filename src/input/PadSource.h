#pragma once
// The game pad as an input device. It polls one of the four pad ports every frame (the first port
// that shows a button press is chosen and kept), turns buttons, d-pad, sticks and triggers into 18
// physical buttons with latches, and maps them through the player's remap table (kept in
// "xbtnConfig.dat") into ControlButton bits. One object, gPadSource: it exists from static
// initialisation, inert until start() gives it the platform's pad layer. GUI thread only.

#include "core/FourCC.h"
#include "core/Serializable.h"
#include "input/BindingFile.h"
#include "input/GameControllerInterface.h"
#include "platform/PadBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

constexpr const char* kPadConfigFileName = "xbtnConfig.dat";
constexpr uint32_t kPadConfigTag = fourCC("BTNC"); // bytes on disk "CNTB"

constexpr int kPhysicalButtonCount = 18;
// A stick counts as pushed beyond this value (strictly), a trigger as pulled beyond this one.
constexpr int kPadStickThreshold = 13589;
constexpr int kPadTriggerThreshold = 24;

// Physical buttons (index = latch index = default remap target, except the triggers).
enum PhysicalPadButton : int
{
    PAD_LEFT_UP = 0, // left stick up or d-pad up
    PAD_LEFT_DOWN = 1, // left stick down or d-pad down
    PAD_LEFT_LEFT = 2, // left stick left or d-pad left
    PAD_LEFT_RIGHT = 3, // left stick right or d-pad right
    PAD_RIGHT_UP = 4, // right stick
    PAD_RIGHT_DOWN = 5,
    PAD_RIGHT_LEFT = 6,
    PAD_RIGHT_RIGHT = 7,
    PAD_Y = 8,
    PAD_A = 9,
    PAD_X = 10,
    PAD_B = 11,
    PAD_LEFT_SHOULDER = 12,
    PAD_LEFT_TRIGGER = 13,
    PAD_RIGHT_SHOULDER = 14,
    PAD_RIGHT_TRIGGER = 15,
    PAD_BACK = 16,
    PAD_START = 17,
};

using PadRemap = BindingEntries; // ControlButton per physical button
static_assert(kBindingEntryCount == kPhysicalButtonCount);

// Every physical button to its own ControlButton, except both triggers, which act as up.
constexpr PadRemap kDefaultPadRemap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, BTN_DPUP, 14, BTN_DPUP, 16, 17};

// The order in which physicalButtonsFor lists buttons: shoulders and triggers right before left.
constexpr std::array<int, kPhysicalButtonCount> kPhysicalButtonListOrder
    = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 12, 13, 16, 17};

// Bit i set when physical button i's source is active in the state.
uint32_t activePhysicalButtons(const PadState& state);

class PadSource final : public GameControllerInterface, public Serializable
{
public:
    // Inert: no pad layer, not connected, default remap. start() brings it to life.
    PadSource();
    // A pad device on the given layer, started at once.
    PadSource(std::unique_ptr<PadBackend> backend, ConfigPathSource configPath);

    // Enables the pad layer, notes whether any port answers, resets the remap and reads
    // "xbtnConfig.dat". Forgets any port chosen before.
    void start(std::unique_ptr<PadBackend> backend, ConfigPathSource configPath);
    // Drops the pad layer (shut-down); the device is inert again.
    void stop();
    PadBackend* padBackend() { return backend.get(); }

    bool isConnected() const override { return connected; }
    bool hasActivity() const override { return mapped.any(); }
    // Rumble on the chosen port (port 0 while none is chosen); speeds are clamped to 0-65535.
    void setVibration(int left, int right) override;
    uint32_t update(int tick) override;
    // Polls the pad and latches its physical buttons; always returns 0.
    int beginFrame(int frame) override;
    bool isDown(int button) const override { return mapped.isDown(button); }
    bool isUp(int button) const override { return mapped.isUp(button); }
    bool wasPressed(int button) const override { return mapped.wasPressed(button); }
    bool wasReleased(int button) const override { return mapped.wasReleased(button); }
    bool saveConfig() override { return writeConfig(); }

    // The remap table (options menu): every physical button to itself, then both triggers to up.
    void resetRemap() { remap = kDefaultPadRemap; }
    // ControlButton a physical button sets (-1 for a button outside 0-17).
    int remapTarget(int physical) const;
    // False (nothing stored) for a physical button or target outside 0-17.
    bool setRemap(int physical, int button);
    const PadRemap& remapTable() const { return remap; }
    // The physical buttons mapped to a ControlButton, in kPhysicalButtonListOrder.
    std::vector<int> physicalButtonsFor(int button) const;

    // The unmapped physical masks, which the menus read through PadRelay.
    const ButtonMasks& rawMasks() const { return raw; }
    const ButtonMasks& mappedMasks() const { return mapped; }
    int chosenPort() const { return port; }
    uint8_t latch(int physical) const;
    uint32_t configTag() const { return tag; }

    // Tag, then the 18 remap entries, physical button 0 first.
    SerialFieldList fields() override;
    void setConfigPath(ConfigPathSource source) { configPath = std::move(source); }
    // Loads "xbtnConfig.dat" (a missing one is written) and rewrites it in every case a file was
    // read; then Start is mapped to the menu button in memory whatever the file said.
    void readConfig();
    // Writes the field blob atomically; false (logged) when it failed or there is no location.
    [[nodiscard]] bool writeConfig();
    // Applies the bytes of a binding file (no file access). The tag is not required to match
    // (logged and set right); entries outside 0-17 revert to their default with a warning.
    void loadConfigBytes(std::span<const uint8_t> blob);

private:
    uint32_t tag = kPadConfigTag;
    bool connected = false;
    int32_t port = -1; // chosen pad port, -1 = none yet
    ButtonMasks raw; // physical bits
    ButtonMasks mapped; // ControlButton bits
    std::array<uint8_t, kPhysicalButtonCount> latches {}; // bit 1 = went down, bit 0 = release pending
    PadRemap remap = kDefaultPadRemap;
    std::unique_ptr<PadBackend> backend;
    ConfigPathSource configPath;
};

// The process-wide pad device.
extern PadSource* const gPadSource;
