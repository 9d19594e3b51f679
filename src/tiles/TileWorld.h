#pragma once
// What the tile map asks of the world that owns it: the cell-occupancy question with characters
// and objects counted, the miners that a pushed tile carries or shoves (found, moved, stopped),
// and the named flags. The world sits a layer above the tile map, so it installs an
// implementation on its own map (world/WorldTileLink) and the map reaches it only through this
// interface; a map that no world has claimed answers through NullTileWorld: its own tiles only,
// no miners, flags ignored. GUI thread only.

#include "core/IntPoint.h"
#include "render/RenderLight.h"

#include <cstdint>
#include <string>

class TileMap;

class TileWorld
{
public:
    // A miner of the world, by its place in the world's miner list (the player is 0).
    using MinerId = int;
    static constexpr MinerId kNoMiner = -1;

    virtual ~TileWorld() = default;

    // The world's cell query: with `checkPushed`, a cell of the map whose current or previous
    // activity is marked pushed is occupied; otherwise the tile (`TileMap::isOccupied`), the miners
    // (only for kind bit 2) and the objects are asked in that order. `map` is the asking map.
    virtual bool isCellOccupied(TileMap& map, int col, int row, int kind, int direction, bool checkPushed) = 0;

    // How many miners the world has (the player is number 0).
    virtual int minerCount() = 0;
    // Among the miners in column `col`, the one nearest to `row` (the first of equals) with its
    // row distance in `distance`; kNoMiner when no miner stands in the column.
    virtual MinerId nearestMinerInColumn(int col, int row, int& distance) = 0;
    // Some miner's own cell is exactly (col, row).
    virtual bool isMinerAt(int col, int row) = 0;
    // The first miner standing on (col, row) (callers ask only where isMinerAt found one); kNoMiner
    // when the world has none.
    virtual MinerId findMinerNear(int col, int row) = 0;
    // The miner's cell; (0, 0) for kNoMiner.
    virtual IntPoint minerCell(MinerId miner) = 0;
    // Move the miner to a column or a row, shifting the cells it also occupies with it.
    virtual void setCol(MinerId miner, int col) = 0;
    virtual void setRow(MinerId miner, int row) = 0;
    // The miner's direction, a TileDir code.
    virtual void setDirection(MinerId miner, int direction) = 0;
    // The miner's next update takes a cleared scripted control record with this forced button.
    virtual void forceButton(MinerId miner, uint8_t button) = 0;
    // The miner's next update takes a cleared scripted control record with only the recall flag
    // set, as if the recall button were held.
    virtual void forceRecall(MinerId miner) = 0;
    // Requests an animation by the NameHash of its name; an unforced request of the animation
    // already requested does nothing.
    virtual void playAnimation(MinerId miner, bool force, uint32_t animation) = 0;

    // A flag by name: "%name" is a stage-local flag of the world, anything else a story flag.
    virtual int32_t getNamedFlag(const std::string& name) = 0;
    virtual void setNamedFlag(const std::string& name, int32_t value) = 0;
    // A stage-local flag by the NameHash of its name (without the "%"); a missing one reads, and
    // is created as, 0.
    virtual int32_t localFlag(uint32_t hash) = 0;
    virtual void setLocalFlag(uint32_t hash, int32_t value) = 0;

    // Makes an object of a kind at the cell, joining the world at its next tick; false when the
    // kind refused it or there is nothing to hold it.
    virtual bool spawnObject(int32_t objectType, int col, int row) = 0;
    // An object of that kind stands in the cell.
    virtual bool hasObjectOfType(int32_t objectType, int col, int row) = 0;
    // Makes the light watcher of the cell (an object that leaves once the cell's tile changes)
    // with these light settings (position in world pixels); false when none was made.
    virtual bool spawnTileLight(int col, int row, const RenderLight& light) = 0;

    // The world's logic tick count (behaviours that work in alternating phases read its parity);
    // 0 for a map without a play world.
    virtual int32_t tickCount() = 0;
};

// The answers of a map without a world: the map's own pushed cells and tiles, no miners, no
// objects; flags read 0 and are not kept.
class NullTileWorld final : public TileWorld
{
public:
    bool isCellOccupied(TileMap& map, int col, int row, int kind, int direction, bool checkPushed) override;
    int minerCount() override { return 0; }
    MinerId nearestMinerInColumn(int, int, int&) override { return kNoMiner; }
    bool isMinerAt(int, int) override { return false; }
    MinerId findMinerNear(int, int) override { return kNoMiner; }
    IntPoint minerCell(MinerId) override { return {}; }
    void setCol(MinerId, int) override { }
    void setRow(MinerId, int) override { }
    void setDirection(MinerId, int) override { }
    void forceButton(MinerId, uint8_t) override { }
    void forceRecall(MinerId) override { }
    void playAnimation(MinerId, bool, uint32_t) override { }
    int32_t getNamedFlag(const std::string&) override { return 0; }
    void setNamedFlag(const std::string&, int32_t) override { }
    int32_t localFlag(uint32_t) override { return 0; }
    void setLocalFlag(uint32_t, int32_t) override { }
    bool spawnObject(int32_t, int, int) override { return false; }
    bool hasObjectOfType(int32_t, int, int) override { return false; }
    bool spawnTileLight(int, int, const RenderLight&) override { return false; }
    int32_t tickCount() override { return 0; }

    static NullTileWorld& instance();
};
