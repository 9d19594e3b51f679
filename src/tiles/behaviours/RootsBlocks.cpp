// Roots grow through four visible stages, are beaten back by damage, block movement once past the
// first stage and (the growing kind) spread into free neighbours at full growth; a broken root
// leaves a block spawner behind. Mushboom tiles sprout mushboom objects on free cells around
// them, one at a time with a cooldown. Registers the family's names.

#include "tiles/BlockBases.h"
#include "tiles/BlockBehaviourTable.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

#include <algorithm>

namespace {

constexpr uint8_t kFullGrowth = 255;
// Growth at which each stage starts past the first; a root below the first blocks nothing.
constexpr uint8_t kStage1 = 63, kStage2 = 126, kStage3 = 189;
constexpr uint8_t kPlantedGrowth = 64;
// What a root keeps after it spread into a neighbour.
constexpr uint8_t kAfterSpreading = 127;
constexpr uint8_t kDamagePause = 5;
constexpr uint8_t kMistImage = 3;
constexpr int32_t kRootsBlocksBlockSpawnerObject = 65;
constexpr int32_t kAnything = OccupancyQuery::ObjectsAndTiles | OccupancyQuery::Characters | OccupancyQuery::TilePile;

uint8_t stageOf(uint8_t growth) { return growth < kStage1 ? 0 : growth < kStage2 ? 1 : growth < kStage3 ? 2 : 3; }

bool minerIn(TileMap& map, int col, int row) { return map.world().isMinerAt(col, row); }

// A planted root starts at the second stage's growth.
class RootsInit : public CoreInit
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        CoreInit::act(map, col, row);
        map.tileDataAt(col, row).state = kPlantedGrowth;
        return Block::kNothing;
    }
};

// Byte 7 is the growth, byte 9 a pause in ticks. The tick counter is shared by every cell of the
// type and kept by the stage, as the lava's is.
class RootsThink : public Block::Action
{
public:
    explicit RootsThink(const BlockParams& params)
        : start(uint32_t(params.first))
        , spreading(params.second != 0)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        if (map.tileAt(col, row).state2 > 0) {
            map.tileDataAt(col, row).state2 -= 1;
        } else {
            uint32_t& counter = map.stageState().tickCounter(map.tileAt(col, row).type, start);
            ++counter;
            TileCell& cell = map.tileDataAt(col, row);
            if (cell.state < kFullGrowth && !minerIn(map, col, row)) {
                // As with lava, the rate reads the counter before its second step.
                const uint32_t c = cell.state;
                const uint32_t n = counter++;
                cell.state = uint8_t(std::min<uint32_t>(kFullGrowth, c + c / 4 + n % 5 + 1));
            }
            if (cell.state == kFullGrowth && spreading)
                spread(map, col, row, counter);
        }

        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & TileFlag::Triggered) {
            cell.flags &= uint8_t(~TileFlag::Triggered);
            if (!minerIn(map, col, row)) {
                const uint8_t before = cell.state;
                cell.state = before < kStage1 ? kPlantedGrowth
                    : before < kStage2        ? kAfterSpreading
                    : before < kStage3        ? uint8_t(kStage3 + 1)
                                              : kFullGrowth;
                if (before < kStage3) {
                    map.effects().spawnTileMist(cell.type, cell.image, col, row, TileDir::None);
                    map.effects().spawnTileCrumble(cell.type, cell.image, col, row, TileDir::None);
                }
            }
        }
        TileCell& shown = map.tileDataAt(col, row);
        shown.image = stageOf(shown.state);
        shown.blendImage = shown.image;
        return Block::kNothing;
    }

private:
    static void spread(TileMap& map, int col, int row, uint32_t& counter)
    {
        const std::vector<IntPoint> sides = map.neighbourCells(col, row, false, false);
        const std::size_t k = sides.size();
        for (std::size_t i = 0; i < k; ++i) {
            const IntPoint n = sides[(counter % 13 + i) % k];
            if (map.world().isCellOccupied(map, n.x, n.y, kAnything, TileDir::None, true))
                continue;
            const uint16_t type = map.tileAt(col, row).type;
            map.placeTile(n.x, n.y, type);
            map.tileDataAt(col, row).state = kAfterSpreading;
            map.effects().spawnTileMist(type, kMistImage, col, row, TileDir::None);
            map.effects().spawnTileMist(type, kMistImage, n.x, n.y, TileDir::None);
            return;
        }
        --counter;
    }

    uint32_t start;
    bool spreading;
};

// Damage beats a root back a stage and pauses its growth; a root in its first stage drops to 0
// and stays.
class RootsDamage : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.state <= kStage1) {
            cell.state = 0;
            return Block::kDestroyed;
        }
        TileActivity& activity = map.activityAt(col, row);
        activity.damageFlash = 1;
        activity.healthBeforeHit = cell.health;
        cell.state = uint8_t(cell.state - kStage1);
        cell.state2 = kDamagePause;
        map.effects().spawnTileMist(cell.type, kMistImage, col, row, TileDir::None);
        return Block::kDamaged;
    }
};

