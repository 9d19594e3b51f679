#pragma once
// The particle and effect spawners the tile behaviours (and the blasts that act on a map) call. The effects sit a layer
// above the tile map, so the owning world installs an implementation on its map (world/WorldTileLink, which hands the
// requests to the emitter manager) and the map reaches them only through this interface; NullTileEffects, the answer of
// a map without a world, shows nothing. No spawner answers anything its callers use. Directions: 0 none, 1 right, 2
// left, 3 down, 4 up. GUI thread only.

#include <cstdint>
#include <string>

class TileEffects
{
public:
    virtual ~TileEffects() = default;

    // Crumbling debris of image `imageIndex` of the tile type at the cell, thrown toward the direction.
    virtual void spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction) = 0;
    // Chunks of the type's first image thrown from the cell toward the direction.
    virtual void spawnTileChunks(int tileType, int col, int row, int direction) = 0;
    // Mist of that image of the type, in the low (spawnTileMist) or the high particle pass.
    virtual void spawnTileMist(int tileType, int imageIndex, int col, int row, int direction) = 0;
    virtual void spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction) = 0;
    // Mist of tile type 0's first image at the cell, low pass, no direction.
    virtual void spawnPlainMist(int col, int row) = 0;
    // Mist of the type's first image moving up, high pass.
    virtual void spawnStompMist(int tileType, int col, int row) = 0;
    // Sparks at a pixel thrown in a direction (1-4); with `tileCollision` they bounce off tiles.
    virtual void spawnSparks(float x, float y, int direction, uint32_t argb, bool tileCollision) = 0;
    // An effect emitter at the cell's top-left corner from a 32-pixel cell of the "objects" sheet.
    virtual void spawnEffect(int imageIndex, int col, int row, float a, float b, int particleCount) = 0;
    // A named animation of the "fx" sheet played as a front effect at the cell.
    virtual void spawnFrontEffect(int col, int row, const std::string& animation, bool flip, int xOffset, int yOffset)
        = 0;
    // Flames and embers over the cell (a blast that reached it hard).
    virtual void spawnFlame(int col, int row) = 0;
};

class NullTileEffects final : public TileEffects
{
public:
    void spawnTileCrumble(int, int, int, int, int) override { }
    void spawnTileChunks(int, int, int, int) override { }
    void spawnTileMist(int, int, int, int, int) override { }
    void spawnTileMistHigh(int, int, int, int, int) override { }
    void spawnPlainMist(int, int) override { }
    void spawnStompMist(int, int, int) override { }
    void spawnSparks(float, float, int, uint32_t, bool) override { }
    void spawnEffect(int, int, int, float, float, int) override { }
    void spawnFrontEffect(int, int, const std::string&, bool, int, int) override { }
    void spawnFlame(int, int) override { }

    static NullTileEffects& instance();
};
