// "MoveMiner direction [ticks]": the player walks in the direction for the ticks (1 when left
// out), by its own rules of walking and climbing; the record is forced again every tick.
// "SuspendPlayerControl [no letterbox]" and "ResumePlayerControl [no letterbox]": the player's
// input is taken away or given back through its script lock, with the letterbox bars of fade
// layer 4 sliding in or out unless the line says no letterbox. The script is told, so that an end
// it did not reach gives back what it took.
#include "characters/Miner.h"
#include "effects/ScreenFadeManger.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>

namespace {

class MoveMiner final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeInt32Field(direction), makeInt32Field(ticks)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        ticks = 1;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addDirection(direction);
            args.addInt(ticks);
        });
    }

    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            stage->player().forceControls(direction, 0, 0, 0, 0);
        --ticks;
        return ticks <= 0 ? CutComStatus::Done : CutComStatus::Running;
    }

private:
    int32_t direction = 0;
    int32_t ticks = 1;
};

template <bool suspend> class ControlCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeBoolField(noLetterbox)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        noLetterbox = false;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addBool(noLetterbox, true); });
    }

    CutComStatus update() override
    {
        if (!noLetterbox) {
            if (suspend)
                screenFades().pushLetterBox(0, 0);
            else
                screenFades().releaseLetterBox();
        }
        if (World* stage = stageOf(*this)) {
            stage->player().adjustScriptLock(!suspend);
            if (suspend)
                owner->controlsTaken(!noLetterbox);
            else
                owner->controlsGiven(!noLetterbox);
        }
        return CutComStatus::Done;
    }

private:
    bool noLetterbox = false;
};

const bool kMoveRegistered = registerCutCom<MoveMiner>("MoveMiner");
const bool kSuspendRegistered = registerCutCom<ControlCommand<true>>("SuspendPlayerControl");
const bool kResumeRegistered = registerCutCom<ControlCommand<false>>("ResumePlayerControl");

} // namespace
