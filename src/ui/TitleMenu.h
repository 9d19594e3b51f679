#pragma once
// The title screen: itself a world, made anew on every entry into the title mode, that runs a small
// backdrop stage of its own under the menu with the player held still and the HUD off. Owned by the
// game controller; GUI thread only.
// Minimal form: entering loads the backdrop and holds the player; the consent question, the save
// summaries that choose between the two backdrops, the pages, the slots, the fades and the logo
// come with the menus code, so no world map is found and the backdrop is "title_mine".

#include "world/World.h"

#include <cstdint>

class TitleMenu : public World
{
public:
    // The backdrop stages: the deep one when the most advanced save stands on the world map named
    // "deep", else the mine.
    static constexpr const char* kBackdropMine = "title_mine";
    static constexpr const char* kBackdropDeep = "title_deep";
    static constexpr const char* kDeepWorldMap = "deep";
    // The screen-fade layer the first frame releases.
    static constexpr int kTitleFadeLayer = 3;

    TitleMenu();
    // Loads the backdrop stage, turns the HUD off and holds the player with a script lock.
    void enter() override;
    void leave() override { }
    // One frame: the backdrop stage runs and is drawn; the first frame releases the fade on layer 3.
    // Minimal form: the menu's logo, input and drawing come with the menus code.
    void tick() override;
    // The title's own menu reads the buttons; the map, inventory and pause buttons do nothing here.
    void handleMenuButtons() override;

    // The backdrop stage for the world map (its name hash) of the most advanced save; 0 is none.
    static const char* backdropStageFor(uint32_t worldMapHash);
    // The world map of the save slot with the highest completion; 0 when none is found. Minimal
    // form: the save summaries come with the menus code, so none is found.
    uint32_t mostAdvancedWorldMap() const { return 0; }

    bool isFirstTickDone() const { return firstTickDone; }

private:
    bool firstTickDone = false;
    float fade = 1.0f;
    bool starting = false;
};
