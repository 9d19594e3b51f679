// Commands that act on the player or the rival at once, one name each (the registration sets which):
// "ShowMiner", "HideMiner", "ShowRival", "HideRival" show or hide the miner; "StompMiner",
// "StompRival" make it stomp on its next update as if its stomp button had just been pressed; all
// six let the next line start in the same tick. "RelocateMiner", "RelocateRival" place the miner at
// a cell with a facing and put the camera there. "AnimateMiner", "AnimateRival" hold the miner
// still playing the named animation (restarted in the line's first tick) for the ticks; a line
// without a count runs one tick. A rival command on a stage without a rival logs
// a warning and ends.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutComTable.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>
#include <string>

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

class AnimateMinerCommand final : public CutCom
{
public:
    explicit AnimateMinerCommand(const CutComPresets& presets)
        : rival(presets.first != 0)
    {
    }

    SerialFieldList fields() override { return {makeStringField(animation), makeInt32Field(ticks)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        ticks = 1;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(animation);
            args.addInt(ticks, true);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        Miner* miner = stage ? targetOf(*stage, rival, rival ? "AnimateRival" : "AnimateMiner") : nullptr;
        if (!miner)
            return CutComStatus::Done;
        miner->forceButton(1);
        miner->playAnimation(firstUpdate, NameHash(animation).value);
        firstUpdate = false;
        --ticks;
        return ticks <= 0 ? CutComStatus::Done : CutComStatus::Running;
    }

private:
    bool rival;
    std::string animation;
    int32_t ticks = 1;
    bool firstUpdate = true;
};

const bool kAnimateMiner = registerCutCom<AnimateMinerCommand>("AnimateMiner");
const bool kAnimateRival = registerCutCom<AnimateMinerCommand>("AnimateRival");
const bool kShowMiner = registerCutCom<MinerVisibleCommand>("ShowMiner");
const bool kHideMiner = registerCutCom<MinerVisibleCommand>("HideMiner");
const bool kShowRival = registerCutCom<MinerVisibleCommand>("ShowRival");
const bool kHideRival = registerCutCom<MinerVisibleCommand>("HideRival");
const bool kStompMiner = registerCutCom<StompMinerCommand>("StompMiner");
const bool kStompRival = registerCutCom<StompMinerCommand>("StompRival");
const bool kRelocateMiner = registerCutCom<RelocateMinerCommand>("RelocateMiner");
const bool kRelocateRival = registerCutCom<RelocateMinerCommand>("RelocateRival");

} // namespace
