#pragma once
// The keyboard as an input device: 18 bindings from toolkit key codes to ControlButton bits, with a
// latch byte per key so that a tap between two updates still counts for one update. Each input
// manager owns one (InputManager::keyboard()): the gameplay manager's is persistent (its bindings
// live in "keyConfig.dat"), the menu manager's keeps the default bindings. Fed by the key filter
// and the game window, updated by the input managers; GUI thread only.

#include "core/FourCC.h"
#include "core/Serializable.h"
#include "input/BindingFile.h"
#include "input/GameControllerInterface.h"
#include "input/RawInputState.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr const char* kKeyConfigFileName = "keyConfig.dat";
constexpr uint32_t kKeyConfigTag = fourCC("KEYD"); // bytes on disk "DYEK"
constexpr uint32_t kOldKeyConfigTag = fourCC("KEYC"); // older layout: stomp and map swapped

using KeyBindings = BindingEntries; // key code per ControlButton
static_assert(kBindingEntryCount == kControlButtonCount);

// The default bindings (the "menu ctrl def w" choice): W A S D move, arrows look.
constexpr KeyBindings kDefaultKeyBindings = {
    87, 83, 65, 68, // W S A D
    315, 317, 314, 316, // up down left right arrows
    8, 13, 32, 92, // Backspace, Return, Space, backslash
    331, 308, 325, 327, // NUM7, Ctrl, NUM1, NUM3
    93, 27, // ], Escape
};
// The arrow preset (the "menu ctrl def a" choice): arrows move, W A S D look.
constexpr KeyBindings kArrowKeyBindings = {
    315, 317, 314, 316, // arrows
    87, 83, 65, 68, // W S A D
    82, 69, 32, 9, // R, E, Space, Tab
    331, 308, 325, 327, // NUM7, Ctrl, NUM1, NUM3
    81, 27, // Q, Escape
};

// Whatever was loaded, this button is bound to Escape after every read of the binding file.
constexpr int kEscapeBoundButton = BTN_RTRIG2;
constexpr int32_t kEscapeKeyCode = 27;

class WXKeyboard final : public GameControllerInterface, public Serializable
{
public:
    // Default bindings, masks and latches 0. A persistent keyboard with a file location reads it
    // at once (readConfig); the gameplay manager's keyboard gets its location at start-up.
    explicit WXKeyboard(bool persistent, ConfigPathSource configPath = {});

    bool hasActivity() const override { return masks.any(); }
    uint32_t update(int tick) override;
    bool isDown(int button) const override { return masks.isDown(button); }
    bool isUp(int button) const override { return masks.isUp(button); }
    bool wasPressed(int button) const override { return masks.wasPressed(button); }
    bool wasReleased(int button) const override { return masks.wasReleased(button); }
    // Writes the binding file (persistent keyboards only).
    bool saveConfig() override { return writeConfig(); }

    // Key events by toolkit key code; codes outside 0-399 are ignored.
    void keyDown(int code);
    void keyUp(int code);
    // Marks every bound key that went down as released, so held buttons let go at the next
    // update (focus loss and gain, screen-mode toggle).
    void releaseBoundKeys();

    // Key code bound to a button (0 = unbound; 0 for a button outside 0-17).
    int binding(int button) const;
    // Binds a key to a button; the first button already bound to that key takes this button's old
    // key, so remapping never binds one key twice. Refuses a button outside 0-17 or a key code
    // outside 0-399 (false).
    bool bindKey(int button, int code);
    void applyWasdPreset() { bindings = kDefaultKeyBindings; }
    void applyArrowPreset() { bindings = kArrowKeyBindings; }
    bool hasDefaultBindings() const { return bindings == kDefaultKeyBindings; }
    const KeyBindings& allBindings() const { return bindings; }
    // Display name of the key bound to a button ("Bksp", "W", "Ctrl-C", ...).
    std::string keyName(int button) const;

    bool isPersistent() const { return persistent; }
    uint32_t configTag() const { return tag; }
    uint8_t latch(int code) const { return isTableKeyCode(code) ? latches[static_cast<size_t>(code)] : 0; }

    // Tag, then the 18 bindings in button order.
    SerialFieldList fields() override;

    void setConfigPath(ConfigPathSource source) { configPath = std::move(source); }
    // Persistent keyboards only: loads "keyConfig.dat". A missing file is written with the
    // current bindings; an unreadable one is left alone; an unknown tag restores the defaults and
    // rewrites the file. Afterwards button 15 is bound to Escape in every case.
    void readConfig();
    // Persistent keyboards only: writes the field blob atomically. True when written or when there
    // is nothing to write (not persistent); false (logged) when the write failed.
    [[nodiscard]] bool writeConfig();

    enum class ConfigLoad
    {
        Kept, // the current layout: taken as it is
        Converted, // the older layout, converted in memory (the file is not rewritten)
        Replaced, // an unknown tag: defaults restored, the file must be rewritten
    };
    // Applies the bytes of a binding file to tag and bindings (no file access). Entries outside
    // 0-399 are refused with a warning and revert to their default.
    ConfigLoad loadConfigBytes(std::span<const uint8_t> blob);

private:
    bool persistent;
    uint32_t tag = kKeyConfigTag;
    ButtonMasks masks;
    std::array<uint8_t, kKeyCodeCount> latches {}; // bit 1 = went down, bit 0 = release pending
    KeyBindings bindings = kDefaultKeyBindings;
    ConfigPathSource configPath;
};

// Display name of a toolkit key code: the name table, a printable character as itself, codes 1-26
// as "Ctrl-<letter>" (through the toolkit's translation lookup), anything else "Unk(<code>)".
std::string keyCodeName(int code);
