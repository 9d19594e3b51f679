#pragma once
// The rival miner: a second miner beside the player, moved, animated and drawn by the miner code
// like the player; only its controls differ. Either it copies the player's input (slaved), mirrored
// left to right if asked, or it follows its route of waypoints (objects of the stage), doing each
// waypoint's action on reaching its cell. Made by its dropper object and owned by the world's miner
// list (element 1); GUI thread only.

#include "characters/Miner.h"

#include <cstdint>
#include <map>
#include <memory>

class World;

namespace Objects {
class NPCRivalWaypoint;
}

class NPCRival : public Miner
{
public:
    static constexpr uint32_t kGlowColour = 0xffff40a0;
    static constexpr uint32_t kTrailColour = 0x20b02060;

    // On the sheet of the character the player is not ("boar" when the story flag "$character" is
    // non-zero, else "hildi"), active at once, with its own glow and trail and no relic effects.
    NPCRival(int col, int row);

    // The camera stays with the player.
    void look(MinerControls controls) override { (void)controls; }
    void endLook(MinerControls controls) override { (void)controls; }
    // Inside the tiles' active region (the world widens it around every miner).
    bool isActive() const override;
    // The player's input when slaved (mirrored left to right if asked), else the route's.
    void readControls(MinerControls& out) override;

    // The route's controls of this tick (builds the route at the first call).
    void followRoute(MinerControls& out);
    // The steering toward a cell: walk, drop no more than one cell on level ground, climb or dig
    // up, or dig down.
    void steerToward(int targetCol, int targetRow, MinerControls& out);

    bool slaved = false;
    bool mirrored = false;
    bool needsRoute = true;
    bool routeBuilt = false;
    int32_t currentWaypoint = 0;
    std::map<int32_t, std::shared_ptr<Objects::NPCRivalWaypoint>> waypoints;

private:
    void buildRoute(World& world);
};
