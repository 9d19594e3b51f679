#include "script/CutComTable.h"

#include <array>

namespace {

constexpr CutComPresets kPlayer {0, 0};
constexpr CutComPresets kRival {1, 0};

constexpr std::array kRows = {
    CutComRow {"MoveActor", "MoveActor", {}},
    CutComRow {"RelocateActor", "RelocateActorCommand", {}},
    CutComRow {"FadeActor", "FadeActorCommand", {}},
    CutComRow {"MurderActor", "MurderActorCommand", {}},
    CutComRow {"SilenceActor", "SilenceActorCommand", {}},
    CutComRow {"MoveTile", "MoveTile", {}},
    CutComRow {"PushTile", "PushTile", {}},
    CutComRow {"AnimateActor", "AnimateActor", {}},
    CutComRow {"SetActorPose", "SetActorPose", {}},
    CutComRow {"SpeakActor", "SpeakActor", {}},
    CutComRow {"SpeakSequenceActor", "SpeakSequenceActor", {}},
    CutComRow {"SpeakRival", "SpeakRival", {}},
    // The name says "Behavior", the class "StopDefaultBehavior"; scripts use the name.
    CutComRow {"StopBehavior", "StopDefaultBehavior", {}},
    CutComRow {"ResumeDefaultBehavior", "ResumeDefaultBehavior", {}},
    CutComRow {"MoveMiner", "MoveMiner", {}},
    CutComRow {"SuspendPlayerControl", "SuspendControl", {}},
    CutComRow {"ResumePlayerControl", "ResumeControl", {}},
    CutComRow {"SetFlag", "SetFlagCommand", {}},
    CutComRow {"GiveRelic", "GiveRelicCommand", {}},
    CutComRow {"If", "ConditionalCommand", {}},
    CutComRow {"IfCollectedOver", "IfCollectedCommand", {1, 0}},
    CutComRow {"IfCollectedUnder", "IfCollectedCommand", {0, 0}},
    CutComRow {"Wait", "WaitCommand", {}},
    CutComRow {"GoTo", "JumpCommand", {}},
    CutComRow {"Abort", "AbortCommand", {}},
    CutComRow {"AnimateMiner", "AnimateMinerCommand", kPlayer},
    CutComRow {"AnimateRival", "AnimateMinerCommand", kRival},
    CutComRow {"RelocateMiner", "RelocateMinerCommand", kPlayer},
    CutComRow {"RelocateRival", "RelocateMinerCommand", kRival},
    CutComRow {"MinerToActor", "MinerToActorCommand", kPlayer},
    CutComRow {"RivalToActor", "MinerToActorCommand", kRival},
    CutComRow {"MinerToLocation", "MinerToLocationCommand", kPlayer},
    CutComRow {"RivalToLocation", "MinerToLocationCommand", kRival},
    CutComRow {"ShowMiner", "MinerVisibleCommand", {1, 0}},
    CutComRow {"HideMiner", "MinerVisibleCommand", {0, 0}},
    CutComRow {"ShowRival", "MinerVisibleCommand", {1, 1}},
    CutComRow {"HideRival", "MinerVisibleCommand", {0, 1}},
    CutComRow {"StompMiner", "StompMinerCommand", kPlayer},
    CutComRow {"StompRival", "StompMinerCommand", kRival},
    CutComRow {"ReplaceStaticDeco", "ReplaceStaticDecoCommand", {}},
    CutComRow {"ModifyCameraCollider", "ModifyCameraColliderCommand", {}},
    CutComRow {"MoveUnderDecos", "MoveUnderDecosCommand", {}},
    CutComRow {"MoveTiles", "MoveTilesCommand", {}},
    CutComRow {"SpawnTiles", "SpawnTilesCommand", {}},
    CutComRow {"FadeOut", "FadeOutCommand", {}},
    CutComRow {"FadeIn", "FadeInCommand", {}},
    CutComRow {"ChangeStage", "ChangeStageCommand", {}},
    CutComRow {"ChangeAmbientLight", "AmbienceCommand", {}},
    CutComRow {"DamageTile", "DamageTileCommand", {}},
    CutComRow {"WaitForInteract", "WaitForInteractCommand", {}},
    CutComRow {"WaitForMap", "WaitForMapCommand", {}},
    CutComRow {"WaitForInventory", "WaitForInventoryCommand", {}},
    CutComRow {"ReturnToCheckpoint", "CheckpointResetCommand", {}},
    CutComRow {"DisableCheckpoints", "NoCheckpointCommand", {}},
    CutComRow {"EnableCheckpoints", "YesCheckpointCommand", {}},
    CutComRow {"SetCheckpoint", "CheckpointSetCommand", {}},
    CutComRow {"ShakeScreen", "ShakeScreenCommand", {}},
    CutComRow {"StopMusic", "StopMusicCommand", {}},
    CutComRow {"PlayMusic", "PlayMusicCommand", {}},
    CutComRow {"PreemptMusic", "PreemptMusicCommand", {}},
    CutComRow {"ShowStageInfo", "ShowStageInfoCommand", {}},
    CutComRow {"ShowEffect", "ShowEffectCommand", {}},
    CutComRow {"InvokeCScript", "InvokeCScript", {}},
};

} // namespace

std::span<const CutComRow> cutComTable() { return kRows; }

const CutComRow* findCutCom(std::string_view name)
{
    // 63 rows, looked up once per registration and per test: a plain walk.
    for (const CutComRow& row : kRows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}
