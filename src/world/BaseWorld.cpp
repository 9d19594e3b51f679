/*
 * Holds a stage's tile map, light zones and background settings, and answers whether a cell is
 * blocked by asking the tiles, the miners and the objects in turn. The tile map reaches the world
 * through tileLink.
 */
#include "world/BaseWorld.h"

#include "core/SaveGame.h"

BaseWorld::BaseWorld()
    : night(saveGame().getFlag("timeofday") > 0 ? 1 : 0)
    , tileLink(std::make_unique<WorldTileLink>(*this, nullptr))
{
    tileMap.setWorld(tileLink.get());
    tileMap.setEffects(tileLink.get());
}

// The assignment destroys the old link, so the tile map must get the new pointer both times before
// it is used again.
void BaseWorld::linkTilesToPlayWorld(World& play)
{
    tileLink = std::make_unique<WorldTileLink>(*this, &play);
    tileMap.setWorld(tileLink.get());
    tileMap.setEffects(tileLink.get());
}

bool BaseWorld::isTileOccupied(int col, int row, int flags, int direction)
{
    return tileMap.isOccupied(col, row, flags, direction);
}

// No miner blocks a cell here, whatever the arguments.
bool BaseWorld::isMinerOccupied(int, int, int, int) { return false; }
bool BaseWorld::isObjectOccupied(int col, int row, int flags, int) { return objectPart.blocksCell(col, row, flags); }

bool BaseWorld::isCellOccupied(int col, int row, int flags, int direction, bool checkPushed)
{
    // A pushed tile blocks the cell before the other tests are made.
    if (checkPushed && tileMap.isPushed(col, row))
        return true;
    return isTileOccupied(col, row, flags, direction) || isMinerOccupied(col, row, flags, direction)
        || isObjectOccupied(col, row, flags, direction);
}

void BaseWorld::setBackground(int32_t index)
{
    // Stored before the tint is set.
    stage.background = index;
    tileMap.setLevelBackTint();
}

void BaseWorld::setBackgroundOffset(int32_t y)
{
    stage.backgroundOffsetY = y;
    stage.backgroundOffsetX = 0;
}

void BaseWorld::setAmbientLight(const std::array<uint16_t, 3>& colour, uint16_t multiplier)
{
    stage.ambient = colour;
    stage.lightMultiplier = multiplier;
}

void BaseWorld::addLightZone(int32_t col, int32_t row, int32_t red, int32_t green, int32_t blue, int32_t radius)
{
    lightZones.push_back({col, row, red, green, blue, radius});
}
