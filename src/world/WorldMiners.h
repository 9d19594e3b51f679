#pragma once
// The miners of a play world: the player, always element 0, and the rival when one joins. The part
// owns them all and gives each its world's address as it adds it; it answers where they stand.
// Owned by its `World` (`world.miners()`, `world()->miners()` for a world's members); GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

class Miner;
class World;

class WorldMiners
{
public:
    // The answer of the nearest-miner queries when no miner stands in the line.
    static constexpr int32_t kNoMiner = 0x7FFFFFFF;

    using MinerList = std::vector<std::unique_ptr<Miner>>;

    // The miners belong to `owner` (which outlives this part: it is its world). Starts empty; the
    // world adds its player.
    explicit WorldMiners(World& owner);
    ~WorldMiners();
    WorldMiners(const WorldMiners&) = delete;
    WorldMiners& operator=(const WorldMiners&) = delete;

    const MinerList& list() const { return minerList; }
    std::size_t size() const { return minerList.size(); }
    // The player; ends the program when there is none (a world always has one).
    Miner& player() const;
    // The miner at an index, null past the list.
    Miner* at(int index) const;
    // Appends a miner (the rival) and returns its index.
    int add(std::unique_ptr<Miner> miner);
    // A new player at the cell takes the old one's place.
    void replacePlayer(int col, int row);
    // Drops every miner but the player (a stage load).
    void keepOnlyPlayer();

    // Some miner's own cell is exactly (col, row) (queued steps do not count).
    bool isMinerAt(int col, int row) const;
    // True when a miner occupies the cell (or a queued step's cell).
    bool occupies(int col, int row) const;
    // The first miner standing on the cell, else the nearest by squared distance (the first of
    // equals); null when there are none.
    Miner* findNear(int col, int row) const;
    // Among the miners in column `col`, the smallest row distance to `row`, with that miner's index
    // in `index` (0 first, then the first of equals); kNoMiner when no miner stands in the column.
    int nearestInColumn(int col, int row, int* index) const;
    // The same along a row.
    int nearestInRow(int row, int col, int* index) const;

    // The miners' part of a logic tick: each remembers its cell, then (after the tiles think) each
    // updates, by index, since an update may add the rival.
    void rememberCells();
    void update();
    // The rival first, then the player on top.
    void draw(float alpha, int32_t micros);

private:
    World* owner;
    MinerList minerList;
};
