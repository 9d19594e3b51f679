#pragma once
// The names compiled sequences are made by: the class each name makes and what the world may
// expect of it. Registrations are checked against this table (ScriptedSequenceRegistry.h), so a
// name is written once. Constant data; any thread.

#include <span>
#include <string_view>

struct ScriptedSequenceRow
{
    const char* name;
    const char* className;
    // The sequence can report finished by itself; otherwise it runs until its world ends (or, with
    // `endsOnReset`, until the stage returns to a checkpoint).
    bool finishes;
    bool endsOnReset;
};

// Every row: the eight sequences of the story, then the demo stage's own.
std::span<const ScriptedSequenceRow> scriptedSequenceTable();
// The row of a name (exact, case-sensitive), or null.
const ScriptedSequenceRow* findScriptedSequenceRow(std::string_view name);
