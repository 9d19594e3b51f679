#pragma once
// The table of every command name a cutscene script may use: the class it makes and the presets
// its registration gives, for the names that share a class. Registrations take their presets from
// here (CutComRegistry.h), so a name and its presets are written once. Constant data; any thread.

#include <cstdint>
#include <span>
#include <string_view>

// Up to two constant members a registration sets on every command it makes, beside the parsed
// ones: `over` of the collected-count conditions; `rival` of the miner commands; `visible` then
// `rival` of the show and hide commands. Unused ones are 0.
struct CutComPresets
{
    int32_t first = 0;
    int32_t second = 0;
};

struct CutComRow
{
    const char* name;
    const char* className;
    CutComPresets presets;
};

// Every row, in the order scripts document them.
std::span<const CutComRow> cutComTable();
// The row of a name (exact, case-sensitive), or null.
const CutComRow* findCutCom(std::string_view name);
