#include "app/GameSaveHost.h"

#include "app/GameCore.h"
#include "core/IntRect.h"
#include "core/SaveGame.h"
#include "input/sound/SoundPlayer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextTable.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

float GameSaveHost::soundVolume() { return soundPlayer().soundVolume(); }
float GameSaveHost::musicVolume() { return soundPlayer().musicVolume(); }
void GameSaveHost::setSoundVolume(float scale) { soundPlayer().setSoundVolume(scale); }
void GameSaveHost::setMusicVolume(float scale) { soundPlayer().setMusicVolume(scale); }
int32_t GameSaveHost::language() { return textTable().language(); }
void GameSaveHost::setLanguage(int32_t language) { textTable().setLanguage(language); }

bool GameSaveHost::isVSync()
{
    // Before the renderer exists the settings are the only word on it.
    GameRenderer* renderer = Current<GameRenderer>::installedOrNull();
    return renderer ? renderer->isVSync() : saveGame().config().vsyncEnabled();
}

std::string GameSaveHost::currentStageName()
{
    const World* world = currentWorld();
    const char* name = world ? world->levelName() : nullptr;
    return name ? name : "";
}

void GameSaveHost::refreshGemCounter()
{
    if (World* world = currentWorld())
        world->refreshGemCounter();
}

namespace {

// Where the saving icon goes on the HUD view: where the save game puts it, unless a key cap drawn
// this frame or the HUD's badges lie there; then the first free place of the view's bottom-right
// and bottom-left corners and its top-left, and where the save game puts it when none is free.
IntPoint savingIconPlace(const SaveGameIconDraw& icon)
{
    const IntPoint asked {int32_t(icon.x), int32_t(icon.y)};
    const World* shown = currentWorld();
    if (!shown)
        return asked;
    const int32_t size = icon.cellSize;
    const auto isFree = [&](const IntPoint& at) {
        const IntRect area(at.x, at.y, at.x + size, at.y + size);
        if (area.overlaps(shown->hudBadgeArea()))
            return false;
        for (const IntRect& cap : shown->hud().keyCapsThisFrame())
            if (area.overlaps(cap))
                return false;
        return true;
    };
    constexpr int32_t kMargin = 8;
    const IntPoint places[]
        = {asked, {World::kViewWidth - kMargin - size, asked.y}, {kMargin, asked.y}, {kMargin, kMargin}};
    for (const IntPoint& at : places)
        if (isFree(at))
            return at;
    return asked;
}

} // namespace

void GameSaveHost::drawIcon(const SaveGameIconDraw& icon)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const SpriteGrid grid(float(icon.sheetSize), float(icon.sheetSize), float(icon.cellSize));
    const SpriteFrame frame = grid.cellFrame(icon.cell);
    const IntPoint at = savingIconPlace(icon);
    sprites->addComplexAlpha(float(at.x), float(at.y), icon.rotation, icon.texture.value, &frame, icon.alpha);
}
