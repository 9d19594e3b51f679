// "ShowStageInfo": the stage banner, as a stage shows it when it loads: the letterbox bars with the
// stage's name and the title of the music playing, while music is audible; a stage without a name
// text takes a showing banner down.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

namespace {

class ShowStageInfoCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        if (World* stage = stageOf(*this))
            stage->showStageBanner();
        return CutComStatus::Done;
    }
};

const bool kShowStageInfoCommandRegistered = registerCutCom<ShowStageInfoCommand>("ShowStageInfo");

} // namespace
