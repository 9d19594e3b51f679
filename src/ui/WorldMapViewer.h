#pragma once
// The world-map screen, the task of the WorldMapView mode: one world map at a time centred on the
// player, scrolled with the directions, zoomed with use, flipped through the maps that hold a
// visited stage, with a legend and a help line; and the game's completion figure, which the title
// menu reads for each save slot. The maps are loaded once, by the constructor, from the world-map
// descriptions; each visit only recomputes their progress. Owned by the game controller for the
// life of the game, and current (`Current<WorldMapViewer>::installedOrNull()`) while it lives, so
// the inventory and the title reach its maps; GUI thread only.

#include "core/Current.h"
#include "core/IntRect.h"
#include "ui/BaseMenu.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class WorldMap;
class World;

class WorldMapViewer : public BaseMenu
{
public:
    static constexpr int kScrollStepIn = 4; // map pixels a frame, zoomed in
    static constexpr int kScrollStepOut = 8; // and zoomed out
    static constexpr int kStartCentreX = 320;
    static constexpr int kStartCentreY = 180;
    static constexpr uint32_t kLegendBar = 0xFF303030u;
    // The legend bar's ends across the 1280-unit screen; its entries stay between them.
    static constexpr int kLegendLeft = 40;
    static constexpr int kLegendRight = 1240;

    // One map per world-map description, loaded now; the first in key order is shown.
    WorldMapViewer();
    ~WorldMapViewer() override;

    // The map of the shown world's stage (the first when no map lists it), its progress and the
    // player's place on it; the maps holding a visited stage join the ones that can be flipped to.
    void enter() override;
    void leave() override { }
    void tick() override;

    // The names around the current map in the visited set, their title keys, then the view: the
    // centre on the player's cell, or the middle of the map when the player is not on it.
    void refreshMapNames();
    // The game's completion in hundredths of a percent: every map's overall figure after its
    // progress from the save, averaged over the maps; 0 when there is no map at all.
    int32_t completion();

    const WorldMap* currentMap() const { return current.get(); }
    int centreX() const { return centre[0]; }
    int centreY() const { return centre[1]; }
    bool isZoomedOut() const { return zoomedOut; }
    const std::set<std::string>& visitedMapNames() const { return visitedMaps; }
    const std::string& nextMapName() const { return nextName; }
    const std::string& previousMapName() const { return previousName; }
    IntRect mapBounds() const { return bounds; }
    const std::map<uint32_t, std::shared_ptr<WorldMap>>& allMaps() const { return maps; }

private:
    void switchTo(const std::string& mapName);
    void placeView(const World* shown);
    void drawLegend(int scale);
    void drawMapNames(int scale);
    void drawHelp(int scale);

    std::map<uint32_t, std::shared_ptr<WorldMap>> maps;
    std::shared_ptr<WorldMap> current;
    std::set<std::string> visitedMaps;
    std::string nextName;
    std::string previousName;
    uint32_t nextNameKey = 0;
    uint32_t previousNameKey = 0;
    uint32_t currentNameKey = 0;
    IntRect bounds {};
    int centre[2] = {kStartCentreX, kStartCentreY};
    bool zoomedOut = true;
    Current<WorldMapViewer>::Scope installed {*this};
};
