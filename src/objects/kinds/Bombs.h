#pragma once
// The bombs of a stage: a bomb whose fuse counts down to a blast ("basic_bomb"), one that rolls
// along the floor while its fuse burns ("rolling_bomb", also dropped by the "basic bomb" ability)
// and a shell that flies two cells a tick until it meets something ("shell_bomb", also fired by
// the super mode). A blast never breaks a tile itself: every cell of its area gets the tile's own
// impact reaction with a strength that falls with the distance, hit from below. Owned by the
// world's object list; GUI thread only.

#include "objects/DecoObject.h"
#include "tiles/Block.h"

#include <cstdint>

class ObjectHost;
class TileMap;

class BasicBomb : public DecoObject
{
public:
    static constexpr uint16_t kImage = 41;
    static constexpr uint8_t kDefaultFuse = 30;
    // The fuse counts down only from 1 to this; a larger stored value never goes off by itself.
    static constexpr uint8_t kLongestFuse = 30;
    // The blast area: this far to each side and up and down, rows counting half; cells farther
    // than kBlastReach (squared, rows halved) are skipped.
    static constexpr int32_t kBlastColumns = 6;
    static constexpr int32_t kBlastRows = 12;
    static constexpr int32_t kBlastReach = 24;
    // The strength at the centre, and above which a cell also bursts into flame.
    static constexpr int32_t kBlastPower = 128;
    static constexpr int32_t kFlameAbove = 32;
    // The fuse icon: its colour and its place in the cell.
    static constexpr uint32_t kFuseColour = 0xff30d030;
    static constexpr int32_t kFuseIconX = 12;
    static constexpr int32_t kFuseIconY = 11;

    BasicBomb(int32_t col, int32_t row);

    // The decoration's fields, then the fuse.
    SerialFieldList fields() override;
    // Never made inside an occupied cell.
    bool isValidOnLoad() override;
    // The decoration's tick (a bomb that loses its support and cannot fall goes off), then the
    // fuse.
    void update() override;
    // Nothing to set in the editor.
    std::vector<PropertyDescriptor> editorProperties() override { return {}; }
    // The picture (unless drawn in the back pass) and, always, the fuse icon.
    void drawFront(float alpha, int32_t elapsed) override;
    // Every way a decoration breaks is the blast: crumbs, the object leaves, then the blast.
    void breakApart() override;

    // The strength of a blast at distance `d` (squared columns plus squared halved rows).
    static int32_t powerAt(int32_t d) { return kBlastPower / (d / 2 + 1); }
    // The impact reactions of a blast centred on (col, row): every cell of the map within
    // `columns` and `rows` of it (columns outer, both ascending) whose distance is at most `reach`
    // gets the impact of powerAt(d) from below, and a flame where that is above kFlameAbove.
    static void blast(TileMap& map, int32_t col, int32_t row, int32_t columns, int32_t rows, int32_t reach);

    uint8_t fuse = kDefaultFuse;

protected:
    // The decoration's tick and the fuse; false when the bomb has left the world.
    bool burnFuse();
};

class RollingBomb : public BasicBomb
{
public:
    static constexpr uint16_t kImage = 40;
    static constexpr uint8_t kDefaultFuse = 20;

    // Rolls the way the player of the stage it is made for last faced (right without a player).
    RollingBomb(ObjectHost& stage, int32_t col, int32_t row);

    // The bomb's fields, then the roll direction.
    SerialFieldList fields() override;
    // The bomb's tick, then, standing on something, one cell along the floor or a turn at a wall.
    void update() override;

    int32_t rollDirection = TileDir::Right;
};

class ShellBomb : public Objects::GameObject
{
public:
    // Two cells a tick.
    static constexpr int32_t kStepsPerTick = 2;
    // The blast area of a shell: two cells each way, distances up to 4.
    static constexpr int32_t kBlastCells = 2;
    static constexpr int32_t kBlastReach = 4;
    // The two halves on the "objects" sheet: the tail (drawn in the cell behind) and the head.
    static constexpr int32_t kTailImage = 30;
    static constexpr int32_t kHeadImage = 31;

    ShellBomb(int32_t col, int32_t row);

    SerialFieldList fields() override { return {makeInt32Field(direction)}; }
    // Two steps along the direction; the first into the map's edge or something solid detonates.
    void update() override;
    void drawFront(float alpha, int32_t elapsed) override;
    // The blast where the shell is, then it leaves in two crumb bursts.
    void detonate();

    int32_t direction = TileDir::Right;
};
