// "GoTo label": the script goes on at the label in the same tick; a label the script does not
// define ends it.
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"

#include <string>

namespace {

class JumpCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(label)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addString(label);
        if (!parseScriptArgs(args))
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        if (owner)
            owner->jumpToLabel(NameHash(label).value);
        return CutComStatus::Jumped;
    }

private:
    std::string label;
};

const bool kJumpCommandRegistered = registerCutCom<JumpCommand>("GoTo");

} // namespace
