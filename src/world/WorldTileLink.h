#pragma once
// How a world's tile map reaches its world, its miners, the named flags and the effects: the
// world-layer implementation of the tile map's TileWorld and TileEffects services. Every
// BaseWorld holds one and installs it on its own map; a play World also gives it its miners. GUI
// thread only.

#include "tiles/TileEffects.h"
#include "tiles/TileWorld.h"

class BaseWorld;
class Miner;
class World;

class WorldTileLink final : public TileWorld, public TileEffects
{
public:
    // Answers for `base`; `play` (the same world, or null for the level editor) adds the miners.
    WorldTileLink(BaseWorld& base, World* play);
    WorldTileLink(const WorldTileLink&) = delete;
    WorldTileLink& operator=(const WorldTileLink&) = delete;

    bool isCellOccupied(TileMap& map, int col, int row, int kind, int direction, bool checkPushed) override;
    int minerCount() override;
    MinerId nearestMinerInColumn(int col, int row, int& distance) override;
    bool isMinerAt(int col, int row) override;
    MinerId findMinerNear(int col, int row) override;
    IntPoint minerCell(MinerId miner) override;
    void setCol(MinerId miner, int col) override;
    void setRow(MinerId miner, int row) override;
    void setDirection(MinerId miner, int direction) override;
    void forceButton(MinerId miner, uint8_t button) override;
    void forceRecall(MinerId miner) override;
    void playAnimation(MinerId miner, bool force, uint32_t animation) override;
    int32_t getNamedFlag(const std::string& name) override;
    void setNamedFlag(const std::string& name, int32_t value) override;
    int32_t localFlag(uint32_t hash) override;
    void setLocalFlag(uint32_t hash, int32_t value) override;
    bool spawnObject(int32_t objectType, int col, int row) override;
    bool hasObjectOfType(int32_t objectType, int col, int row) override;
    bool spawnTileLight(int col, int row, const RenderLight& light) override;
    int32_t tickCount() override;

    void spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction) override;
    void spawnTileChunks(int tileType, int col, int row, int direction) override;
    void spawnTileMist(int tileType, int imageIndex, int col, int row, int direction) override;
    void spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction) override;
    void spawnPlainMist(int col, int row) override;
    void spawnStompMist(int tileType, int col, int row) override;
    void spawnSparks(float x, float y, int direction, uint32_t argb, bool tileCollision) override;
    void spawnEffect(int imageIndex, int col, int row, float a, float b, int particleCount) override;
    void spawnFrontEffect(int col, int row, const std::string& animation, bool flip, int xOffset, int yOffset) override;
    void spawnFlame(int col, int row) override;

private:
    // The play world's miner of that id, null for the editor or an id past the list.
    Miner* miner(MinerId id) const;
    // Runs `change` on the miner when there is one; a request for no miner does nothing.
    template <class Change> void withMiner(MinerId id, Change change) const
    {
        if (Miner* m = miner(id))
            change(*m);
    }

    BaseWorld& base;
    World* play;
};
