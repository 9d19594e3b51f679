#pragma once
// Stands in for the sound player, text table, renderer and current world that the save game
// talks to: answers from plain members and records what it was asked to do.

#include "core/SaveGameHost.h"

#include <vector>

struct SaveGameFakeHost final : SaveGameHost
{
    float sound = 1.0f;
    float music = 1.0f;
    int32_t currentLanguage = 0;
    bool vsync = true;
    std::string stageName;

    std::vector<float> soundVolumesSet;
    std::vector<float> musicVolumesSet;
    std::vector<int32_t> languagesSet;
    int gemRefreshes = 0;
    std::vector<SaveGameIconDraw> icons;

    float soundVolume() override { return sound; }
    float musicVolume() override { return music; }
    void setSoundVolume(float scale) override { soundVolumesSet.push_back(scale); }
    void setMusicVolume(float scale) override { musicVolumesSet.push_back(scale); }
    int32_t language() override { return currentLanguage; }
    void setLanguage(int32_t language) override { languagesSet.push_back(language); }
    bool isVSync() override { return vsync; }
    std::string currentStageName() override { return stageName; }
    void refreshGemCounter() override { ++gemRefreshes; }
    void drawIcon(const SaveGameIconDraw& icon) override { icons.push_back(icon); }
};
