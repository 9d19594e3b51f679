// "ReplaceStaticDeco old new": every animated decoration of the stage playing the animation `old`
// (exact) plays `new` from its first frame instead, wherever it stands. A decoration whose pack has
// no animation `new` leaves the stage, as it would at load; the script says so.
#include "objects/AnimeDeco.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <string>

namespace {

class ReplaceStaticDecoCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(oldAnimation), makeStringField(newAnimation)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(oldAnimation);
            args.addString(newAnimation);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage)
            return CutComStatus::Done;
        const ObjectTypeRegistry& kinds = ObjectTypeRegistry::instance();
        for (const char* kind : {"deco_anime_back", "deco_anime_backest", "deco_anime_front"}) {
            for (const auto& object : stage->objects().ofType(kinds.typeByName(kind))) {
                auto* deco = dynamic_cast<AnimeDeco*>(object.get());
                if (!deco || deco->animationName != oldAnimation)
                    continue;
                deco->playAnimation(newAnimation);
                if (deco->isRemoved())
                    scriptLog("ReplaceStaticDeco: the pack \"%s\" has no animation \"%s\"; its decoration at (%d, "
                              "%d) left the stage.",
                        deco->packName.c_str(), newAnimation.c_str(), int(deco->col), int(deco->row));
            }
        }
        return CutComStatus::Done;
    }

private:
    std::string oldAnimation;
    std::string newAnimation;
};

const bool kReplaceStaticDecoCommandRegistered = registerCutCom<ReplaceStaticDecoCommand>("ReplaceStaticDeco");

} // namespace
