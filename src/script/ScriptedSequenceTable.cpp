#include "script/ScriptedSequenceTable.h"

#include <array>

namespace {

constexpr std::array kRows = {
    ScriptedSequenceRow {"opening_01", "OpeningScript1", false, false},
    ScriptedSequenceRow {"opening_03", "OpeningScript3", false, false},
    ScriptedSequenceRow {"opening_04", "OpeningScript4", false, false},
    ScriptedSequenceRow {"cage_elevator", "CageElevator", false, false},
    ScriptedSequenceRow {"result_screen", "ResultsScreen", false, false},
    ScriptedSequenceRow {"doomclock", "DoomsdayClock", true, false},
    ScriptedSequenceRow {"minititle", "MiniTitleScreen", true, false},
    ScriptedSequenceRow {"explosions", "ExplosionsEverywhere", false, true},
    // The demo stage "w1": a rumble that opens the blue gate once the player reaches its marker.
    ScriptedSequenceRow {"demo_gate_rumble", "GateRumbleSequence", true, false},
    // The demo's last stage "w2": keeps the stage-end item standing at its marker.
    ScriptedSequenceRow {"demo_stage_end", "StageEndSequence", false, false},
    // The hall of shrines, the route's end: the credits while the player stands at their marker.
    ScriptedSequenceRow {"demo_credits", "CreditsRoll", false, false},
    // The end of the demo world, after the hall's last scene: the end card, the credits, the title.
    ScriptedSequenceRow {"demo_the_end", "TheEndSequence", true, false},
};

} // namespace

std::span<const ScriptedSequenceRow> scriptedSequenceTable() { return kRows; }

const ScriptedSequenceRow* findScriptedSequenceRow(std::string_view name)
{
    // A dozen rows, looked up once per registration: a plain walk.
    for (const ScriptedSequenceRow& row : kRows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}
