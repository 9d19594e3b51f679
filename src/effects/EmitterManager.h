#pragma once
// The live particle emitters and the effect spawners that the tile world and the objects call.
// Every spawner adds one emitter that lives until it reports that it is finished. GUI thread only.
// Minimal form: the spawners accept their requests and show nothing; the emitters come with the
// effects code. Directions are TileDir codes (tiles/Block.h).

#include <cstdint>

class EmitterManager
{
public:
    // Drops every live emitter (a stage load starts without particles). With no emitters kept yet
    // there is nothing to drop.
    static void clear() { }
    // Crumbling debris of image `imageIndex` of the tile type at the cell.
    static void spawnTileCrumble(int /*tileType*/, int /*imageIndex*/, int /*col*/, int /*row*/, int /*direction*/) { }
    // Thrown chunks of the type's first image.
    static void spawnTileChunks(int /*tileType*/, int /*col*/, int /*row*/, int /*direction*/) { }
    // Mist of that image, in the low or the high particle pass.
    static void spawnTileMist(int /*tileType*/, int /*imageIndex*/, int /*col*/, int /*row*/, int /*direction*/) { }
    static void spawnTileMistHigh(int /*tileType*/, int /*imageIndex*/, int /*col*/, int /*row*/, int /*direction*/) { }
    // Mist of tile type 0's first image.
    static void spawnPlainMist(int /*col*/, int /*row*/) { }
    // Mist of the type's first image moving up, high pass.
    static void spawnStompMist(int /*tileType*/, int /*col*/, int /*row*/) { }
    // Sparks thrown in a direction (1-4); with `tileCollision` they bounce off non-empty tiles.
    static void spawnSparks(float /*x*/, float /*y*/, int /*direction*/, uint32_t /*argb*/, bool /*tileCollision*/) { }
    // A burst of cash pieces at the cell (the stomp's reward of the generosity relic).
    static void spawnCashBurst(int /*col*/, int /*row*/) { }
    // An effect emitter at the cell's top-left corner, from a 32-pixel cell of the "objects" sheet.
    static void spawnEffect(
        int /*imageIndex*/, int /*col*/, int /*row*/, float /*a*/, float /*b*/, int /*particleCount*/)
    {
    }
    // Crumbling pieces of one 32-pixel cell of the "objects" sheet from the pixel position (the
    // cell's top-left corner); `cellFree` says the cell they fall from holds no tile, so they may
    // tumble through it.
    static void spawnObjectCrumble(uint16_t /*imageId*/, float /*x*/, float /*y*/, bool /*cellFree*/) { }
    // Once per frame: the live emitters advance by the frame's time and finished ones go. Then the
    // low and the high particle pools of every live emitter are drawn in their passes.
    static void update(int32_t /*elapsedMicros*/) { }
    static void drawLow() { }
    static void drawHigh() { }
};
