#pragma once
// The table of every command name a cutscene script may use: the class it makes and the presets
// its registration gives, for the names that share a class. Registrations take their presets from
// here (CutComRegistry.h), so a name and its presets are written once. Constant data; any thread.

#include "script/ScriptArgs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // The arguments a line gives the command, in order, one word each: int, location, rect,
    // direction, name, string, list, bool, colour or float; "?" after the word marks an optional
    // one, and "=value" the value its member holds before parsing. Empty: no arguments.
    const char* arguments;
};

// Every row, in the order scripts document them.
std::span<const CutComRow> cutComTable();
// The row of a name (exact, case-sensitive), or null.
const CutComRow* findCutCom(std::string_view name);

// One argument of a row's `arguments`.
struct CutComArgSpec
{
    ScriptArgKind kind = ScriptArgKind::Int;
    bool optional = false;
    // The text after "=", read as a script token of the kind would be; empty for none.
    std::string preset;
};

// Reads a row's `arguments`; false, with `out` partly filled, at a word that is not a kind.
bool readCutComArguments(std::string_view arguments, std::vector<CutComArgSpec>& out);
