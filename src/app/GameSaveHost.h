#pragma once
// The save game's way into the rest of the game: the sound player's volumes, the text table's
// language, the renderer's vsync, the current world's stage and HUD, and the sprite render for the
// saving icon. The application installs one at start-up. GUI thread only.

#include "core/SaveGameHost.h"

class GameSaveHost : public SaveGameHost
{
public:
    float soundVolume() override;
    float musicVolume() override;
    void setSoundVolume(float scale) override;
    void setMusicVolume(float scale) override;
    int32_t language() override;
    void setLanguage(int32_t language) override;
    // The renderer's request; the saved setting while no renderer exists.
    bool isVSync() override;
    std::string currentStageName() override;
    void refreshGemCounter() override;
    // Where the save game puts it, or in a free corner of the view when a key cap drawn this
    // frame or the HUD's badges lie there; nothing while the renderer has no sprite render.
    void drawIcon(const SaveGameIconDraw& icon) override;
};
