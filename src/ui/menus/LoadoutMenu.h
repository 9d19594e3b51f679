#pragma once
// The inventory screen, the task of the Loadout mode: the relics the player owns in a grid of
// seven a row, the selected one's name and description, the on/off switch of a relic that can be
// switched, and the completion of the current world map's areas, gems, mysteries and lore. The
// map button goes to the world-map screen, the inventory button back to play, the menu button to
// the pause menu. Registered for its mode; owned by the game controller for the life of the game;
// GUI thread only.

#include "render/SpriteFrame.h"
#include "ui/BaseMenu.h"

#include <cstdint>
#include <string>
#include <vector>

class LoadoutMenu : public BaseMenu
{
public:
    static constexpr int kColumns = 7;
    // A relic's story flag: 1 owned and off, 2 owned and on.
    static constexpr int32_t kOff = 1;
    static constexpr int32_t kOn = 2;

    struct Entry
    {
        std::string nameKey; // "relic name " + name
        std::string descKey; // "relic desc " + name
        SpriteFrame image; // on the "relics" texture
        std::string flagName; // "relic_" + name
        bool toggleable = false;
    };

    // The owned relics in the definitions' order; none goes straight back to play. Otherwise the
    // world-map screen's entry runs, so the completion shown is the save's.
    void enter() override;
    void tick() override;

    const std::vector<Entry>& entries() const { return list; }
    uint32_t selection() const { return selected; }
    void setSelection(uint32_t index) { selected = index; }
    // Step 7 alone: the moves of one frame's direction presses, then the limit to the last entry.
    void navigate(bool left, bool right, bool up, bool down);
    // "45.05%" for 4505.
    static std::string percentText(int32_t hundredths);

private:
    void drawGrid();
    void drawSelected(bool use);
    void drawCompletion();
    void drawHelp();

    std::vector<Entry> list;
    uint32_t selected = 0;
};
