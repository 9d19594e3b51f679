#include "input/WXKeyboard.h"

#include "core/Log.h"

#include <wx/intl.h>
#include <wx/string.h>

#include <utility>

namespace {

struct KeyNameEntry
{
    int code;
    const char* name;
};

// Names of the keys that are not shown as their own character. Codes follow the toolkit's
// (300 and up are its special keys).
// clang-format off
constexpr KeyNameEntry kKeyNames[] = {
    {8, "Bksp"}, {9, "Tab"}, {13, "Enter"}, {27, "Esc"}, {32, "Space"}, {126, "Tilde"}, {127, "Del"},
    {300, "Start"}, {301, "Lbtn"}, {302, "Rbtn"}, {303, "Cancel"}, {304, "Mbtn"}, {305, "Clear"},
    {306, "Shift"}, {307, "Alt"}, {308, "Ctrl"}, {309, "Menu"}, {310, "Pause"}, {311, "CapsLk"},
    {312, "End"}, {313, "Home"}, {314, "<-"}, {315, "^"}, {316, "->"}, {317, "v"}, {318, "Select"},
    {319, "Print"}, {320, "Exe"}, {321, "Snap"}, {322, "Ins"}, {323, "help"},
    {324, "NUM0"}, {325, "NUM1"}, {326, "NUM2"}, {327, "NUM3"}, {328, "NUM4"},
    {329, "NUM5"}, {330, "NUM6"}, {331, "NUM7"}, {332, "NUM8"}, {333, "NUM9"},
    {334, "*"}, {335, "+"}, {336, "Sep"}, {337, "-"}, {338, "."}, {339, "/"},
    {340, "F1"}, {341, "F2"}, {342, "F3"}, {343, "F4"}, {344, "F5"}, {345, "F6"}, {346, "F7"}, {347, "F8"},
    {348, "F9"}, {349, "F10"}, {350, "F11"}, {351, "F12"}, {352, "F13"}, {353, "F14"}, {354, "F15"},
    {355, "F16"}, {356, "F17"}, {357, "F18"}, {358, "F19"}, {359, "F20"}, {360, "F21"}, {361, "F22"},
    {362, "F23"}, {363, "F24"},
    {364, "NumLk"}, {365, "ScrLk"}, {366, "Pg Up"}, {367, "Pg Down"}, {368, "NUM Space"}, {369, "NUM Tab"},
    {370, "NUM Enter"}, {371, "NUM F1"}, {372, "NUM F2"}, {373, "NUM F3"}, {374, "NUM F4"},
    {375, "NUM Home"}, {376, "NUM <-"}, {377, "NUM ^"}, {378, "NUM ->"}, {379, "NUMPAD v"},
    {380, "NUM Pg Up"}, {381, "NUM Pg Down"}, {382, "NUM End"}, {383, "NUM Beging"}, {384, "NUM Ins"},
    {385, "NUM Del"}, {386, "NUM="}, {387, "NUM*"}, {388, "NUM+"}, {389, "NUM Sep"}, {390, "NUM-"},
    {391, "NUM."}, {393, "WIN(L)"}, {394, "WIN(L)"}, {395, "Menu"},
};
// clang-format on

const char* namedKey(int code)
{
    for (const auto& entry : kKeyNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

} // namespace

std::string keyCodeName(int code)
{
    if (const char* name = namedKey(code))
        return name;
    if (code >= 33 && code <= 125)
        return std::string(1, static_cast<char>(code));
    if (code >= 1 && code <= 26)
        return wxString::Format(wxGetTranslation("Ctrl-%c"), static_cast<char>(code + 64)).utf8_string();
    return wxString::Format("Unk(%ld)", static_cast<long>(code)).utf8_string();
}

WXKeyboard::WXKeyboard(bool persistent, ConfigPathSource configPath)
    : persistent(persistent)
    , configPath(std::move(configPath))
{
    if (this->persistent && this->configPath)
        readConfig();
}

uint32_t WXKeyboard::update(int)
{
    // Every button bound to one key reads that key's latch as it stood before this update, and
    // the latch is cleared only after all of them have: a quick tap of Escape, bound to both
    // button 15 and the menu button 17, reaches both instead of only the first.
    std::array<int32_t, kControlButtonCount> spent {};
    size_t spentCount = 0;
    uint32_t next = 0;
    for (int i = 0; i < kControlButtonCount; ++i) {
        const int32_t key = bindings[static_cast<size_t>(i)];
        if (key == 0 || !isTableKeyCode(key))
            continue;
        const uint8_t latchByte = latches[static_cast<size_t>(key)];
        const uint32_t bit = controlButtonBit(i);
        if ((latchByte & 1) != 0)
            spent[spentCount++] = key;
        // Held at the last update and released since: drops now.
        if ((masks.current & bit) != 0 && (latchByte & 1) != 0)
            continue;
        // A key pressed and released between two updates counts as held for exactly this one.
        if ((latchByte & 2) != 0)
            next |= bit;
    }
    for (size_t i = 0; i < spentCount; ++i)
        latches[static_cast<size_t>(spent[i])] = 0;
    return masks.latch(next);
}

void WXKeyboard::keyDown(int code)
{
    if (isTableKeyCode(code))
        latches[static_cast<size_t>(code)] |= 2;
}

void WXKeyboard::keyUp(int code)
{
    if (isTableKeyCode(code))
        latches[static_cast<size_t>(code)] |= 1;
}

void WXKeyboard::releaseBoundKeys()
{
    // Only keys that went down get a pending release. Marking an idle key as well would make the
    // next press before an update count as a tap: a key pressed and held right after the window
    // regains the focus would let go after one update while still held.
    for (const int32_t key : bindings)
        if (key != 0 && isTableKeyCode(key) && (latches[static_cast<size_t>(key)] & 2) != 0)
            latches[static_cast<size_t>(key)] |= 1;
}

int WXKeyboard::binding(int button) const
{
    return button >= 0 && button < kControlButtonCount ? bindings[static_cast<size_t>(button)] : 0;
}

bool WXKeyboard::bindKey(int button, int code)
{
    if (button < 0 || button >= kControlButtonCount || !isTableKeyCode(code))
        return false;
    auto& mine = bindings[static_cast<size_t>(button)];
    for (auto& other : bindings) {
        if (other == code) {
            other = mine;
            break;
        }
    }
    mine = code;
    return true;
}

std::string WXKeyboard::keyName(int button) const { return keyCodeName(binding(button)); }

SerialFieldList WXKeyboard::fields() { return bindingFileFields(tag, bindings); }

WXKeyboard::ConfigLoad WXKeyboard::loadConfigBytes(std::span<const uint8_t> blob)
{
    deserializeFields(*this, blob);
    ConfigLoad result = ConfigLoad::Kept;
    if (tag == kOldKeyConfigTag) {
        std::swap(bindings[BTN_FCLEFT], bindings[BTN_FCRIGHT]);
        tag = kKeyConfigTag;
        result = ConfigLoad::Converted;
    } else if (tag != kKeyConfigTag) {
        logWarning(std::string(kKeyConfigFileName) + ": unknown tag '" + fourCCText(tag)
            + "'; the default key bindings are restored");
        tag = kKeyConfigTag;
        bindings = kDefaultKeyBindings;
        return ConfigLoad::Replaced;
    }
    for (int i = 0; i < kControlButtonCount; ++i) {
        auto& key = bindings[static_cast<size_t>(i)];
        if (!isTableKeyCode(key)) {
            logWarning(std::string(kKeyConfigFileName) + ": button " + std::to_string(i) + " is bound to key code "
                + std::to_string(key) + ", which is not a key; it keeps its default key");
            key = kDefaultKeyBindings[static_cast<size_t>(i)];
        }
    }
    return result;
}

void WXKeyboard::readConfig()
{
    if (!persistent)
        return;
    auto file = readBindingFile(configPath, kKeyConfigFileName);
    // A missing file is written with the defaults, an older layout in the current one; a failed
    // write is logged and the bindings in memory stay in use.
    if (file.status == BindingFileContents::Status::Missing
        || (file.status == BindingFileContents::Status::Read && loadConfigBytes(file.bytes) == ConfigLoad::Replaced))
        (void)writeConfig();
    bindings[kEscapeBoundButton] = kEscapeKeyCode;
}

bool WXKeyboard::writeConfig() { return !persistent || writeBindingFile(configPath, kKeyConfigFileName, *this); }
