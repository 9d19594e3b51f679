#pragma once
// A world for a bare tile map that answers as a map without a world does (its own tiles, no
// miners, no objects) but keeps its stage-local flags and records the objects and lights the
// tiles ask for, as lines "object 65 at 1,0" and "light at 1,0". Install it with
// `map.setWorld(&world)`; it must outlive the map's use of it.

#include "tiles/TileWorld.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RecordingTileWorld final : public TileWorld
{
public:
    std::vector<std::string> spawned;
    std::vector<RenderLight> lights;
    std::map<uint32_t, int32_t> flags;

    bool isCellOccupied(TileMap& map, int col, int row, int kind, int direction, bool checkPushed) override
    {
        return NullTileWorld::instance().isCellOccupied(map, col, row, kind, direction, checkPushed);
    }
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
    int32_t localFlag(uint32_t hash) override { return flags[hash]; }
    void setLocalFlag(uint32_t hash, int32_t value) override { flags[hash] = value; }
    bool spawnObject(int32_t type, int col, int row) override
    {
        spawned.push_back("object " + std::to_string(type) + " at " + cell(col, row));
        return true;
    }
    // The objects it was asked to make count as standing where they were made.
    bool hasObjectOfType(int32_t type, int col, int row) override
    {
        const std::string line = "object " + std::to_string(type) + " at " + cell(col, row);
        return std::find(spawned.begin(), spawned.end(), line) != spawned.end();
    }
    bool spawnTileLight(int col, int row, const RenderLight& light) override
    {
        spawned.push_back("light at " + cell(col, row));
        lights.push_back(light);
        return true;
    }

    int32_t tickCount() override { return ticks; }
    int32_t ticks = 0;

private:
    static std::string cell(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }
};
