/*
 * Holds the constant list of script command names, each with its class name, presets and a short
 * text describing its arguments, and the ways to read it. findCutCom takes a name to its row, and
 * registerCutCom copies that row's presets into the factory it stores. readCutComArguments turns a
 * row's argument text into one spec per word. The rows are compile-time constants, so static
 * initialisers in other files can look names up before main, whatever order those files are
 * initialised in.
 */
#include "script/CutComTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Presets of the commands that act on either miner: `first` is the `rival` member, 0 here and 1 in
// kRival. The show and hide rows cannot use them, because their `first` is `visible` and `rival`
// sits in `second`.
constexpr CutComPresets kPlayer {0, 0};
constexpr CutComPresets kRival {1, 0};

// Names that share a class differ only in their presets: ShowRival is {1, 1}, visible and rival,
// and HideMiner is {0, 0}. In the argument text "?" must stand before "=", as in "bool?=true"; the
// other order would put the "?" into the preset. Names must be unique, since findCutCom stops at
// the first match.
constexpr std::array kRows = {
    CutComRow {"MoveActor", "MoveActor", {}, "name direction int=1"},
    CutComRow {"RelocateActor", "RelocateActorCommand", {}, "name location direction"},
    CutComRow {"FadeActor", "FadeActorCommand", {}, "name colour int"},
    CutComRow {"MurderActor", "MurderActorCommand", {}, "name"},
    CutComRow {"SilenceActor", "SilenceActorCommand", {}, "name"},
    CutComRow {"MoveTile", "MoveTile", {}, "location location"},
    CutComRow {"PushTile", "PushTile", {}, "location location"},
    CutComRow {"AnimateActor", "AnimateActor", {}, "name string int?=1"},
    CutComRow {"SetActorPose", "SetActorPose", {}, "name string"},
    CutComRow {"SpeakActor", "SpeakActor", {}, "name list int? bool?"},
    CutComRow {"SpeakSequenceActor", "SpeakSequenceActor", {}, "name string list"},
    CutComRow {"SpeakRival", "SpeakRival", {}, "list int? bool?"},
    // The name says "Behavior", the class "StopDefaultBehavior"; scripts use the name.
    CutComRow {"StopBehavior", "StopDefaultBehavior", {}, "name"},
    CutComRow {"ResumeDefaultBehavior", "ResumeDefaultBehavior", {}, "name"},
    CutComRow {"MoveMiner", "MoveMiner", {}, "direction int=1"},
    CutComRow {"SuspendPlayerControl", "SuspendControl", {}, "bool?"},
    CutComRow {"ResumePlayerControl", "ResumeControl", {}, "bool?"},
    CutComRow {"SetFlag", "SetFlagCommand", {}, "string bool=true"},
    CutComRow {"GiveRelic", "GiveRelicCommand", {}, "string bool?"},
    CutComRow {"If", "ConditionalCommand", {}, "string bool?=true string string?"},
    CutComRow {"IfCollectedOver", "IfCollectedCommand", {1, 0}, "int string string string?"},
    CutComRow {"IfCollectedUnder", "IfCollectedCommand", {0, 0}, "int string string string?"},
    CutComRow {"Wait", "WaitCommand", {}, "int"},
    CutComRow {"GoTo", "JumpCommand", {}, "string"},
    CutComRow {"Abort", "AbortCommand", {}, ""},
    CutComRow {"AnimateMiner", "AnimateMinerCommand", kPlayer, "string int"},
    CutComRow {"AnimateRival", "AnimateMinerCommand", kRival, "string int"},
    CutComRow {"RelocateMiner", "RelocateMinerCommand", kPlayer, "location direction"},
    CutComRow {"RelocateRival", "RelocateMinerCommand", kRival, "location direction"},
    CutComRow {"MinerToActor", "MinerToActorCommand", kPlayer, "name"},
    CutComRow {"RivalToActor", "MinerToActorCommand", kRival, "name"},
    CutComRow {"MinerToLocation", "MinerToLocationCommand", kPlayer, "location direction?"},
    CutComRow {"RivalToLocation", "MinerToLocationCommand", kRival, "location direction?"},
    CutComRow {"ShowMiner", "MinerVisibleCommand", {1, 0}, ""},
    CutComRow {"HideMiner", "MinerVisibleCommand", {0, 0}, ""},
    CutComRow {"ShowRival", "MinerVisibleCommand", {1, 1}, ""},
    CutComRow {"HideRival", "MinerVisibleCommand", {0, 1}, ""},
    CutComRow {"StompMiner", "StompMinerCommand", kPlayer, ""},
    CutComRow {"StompRival", "StompMinerCommand", kRival, ""},
    CutComRow {"ReplaceStaticDeco", "ReplaceStaticDecoCommand", {}, "string string"},
    CutComRow {"ModifyCameraCollider", "ModifyCameraColliderCommand", {}, "string bool"},
    CutComRow {"MoveUnderDecos", "MoveUnderDecosCommand", {}, "rect direction int bool?"},
    CutComRow {"MoveTiles", "MoveTilesCommand", {}, "rect direction int"},
    CutComRow {"SpawnTiles", "SpawnTilesCommand", {}, "string rect"},
    CutComRow {"FadeOut", "FadeOutCommand", {}, "int int colour? string?=everything"},
    CutComRow {"FadeIn", "FadeInCommand", {}, "string?=everything"},
    CutComRow {"ChangeStage", "ChangeStageCommand", {}, "string string?"},
    CutComRow {"ChangeAmbientLight", "AmbienceCommand", {}, "colour int int"},
    CutComRow {"DamageTile", "DamageTileCommand", {}, "location int?=65535"},
    CutComRow {"WaitForInteract", "WaitForInteractCommand", {}, ""},
    CutComRow {"WaitForMap", "WaitForMapCommand", {}, ""},
    CutComRow {"WaitForInventory", "WaitForInventoryCommand", {}, ""},
    CutComRow {"ReturnToCheckpoint", "CheckpointResetCommand", {}, ""},
    CutComRow {"DisableCheckpoints", "NoCheckpointCommand", {}, ""},
    CutComRow {"EnableCheckpoints", "YesCheckpointCommand", {}, ""},
    CutComRow {"SetCheckpoint", "CheckpointSetCommand", {}, ""},
    CutComRow {"ShakeScreen", "ShakeScreenCommand", {}, "float float float float float float"},
    CutComRow {"StopMusic", "StopMusicCommand", {}, ""},
    CutComRow {"PlayMusic", "PlayMusicCommand", {}, "string?"},
    CutComRow {"PreemptMusic", "PreemptMusicCommand", {}, "string?"},
    CutComRow {"ShowStageInfo", "ShowStageInfoCommand", {}, ""},
    CutComRow {"ShowEffect", "ShowEffectCommand", {}, "string location"},
    CutComRow {"InvokeCScript", "InvokeCScript", {}, "string"},
};

} // namespace

