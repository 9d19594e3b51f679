#pragma once
// The demo pictures of the game's pieces on the gridded textures: on "objects" the pickups (gems,
// pearls, health, time bonus), the bombs, the chest, the decorations, the lore terminal, the goal,
// the cage lift, the shards, sprays and chunks, the damage cracks, the butterfly's wings, the HUD
// counters' badges and icons, the hint and ability icons, the rival's waypoint icons and the saving
// icon; on "hud" the opening's title card and the world map's symbols and pin; on "opening" the
// rocket. Each painter is named, so the images step can record which one drew each cell.

#include "DemoSpriteImage.h"

#include <vector>

struct DemoCellPainter
{
    const char* name;
    void (*paint)(DemoSpriteImage& img);
};

// The painters of the "objects" texture (1024 x 1024), in the order they run.
const std::vector<DemoCellPainter>& demoObjectCellPainters();
// The opening's title card at (0, 276), 512 x 236, of the "hud" texture. Its top-left part lies
// under the results panel (0, 128, 288 x 288), which is painted over it afterwards.
void paintDemoTitleCard(DemoSpriteImage& hud);
// The world map's stage symbols and the player's pin, in the "hud" texture's cell at (352, 0).
void paintDemoMapSymbols(DemoSpriteImage& hud);
// The rocket of the opening on the "opening" texture: the standing rocket (32, 0, 64 x 256), the
// rising body (0, 0, 32 x 256), its lower part (0, 256) and the launch glow behind it (0, 288).
void paintDemoRocket(DemoSpriteImage& opening);
