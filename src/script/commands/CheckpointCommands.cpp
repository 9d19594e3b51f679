// The checkpoint commands. "ReturnToCheckpoint": the return every death asks for (a blink, the
// restore at the world's next tick, which drops this script with it); while no restore can happen
// a blocking line asks again every tick. "DisableCheckpoints" and "EnableCheckpoints" turn
// checkpoints off or on with nothing kept, and let the next line run in the same tick.
// "SetCheckpoint" saves one (while checkpoints are on).
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

namespace {

class CheckpointResetCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            stage->requestCheckpointRestore();
        return CutComStatus::Running;
    }
};

class NoCheckpointCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            stage->disableCheckpoints();
        return CutComStatus::DoneNext;
    }
};

class YesCheckpointCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            stage->enableCheckpoints();
        return CutComStatus::DoneNext;
    }
};

class CheckpointSetCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            (void)stage->saveCheckpoint();
        return CutComStatus::Done;
    }
};

const bool kResetRegistered = registerCutCom<CheckpointResetCommand>("ReturnToCheckpoint");
const bool kNoRegistered = registerCutCom<NoCheckpointCommand>("DisableCheckpoints");
const bool kYesRegistered = registerCutCom<YesCheckpointCommand>("EnableCheckpoints");
const bool kSetRegistered = registerCutCom<CheckpointSetCommand>("SetCheckpoint");

} // namespace
