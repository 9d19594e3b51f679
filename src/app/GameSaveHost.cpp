#include "app/GameSaveHost.h"

#include "app/GameCore.h"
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
int32_t GameSaveHost::language() { return gTextTable.language(); }
void GameSaveHost::setLanguage(int32_t language) { gTextTable.setLanguage(language); }

bool GameSaveHost::isVSync()
{
    // Before the renderer exists the settings are the only word on it.
    GameRenderer* renderer = Current<GameRenderer>::installedOrNull();
    return renderer ? renderer->isVSync() : gSaveGame.config().vsyncEnabled();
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

void GameSaveHost::drawIcon(const SaveGameIconDraw& icon)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const SpriteGrid grid(float(icon.sheetSize), float(icon.sheetSize), float(icon.cellSize));
    const SpriteFrame frame = grid.cellFrame(icon.cell);
    sprites->addComplexAlpha(icon.x, icon.y, icon.rotation, icon.texture.value, &frame, icon.alpha);
}