class RootsBreak : public Break
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (!map.contains(col, row))
            return Block::kHandled;
        TileCell& cell = map.tileDataAt(col, row);
        cell.state = 0;
        cell.image = 0;
        cell.blendImage = 0;
        map.world().spawnObject(kRootsBlocksBlockSpawnerObject, col, row);
        return Break::react(map, col, row, args);
    }
};

// Solid for characters and tile piles from the second stage on.
class RootsOccupied : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        constexpr int32_t kBlocks = OccupancyQuery::Characters | OccupancyQuery::TilePile;
        return (args.amount & kBlocks) != 0 && map.tileAt(col, row).state >= kStage1 ? Block::kHandled
                                                                                     : Block::kNothing;
    }
};

// Byte 7 is the cooldown, byte 9 the spawn count, which also picks the neighbour tried first.
class MushboomThink : public Block::Action
{
public:
    static constexpr uint8_t kCooldown = 24;

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        const std::vector<IntPoint> sides = map.neighbourCells(col, row, false, false);
        const std::size_t k = sides.size();
        std::size_t failures = 0;
        bool done = false;
        for (std::size_t j = 0; j < k && !done; ++j) {
            const uint8_t count = map.tileAt(col, row).state2;
            const IntPoint n = sides[(count + j) % k];
            const bool odd = count % 2 != 0;
            if (map.tileAt(n.x, n.y).type == 0) {
                done = trySpawn(map, col, row, n.x, n.y, directionAway(col, row, n)) != 0;
            } else if (n.y == row) {
                const Try above {n.x, n.y - 1, TileDir::Up, col, row - 1};
                const Try below {n.x, n.y + 1, TileDir::Down, col, row + 1};
                done = tryPair(map, col, row, odd ? above : below, odd ? below : above);
            } else {
                const Try left {n.x - 1, n.y, TileDir::Left, col - 1, row};
                const Try right {n.x + 1, n.y, TileDir::Right, col + 1, row};
                done = tryPair(map, col, row, odd ? left : right, odd ? right : left);
            }
            if (!done)
                ++failures;
        }
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.state == 0)
            cell.state2 = uint8_t(cell.state2 + 1);
        else if (!(k == 4 && failures == 4))
            cell.state -= 1;
        return Block::kNothing;
    }

    // Sprouts a mushboom facing `direction` at (col, row) for the tile at (tileCol, tileRow): 0 when
    // the spot is taken, 1 when it is usable (a sprout made, or the tile still cooling down).
    virtual int trySpawn(TileMap& map, int tileCol, int tileRow, int col, int row, int direction)
    {
        static constexpr int32_t kKinds[] = {29, 28, 27, 26}; // right, left, down, up
        if (!TileDir::isStraight(direction) || !map.contains(col, row))
            return 0;
        const int32_t kind = kKinds[direction - 1];
        TileWorld& world = map.world();
        if (world.isCellOccupied(map, col, row, OccupancyQuery::Characters | OccupancyQuery::TilePile, direction, true)
            || world.hasObjectOfType(kind, col, row))
            return 0;
        TileCell& cell = map.tileDataAt(tileCol, tileRow);
        if (cell.state != 0)
            return 1;
        world.spawnObject(kind, col, row);
        cell.state2 = uint8_t(cell.state2 + 1);
        cell.state = kCooldown;
        return 1;
    }

private:
    // A spot beside a blocked neighbour, tried only when this tile's own occupied reaction at
    // (askCol, askRow) says that side is solid.
    struct Try
    {
        int col, row, direction, askCol, askRow;
    };

    bool tryPair(TileMap& map, int col, int row, const Try& first, const Try& second)
    {
        for (const Try& t : {first, second}) {
            if (!map.contains(t.askCol, t.askRow))
                continue;
            if (tileReact(map, t.askCol, t.askRow, TileTrigger::Occupied, {1, TileDir::None, 0}) == 0)
                continue;
            if (trySpawn(map, col, row, t.col, t.row, t.direction) != 0)
                return true;
        }
        return false;
    }

    static int directionAway(int col, int row, const IntPoint& n)
    {
        if (n.x > col)
            return TileDir::Right;
        if (n.x < col)
            return TileDir::Left;
        return n.y > row ? TileDir::Down : TileDir::Up;
    }
};

const bool kRootsBlocksRegistered[] = {
    registerBlockBehaviour<RootsInit>("roots_init"),
    registerBlockBehaviour<RootsThink>("roots_think"),
    registerBlockBehaviour<RootsThink>("roots_think_grow"),
    registerBlockBehaviour<RootsDamage>("roots_damage"),
    registerBlockBehaviour<RootsBreak>("roots_break"),
    registerBlockBehaviour<RootsOccupied>("roots_occupied"),
    registerBlockBehaviour<MushboomThink>("mushboom_think"),
};

} // namespace
