// "ChangeStage stage [entry]": asks the game for the stage (arriving at the entry, when one is
// given) and stores it as the save's resume point, with the stage left as where the player came
// from. The stage replaces the script's world on the next play frame, which ends the script. The
// stage name must be a plain name (no folder, no "..") or the line is refused when the script
// loads, so no name a script holds ever reaches a file path or the save.
#include "core/GameControl.h"
#include "core/SafeName.h"
#include "core/SaveGame.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <string>

namespace {

class ChangeStageCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(stage), makeStringField(entry)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        if (!readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
                args.addString(stage);
                args.addString(entry, true);
            }))
            return;
        if (!isSafeDataName(stage)) {
            scriptLog("ChangeStage: \"%s\" is not a plain stage name.", stage.c_str());
            syntaxInvalid = 1;
        }
    }

    CutComStatus update() override
    {
        // A blob is ours, written from a parsed line; checked again all the same.
        if (!isSafeDataName(stage))
            return CutComStatus::Done;
        const char* arrival = entry.empty() ? nullptr : entry.c_str();
        (void)gameControl().goToStage(arrival, stage.c_str(), false);
        const World* from = stageOf(*this);
        saveGame().setResumePoint(stage.c_str(), from ? from->levelName() : nullptr, arrival);
        return CutComStatus::Done;
    }

private:
    std::string stage;
    std::string entry;
};

const bool kChangeStageCommandRegistered = registerCutCom<ChangeStageCommand>("ChangeStage");

} // namespace
