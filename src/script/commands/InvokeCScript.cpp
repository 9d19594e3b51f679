// "InvokeCScript name": the sequence compiled into the program under that name joins the script's
// stage and runs on its own, beyond the script's end; the script does not wait for it. An empty or
// unknown name starts nothing.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <string>

namespace {

class InvokeCScript final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(sequence)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addString(sequence); });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (stage && !sequence.empty())
            stage->startScriptedSequence(sequence.c_str());
        return CutComStatus::Done;
    }

private:
    std::string sequence;
};

const bool kInvokeCScriptRegistered = registerCutCom<InvokeCScript>("InvokeCScript");

} // namespace
