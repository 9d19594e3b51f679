// "SetFlag flag [value]": sets a named flag to 1 (or 0 with value false) of the script's world and
// is done. An argument that does not read leaves its default: the command never refuses its line.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "script/ScriptArgs.h"

#include <string>

namespace {

class SetFlagCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(flag), makeBoolField(value)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addString(flag);
        args.addBool(value);
        (void)parseScriptArgs(args);
    }

    CutComStatus update() override
    {
        setNamedFlag(owner ? owner->world() : nullptr, flag, value ? 1 : 0);
        return CutComStatus::Done;
    }

private:
    std::string flag;
    bool value = true;
};

const bool kSetFlagCommandRegistered = registerCutCom<SetFlagCommand>("SetFlag");

} // namespace
