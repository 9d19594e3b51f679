#pragma once
// Relic definitions: the picture and the inventory behaviour of each relic, read from the "*.json"
// files of "./objdefs/relics/" into two maps keyed by the NameHash of the relic's name. Loaded while
// the game loads its resources and again on the developer's reload key; the relic object, the
// gift command and the inventory read them. A relic, once owned, is the story flag
// "relic_" + name: 0 (or no flag) not owned, 1 owned and switched off, 2 owned and switched on.
// GUI thread only.

#include "render/SpriteFrame.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct RelicDef
{
    SpriteFrame frame; // a frame of the "relics" sheet
    uint8_t toggleable = 0; // the inventory may switch it on and off
    uint8_t showHint = 1; // the inventory hint follows the gift
    int32_t yOff = 0; // stored with the definition; nothing reads it

    bool operator==(const RelicDef&) const = default;
};

// Relic names are at most this long.
constexpr size_t kMaxRelicNameLength = 64;
// The flag value of a relic owned and switched on, and of one owned and switched off.
constexpr int32_t kRelicOn = 2;
constexpr int32_t kRelicOwned = 1;

// A relic name is a plain word: 1 to kMaxRelicNameLength letters, digits, '_', '-' or '.', with no
// blank. Names from definition files and from level data that are not plain are refused.
bool isPlainRelicName(std::string_view name);
// "relic_" + name: the story flag that says whether the relic is owned and switched on.
std::string relicFlagName(std::string_view name);

// Empties both maps and reads every "*.json" file of "./objdefs/relics/".
void loadRelicDefs();
// The same for another folder (tests, tools). Files are read in bytewise name order; a later file's
// members override an earlier file's for the same relic, members it does not give keep their
// values. A file that cannot be read, is not JSON or whose root is not an object is skipped with a
// warning in the log; so is a relic whose name is not plain, and a member of the wrong type.
void loadRelicDefsFrom(const std::string& folder);
// Adds the relics of one definition text to the maps without emptying them; `what` names the text
// in log messages.
void addRelicDefsFromText(std::string_view text, const std::string& what);

// The definition of a relic; a hash no file defined gets a default definition, inserted into the
// definitions (not into the names).
RelicDef& relicDef(uint32_t nameHash);
// Every defined relic by the NameHash of its name, in hash order (the inventory's order).
const std::map<uint32_t, std::string>& relicNames();
// The definitions, in hash order.
const std::map<uint32_t, RelicDef>& relicDefs();
