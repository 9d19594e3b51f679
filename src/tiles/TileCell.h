#pragma once
// The cell records of the tile map: front cells (`TileCell`, 16 bytes) and back cells
// (`BackTileCell`, 10 bytes), which the tile-map blob stores field by field in exactly this byte
// order, the per-tick `TileActivity` records (never stored) and the `CellDistance` element of the
// geometry queries. Plain values; whoever holds the map owns them.

#include <cstddef>
#include <cstdint>

// Health of an undamaged tile; damage counts it down.
constexpr uint16_t kTileHealthFull = 0xffff;
// Crust styles run 0 (none) to kCrustStyleCount - 1; a larger byte from a file draws no crust.
constexpr int kCrustStyleCount = 20;

// A front-layer cell. Bit 0 of `flags` is the triggered bit for every behaviour family; bits 1, 2,
// 3 and 7 and the state bytes mean different things to different families.
struct TileCell
{
    uint16_t type = 0; // index into the tile definitions; 0 is the empty cell
    uint8_t spare = 0; // carried along; the map only ever clears it
    uint8_t flags = 0;
    uint16_t health = kTileHealthFull;
    uint8_t fallCounter = 0; // byte 6: fall counter (an over block's drift counter)
    uint8_t state = 0; // byte 7: the family's state byte (phase, wear, bubble level, gas, growth)
    uint8_t fillTag = 0; // byte 8: tag of the flood fill
    uint8_t state2 = 0; // byte 9: the family's second state byte (charge, piston bits, spawn count)
    uint8_t image = 0; // index into the definition's image list
    uint8_t blendImage = 0; // image index this tile lends to its lower neighbours' edge blending
    uint8_t crust[4] = {}; // crust style per side (TileMap::CrustDir); 0 is none

    bool operator==(const TileCell&) const = default;
};
static_assert(sizeof(TileCell) == 16);
static_assert(offsetof(TileCell, flags) == 3 && offsetof(TileCell, health) == 4);
static_assert(offsetof(TileCell, fallCounter) == 6 && offsetof(TileCell, state2) == 9);
static_assert(offsetof(TileCell, image) == 10 && offsetof(TileCell, crust) == 12);

// A back-layer cell; all zeros when new.
struct BackTileCell
{
    uint16_t type = 0; // 0 is no back tile
    uint8_t image = 0;
    uint8_t blendImage = 0;
    uint8_t crust[4] = {};
    uint16_t spare = 0; // nothing reads it

    bool operator==(const BackTileCell&) const = default;
};
static_assert(sizeof(BackTileCell) == 10);
static_assert(offsetof(BackTileCell, image) == 2 && offsetof(BackTileCell, crust) == 4);
static_assert(offsetof(BackTileCell, spare) == 8);

// What happened to a cell during one logic tick. A new record is the reset state.
struct TileActivity
{
    uint8_t spare[4] = {};
    uint8_t arrival = 0; // a tile moved into this cell this tick; `carried` is written at the commit
    uint8_t vacated = 0; // the cell's tile moved away this tick
    TileCell carried; // the moving tile as it left its source
    uint8_t fellOut = 0; // a falling tile left this cell
    uint8_t damageFlash = 0; // the tile was hit this tick
    uint16_t healthBeforeHit = 0; // the crack overlay blends from this to the current health
    int32_t originCol = -1; // where the carried tile started this move chain; -1, -1 when none
    int32_t originRow = -1;
    uint16_t visitStamp = 0; // equals the map's search stamp once a query has visited the cell
    uint8_t pushed = 0; // a push carried a tile through this cell

    bool operator==(const TileActivity&) const = default;
};
static_assert(sizeof(TileActivity) == 40);
static_assert(offsetof(TileActivity, arrival) == 4 && offsetof(TileActivity, carried) == 6);
static_assert(offsetof(TileActivity, fellOut) == 22 && offsetof(TileActivity, healthBeforeHit) == 24);
static_assert(offsetof(TileActivity, originCol) == 28 && offsetof(TileActivity, visitStamp) == 36);
static_assert(offsetof(TileActivity, pushed) == 38);

// An element of the geometry queries.
struct CellDistance
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t distanceSquared = 0;

    bool operator==(const CellDistance&) const = default;
};
static_assert(sizeof(CellDistance) == 12);
