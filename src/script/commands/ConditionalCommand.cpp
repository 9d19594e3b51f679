// "If flag [sense] action [label]": tests a named flag (above 0, or with sense false 0 or below)
// and, when the test holds, jumps to the label, waits (tested again each tick) or ends the script;
// otherwise the script goes on in the same tick.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "script/ScriptArgs.h"
#include "script/commands/FlowAction.h"

#include <string>

namespace {

class ConditionalCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeStringField(flag), makeStringField(label), makeBoolField(sense), makeInt32Field(action)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        std::string actionWord;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addString(flag);
        args.addBool(sense, true);
        args.addString(actionWord);
        args.addString(label, true);
        if (!parseScriptArgs(args) || !readFlowAction(actionWord, label, action))
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        const bool met = (getNamedFlag(owner ? owner->world() : nullptr, flag) > 0) == sense;
        return flowActionStatus(action, met, label, owner);
    }

private:
    std::string flag;
    std::string label;
    bool sense = true;
    int32_t action = kFlowWait;
};

const bool kConditionalCommandRegistered = registerCutCom<ConditionalCommand>("If");

} // namespace
