// "Wait n": holds its line for n ticks (done in its n-th update). A count of 0 or less, or one
// that does not read, is done in its first update.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"

namespace {

class WaitCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeInt32Field(ticks)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addInt(ticks);
        (void)parseScriptArgs(args); // an unreadable count stays 0
    }

    CutComStatus update() override
    {
        if (ticks <= 1) {
            ticks = 0;
            return CutComStatus::Done;
        }
        --ticks;
        return CutComStatus::Running;
    }

private:
    int32_t ticks = 0;
};

const bool kWaitCommandRegistered = registerCutCom<WaitCommand>("Wait");

} // namespace
