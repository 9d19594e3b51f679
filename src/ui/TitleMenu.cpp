#include "ui/TitleMenu.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"

TitleMenu::TitleMenu() { hudShown = 0; }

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
    hudShown = 0;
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
