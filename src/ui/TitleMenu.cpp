#include "ui/TitleMenu.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"

TitleMenu::TitleMenu() { hud().setShown(false); }

const char* TitleMenu::backdropStageFor(uint32_t worldMapHash)
{
    return worldMapHash != 0 && worldMapHash == NameHash(kDeepWorldMap).value ? kBackdropDeep : kBackdropMine;
}

void TitleMenu::enter()
{
    World::enter();
    firstTickDone = false;
    loadLevel(nullptr, backdropStageFor(mostAdvancedWorldMap()), nullptr);
    fade = 1.0f;
    hud().setShown(false);
    starting = false;
    // A script lock makes the backdrop's player ignore the menu's input.
    player().adjustScriptLock(false);
}

void TitleMenu::tick()
{
    World::tick();
    if (!firstTickDone) {
        // A fade the previous screen left on layer 3 now fades out over the backdrop.
        firstTickDone = true;
        gScreenFades.releaseFade(kTitleFadeLayer);
    }
}

void TitleMenu::handleMenuButtons() { }
