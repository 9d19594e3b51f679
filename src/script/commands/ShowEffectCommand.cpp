// "ShowEffect animation (c, r)": the animation of the effects sheet plays once at the cell, on the
// objects' back pass, as an effect object of the script's stage.
#include "objects/FrontEffect.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <string>

namespace {

class ShowEffectCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeStringField(animation), makeInt32Field(cell.x), makeInt32Field(cell.y)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(animation);
            args.addLocation(cell);
        });
    }

    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            (void)spawnBackEffect(*stage, cell.x, cell.y, EffectSpec {animation, false, 0, 0});
        return CutComStatus::Done;
    }

private:
    std::string animation;
    ScriptLocation cell;
};

const bool kShowEffectCommandRegistered = registerCutCom<ShowEffectCommand>("ShowEffect");

} // namespace
