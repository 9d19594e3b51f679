// Commands that act on the player or the rival at once, one name each (the registration sets which):
// "ShowMiner", "HideMiner", "ShowRival", "HideRival" show or hide the miner; "StompMiner",
// "StompRival" make it stomp on its next update as if its stomp button had just been pressed; all
// six let the next line start in the same tick. "RelocateMiner", "RelocateRival" place the miner at
// a cell with a facing and put the camera there. A rival command on a stage without a rival logs
// a warning and ends.
#include "characters/Miner.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutComTable.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>

namespace {

// The miner a command steers: the player, or the stage's second miner; null, with a warning, for a
// rival the stage does not have.
Miner* targetOf(World& stage, bool rival, const char* command)
{
    if (!rival)
        return &stage.player();
    Miner* found = stage.miners().at(1);
    if (!found)
        scriptLog("%s: the stage has no rival; the line ends.", command);
    return found;
}

class MinerVisibleCommand final : public CutCom
{
public:
    explicit MinerVisibleCommand(const CutComPresets& presets)
        : visible(presets.first != 0)
        , rival(presets.second != 0)
    {
    }

    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            if (Miner* miner = targetOf(*stage, rival, rival ? "ShowRival/HideRival" : "ShowMiner/HideMiner"))
                miner->visible = visible ? 1 : 0;
        return CutComStatus::DoneNext;
    }

private:
    bool visible;
    bool rival;
};

class StompMinerCommand final : public CutCom
{
public:
    explicit StompMinerCommand(const CutComPresets& presets)
        : rival(presets.first != 0)
    {
    }

    CutComStatus update() override
    {
        if (World* stage = stageOf(*this)) {
            if (Miner* miner = targetOf(*stage, rival, rival ? "StompRival" : "StompMiner")) {
                MinerControls stomp;
                stomp.stomp = 1;
                miner->forceControls(stomp);
            }
        }
        return CutComStatus::DoneNext;
    }

private:
    bool rival;
};

class RelocateMinerCommand final : public CutCom
{
public:
    explicit RelocateMinerCommand(const CutComPresets& presets)
        : rival(presets.first != 0)
    {
    }

    SerialFieldList fields() override
    {
        return {makeInt32Field(cell.x), makeInt32Field(cell.y), makeInt32Field(facing)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addLocation(cell);
            args.addDirection(facing);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage)
            return CutComStatus::Done;
        Miner* miner = targetOf(*stage, rival, rival ? "RelocateRival" : "RelocateMiner");
        if (!miner)
            return CutComStatus::Done;
        miner->setCol(cell.x);
        miner->setRow(cell.y);
        miner->setFacing(facing);
        stage->camera().setCell(cell.x, cell.y);
        return CutComStatus::Done;
    }

private:
    bool rival;
    ScriptLocation cell;
    int32_t facing = 0;
};

const bool kShowMiner = registerCutCom<MinerVisibleCommand>("ShowMiner");
const bool kHideMiner = registerCutCom<MinerVisibleCommand>("HideMiner");
const bool kShowRival = registerCutCom<MinerVisibleCommand>("ShowRival");
const bool kHideRival = registerCutCom<MinerVisibleCommand>("HideRival");
const bool kStompMiner = registerCutCom<StompMinerCommand>("StompMiner");
const bool kStompRival = registerCutCom<StompMinerCommand>("StompRival");
const bool kRelocateMiner = registerCutCom<RelocateMinerCommand>("RelocateMiner");
const bool kRelocateRival = registerCutCom<RelocateMinerCommand>("RelocateRival");

} // namespace
