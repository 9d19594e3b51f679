#pragma once
// Effects a tile map asked for, as lines "spawnTileMist 3 0 4 5 0" (the operation's name and its
// arguments in order), so a test can compare what the behaviours spawned. Install it on a map with
// `map.setEffects(&effects)`; it must outlive the map's use of it.

#include "tiles/TileEffects.h"

#include <string>
#include <vector>

class RecordingTileEffects final : public TileEffects
{
public:
    const std::vector<std::string>& calls() const { return log; }
    // The lines of one operation, in order.
    std::vector<std::string> callsOf(const std::string& operation) const;
    void clear() { log.clear(); }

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
    void add(const std::string& operation, std::initializer_list<std::string> values);

    std::vector<std::string> log;
};
