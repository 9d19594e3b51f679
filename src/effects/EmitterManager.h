#pragma once
// The live particle emitters of one stage and the effect spawners that its tile behaviours,
// objects, miners and sequences call. Every spawner makes one emitter of a kind by name
// (effects/EmitterRegistry.h) and keeps it, which advances it once per drawn frame and drops it
// once it reports that it is finished. Owned by its play world (`world.emitters()`), so an effect
// appears on the stage that made it and nowhere else. GUI thread only.
// Directions are TileDir codes (tiles/Block.h); cells are tile cells, pixels stage pixels.

#include "effects/EmitterRegistry.h"
#include "effects/ParticleEmitter.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>

class EmitterManager
{
public:
    // Appends an emitter the caller may keep a reference to.
    void addEmitter(std::shared_ptr<SSEParticleEmitter> emitter);
    // Makes an emitter of the named kind from `spawn` and appends it (nothing for a kind without a
    // factory): for the effects no spawner below names.
    void spawn(std::string_view kind, const EmitterSpawn& spawn);
    // Advances every emitter by elapsed / 16,666 frames, in list order, and drops the finished ones.
    void update(uint32_t elapsedMicros, const ParticleScene& scene);
    // The low (behind objects and characters) or the high (in front of them) pool of every emitter.
    void drawLowPools() const;
    void drawHighPools() const;
    // Drops every emitter (a stage load or a checkpoint restore starts without particles).
    void clear();
    std::size_t size() const { return emitters.size(); }
    const std::list<std::shared_ptr<SSEParticleEmitter>>& list() const { return emitters; }

    // Debris of image `imageIndex` of the tile type at the cell, colliding with the tiles.
    void spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction);
    // The same with the type's first image and a chosen collision.
    void spawnTileCrumbleEx(int tileType, int col, int row, int direction, bool collide);
    // Debris of one 32-pixel cell of the "objects" sheet from its top-left corner (x, y).
    void spawnObjectCrumble(uint16_t imageId, float x, float y, bool collide);
    // The checkpoint's shatter: image 29 of "objects", every piece in front.
    void spawnObjectShatter(float x, float y);
    // Seven chunks of the type's first image thrown off the tile face on the direction's side.
    void spawnTileChunks(int tileType, int col, int row, int direction);
    // Six additive sparks with a moving light; with `collide` they bounce off the tiles.
    void spawnSparks(float x, float y, int direction, uint32_t argb, bool collide);
    // Mist of that image of the type: low pass, or high pass for the Ex-form.
    void spawnTileMist(int tileType, int imageIndex, int col, int row, int direction);
    void spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction);
    // Mist of tile type 0's first image (gas).
    void spawnPlainMist(int col, int row);
    // Mist of the type's first image thrown up, high pass (a stomp or a landing).
    void spawnStompMist(int tileType, int col, int row);
    // Foam at the foot of a waterfall.
    void spawnFroth(float x, float y);
    // Flames and embers over a cell (explosions).
    void spawnFlame(int col, int row);
    // 30 coins of kind 5 thrown up from the cell.
    void spawnCashBurst(int tileX, int tileY);
    // One glowing coin of kind 4 that flies to the player.
    void spawnCashPiece(int tileX, int tileY);
    // `perFrame` pieces of image 111 of "objects" on each of frames - 1 frames.
    void spawnSpray(float x, float y, int direction, int frames, int perFrame);
    // One particle a frame of a 32-pixel cell of "objects" at the cell's corner, `count` in all.
    void spawnEffect(int imageIndex, int col, int row, float spreadX, float spreadY, int count);
    // Three to five rising bubbles of an image of "tiles" on each of `rounds` frames.
    void spawnFloaty(uint16_t imageId, int tileX, int tileY, int direction, int rounds);

private:
    std::list<std::shared_ptr<SSEParticleEmitter>> emitters;
};