std::span<const CutComRow> cutComTable() { return kRows; }

const CutComRow* findCutCom(std::string_view name)
{
    // 63 rows, looked up once per registration and per test: a plain walk.
    for (const CutComRow& row : kRows) {
        // Compares the characters over the full length, not the addresses: "MoveTile" does not
        // match "MoveTiles".
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// For "location int?=65535" the first word gives a required Location; the second gives the preset
// "65535", then optional, then Int. Specs are appended to `out`, which is not cleared first. Empty
// text adds nothing and returns true.
bool readCutComArguments(std::string_view arguments, std::vector<CutComArgSpec>& out)
{
    static constexpr std::array<std::pair<std::string_view, ScriptArgKind>, 10> kKinds = {{
        {"int", ScriptArgKind::Int},
        {"location", ScriptArgKind::Location},
        {"rect", ScriptArgKind::Rect},
        {"direction", ScriptArgKind::Direction},
        {"name", ScriptArgKind::Name},
        {"string", ScriptArgKind::String},
        {"list", ScriptArgKind::StringList},
        {"bool", ScriptArgKind::Bool},
        {"colour", ScriptArgKind::Colour},
        {"float", ScriptArgKind::Float},
    }};
    while (!arguments.empty()) {
        const size_t blank = arguments.find(' ');
        std::string_view word = arguments.substr(0, blank);
        // The last word has no blank after it: find gives npos, substr takes all that is left, and
        // removing the whole rest ends the loop.
        arguments.remove_prefix(blank == std::string_view::npos ? arguments.size() : blank + 1);
        if (word.empty())
            continue;
        CutComArgSpec spec;
        // The preset is cut off first, so that a "?" is then the last character of what remains.
        // Only the first "=" splits; a later one stays in the preset.
        if (const size_t equals = word.find('='); equals != std::string_view::npos) {
            spec.preset = std::string(word.substr(equals + 1));
            word = word.substr(0, equals);
        }
        // A word such as "=1" is empty by now, and back() on an empty view is undefined; the
        // lookup below then rejects it.
        if (!word.empty() && word.back() == '?') {
            spec.optional = true;
            word.remove_suffix(1);
        }
        const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [word](const auto& k) { return k.first == word; });
        if (kind == kKinds.end())
            return false;
        spec.kind = kind->second;
        out.push_back(std::move(spec));
    }
    return true;
}
