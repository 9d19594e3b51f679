#pragma once
// The calls `SaveGame` makes into higher subsystems (sound player, text table, renderer, the
// current world, the sprite render). The save game sits in core, so it reaches them only through
// this interface, which the application implements and installs with `SaveGame::setHost`. Until
// then, and in tests that do not care, `NullSaveGameHost` answers with the settings' defaults and
// ignores everything. GUI thread only.

#include "core/NameHash.h"

#include <cstdint>
#include <string>

// One sprite cut from a uniform grid of square cells, submitted with a uniform alpha and white
// colour (the saving indicator).
struct SaveGameIconDraw
{
    float x = 0;
    float y = 0;
    float rotation = 0;
    NameHash texture;
    int32_t sheetSize = 0; // the atlas is sheetSize x sheetSize pixels
    int32_t cellSize = 0; // square cells, counted row by row
    int32_t cell = 0;
    int32_t alpha = 0; // 0-255
};

class SaveGameHost
{
public:
    virtual ~SaveGameHost() = default;

    // The sound player's category scales, 0..1.
    virtual float soundVolume() = 0;
    virtual float musicVolume() = 0;
    virtual void setSoundVolume(float scale) = 0;
    virtual void setMusicVolume(float scale) = 0;

    // The text table's current language (1 English, 2 Japanese) and a request for another.
    virtual int32_t language() = 0;
    virtual void setLanguage(int32_t language) = 0;

    // The renderer's vsync request.
    virtual bool isVSync() = 0;

    // The level name of the current world; empty when there is none.
    virtual std::string currentStageName() = 0;
    // Asks the current world, if any, to show the save's gem total again (it does so only in
    // story mode).
    virtual void refreshGemCounter() = 0;

    virtual void drawIcon(const SaveGameIconDraw& icon) = 0;
};

class NullSaveGameHost final : public SaveGameHost
{
public:
    float soundVolume() override { return 1.0f; }
    float musicVolume() override { return 1.0f; }
    void setSoundVolume(float) override { }
    void setMusicVolume(float) override { }
    int32_t language() override { return 0; }
    void setLanguage(int32_t) override { }
    bool isVSync() override { return true; }
    std::string currentStageName() override { return {}; }
    void refreshGemCounter() override { }
    void drawIcon(const SaveGameIconDraw&) override { }
};
