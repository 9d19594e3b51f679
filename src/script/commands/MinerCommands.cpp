// Commands that act on the player or the rival at once, one name each (the registration sets which):
// "ShowMiner", "HideMiner", "ShowRival", "HideRival" show or hide the miner; "StompMiner",
// "StompRival" make it stomp on its next update as if its stomp button had just been pressed; all
// six let the next line start in the same tick. "RelocateMiner", "RelocateRival" place the miner at
// a cell with a facing and put the camera there. "AnimateMiner", "AnimateRival" hold the miner
// still playing the named animation (restarted in the line's first tick) for the ticks; a line
// without a count runs one tick. "MinerToActor", "RivalToActor" walk the miner to a character's
// talking spot and "MinerToLocation", "RivalToLocation" to a cell, facing the given way (the way it
// faced as the script loaded, when none is given); both hold the script until the miner is in the
// target's column (and, on its row, turned). A rival command on a stage without a rival logs a
// warning and ends.
#include "characters/CommandableActor.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutComTable.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>
#include <memory>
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

// One tick of a walk to a cell: the miner is forced toward the target's column (holding up when the
// target lies higher, to climb), and once in that column turned to the target's facing. True when
// it has arrived: in the column on another row (it stops there), or on the cell facing the right
// way. A target facing of 0 (none known) is met by any facing.
bool stepMinerToward(Miner& miner, int32_t col, int32_t row, int32_t facing)
{
    MinerControls record;
    if (miner.col() < col) {
        record.direction = TileDir::Right;
    } else if (miner.col() > col) {
        record.direction = TileDir::Left;
    } else if (miner.row() != row || miner.facing() == facing || facing == TileDir::None) {
        miner.forceControls(MinerControls {});
        return true;
    } else {
        record.direction = facing;
    }
    record.climb = row < miner.row() ? 1 : 0;
    miner.forceControls(record);
    return false;
}

class MinerToActorCommand final : public CutCom
{
public:
    explicit MinerToActorCommand(const CutComPresets& presets)
        : rival(presets.first != 0)
    {
    }

    SerialFieldList fields() override { return {makeInt32Field(actor)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addName(actor); });
    }

    CutComStatus update() override
    {
        std::shared_ptr<CommandableActor> found;
        if (!owner || !owner->findActor(actor, found) || !found) {
            scriptLog("Actor not found!");
            return CutComStatus::Done;
        }
        World* stage = stageOf(*this);
        Miner* miner = stage ? targetOf(*stage, rival, rival ? "RivalToActor" : "MinerToActor") : nullptr;
        if (!miner)
            return CutComStatus::Done;
        // The talking spot is asked for until it names a facing (as a rule once a run).
        if (spotFacing == TileDir::None)
            found->getMeetingSpot(spotCol, spotRow, spotFacing);
        return stepMinerToward(*miner, spotCol, spotRow, spotFacing) ? CutComStatus::Done : CutComStatus::Running;
    }

private:
    bool rival;
    uint32_t actor = 0;
    int32_t spotCol = 0;
    int32_t spotRow = 0;
    int32_t spotFacing = TileDir::None;
};

class MinerToLocationCommand final : public CutCom
{
public:
    explicit MinerToLocationCommand(const CutComPresets& presets)
        : rival(presets.first != 0)
    {
    }

    SerialFieldList fields() override
    {
        return {makeInt32Field(cell.x), makeInt32Field(cell.y), makeInt32Field(facing)};
    }

    // Without a facing argument the miner keeps the facing it has as the script loads: the miner of
    // the world the script was made for.
    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        if (World* stage = scriptWorld(scriptOwner))
            if (const Miner* miner = rival ? stage->miners().at(1) : &stage->player())
                facing = miner->facing();
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addLocation(cell);
            args.addDirection(facing, true);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        Miner* miner = stage ? targetOf(*stage, rival, rival ? "RivalToLocation" : "MinerToLocation") : nullptr;
        if (!miner)
            return CutComStatus::Done;
        return stepMinerToward(*miner, cell.x, cell.y, facing) ? CutComStatus::Done : CutComStatus::Running;
    }

private:
    bool rival;
    ScriptLocation cell;
    int32_t facing = TileDir::None;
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
const bool kMinerToActor = registerCutCom<MinerToActorCommand>("MinerToActor");
const bool kRivalToActor = registerCutCom<MinerToActorCommand>("RivalToActor");
const bool kMinerToLocation = registerCutCom<MinerToLocationCommand>("MinerToLocation");
const bool kRivalToLocation = registerCutCom<MinerToLocationCommand>("RivalToLocation");

} // namespace
