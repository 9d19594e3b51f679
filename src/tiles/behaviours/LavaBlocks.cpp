// Lava: every cell fills a bubble level at a rate that varies from cell to cell and, at 255 with
// the cell above free, blurps (small, medium or big) and drops back. A player standing on lava has
// its controls taken every tick: it is made to recall. Registers the family's names.

#include "tiles/BlockBehaviourTable.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

constexpr uint8_t kReadyToBlurp = 255;
constexpr uint8_t kBlurpSizes = 12;
constexpr uint8_t kMediumFrom = 6;
constexpr uint8_t kBigFrom = 11;
constexpr int kBlurpRaise = -3;
// Blocks, characters and tile piles all keep a blurp down.
constexpr int32_t kAnythingAbove
    = OccupancyQuery::ObjectsAndTiles | OccupancyQuery::Characters | OccupancyQuery::TilePile;

// Seeds the bubble level (byte 7) and blurp size counter (byte 9) from the position, so that
// neighbouring cells blurp at different times.
class LavaInit : public CoreInit
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row) || col < 0 || row < 0)
            return Block::kNothing;
        CoreInit::act(map, col, row);
        TileCell& cell = map.tileDataAt(col, row);
        const int64_t c = col;
        cell.state = uint8_t((((c / 7) * 7 + c % 5 - (c / 9) * 9) * row) % 255);
        cell.state2 = uint8_t((2 * c - (c / 3) * 3 - (c / 5) * 5) % 256);
        return Block::kNothing;
    }
};

// Every cell of a lava type shares one tick counter, so the order in which the cells think shapes
// each cell's rate. The counter is the stage's (TileStageState), started at the registration's
// value, so a stage and its replay count alike.
class LavaThink : public Block::Action
{
public:
    explicit LavaThink(const BlockParams& params)
        : start(uint32_t(params.first))
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        uint32_t& counter = map.stageState().tickCounter(cell.type, start);
        ++counter;
        uint32_t excess = 0;
        if (cell.state < kReadyToBlurp) {
            // The rate reads the counter before its second step.
            const uint32_t c = cell.state;
            const uint32_t n = counter++;
            const uint32_t s = c + c / 4 + n % 6 + 1;
            if (s > kReadyToBlurp) {
                excess = s - kReadyToBlurp;
                cell.state = kReadyToBlurp;
            } else {
                cell.state = uint8_t(s);
            }
        }
        if (cell.state == kReadyToBlurp) {
            if (map.world().isCellOccupied(map, col, row - 1, kAnythingAbove, TileDir::None, true)) {
                --counter;
            } else {
                const char* blurp = cell.state2 < kMediumFrom ? "lava_blurp_sml"
                    : cell.state2 < kBigFrom                  ? "lava_blurp_med"
                                                              : "lava_blurp_big";
                map.effects().spawnFrontEffect(col, row - 1, blurp, false, 0, kBlurpRaise);
                cell.state = uint8_t(counter % 5 + excess);
                cell.state2 = uint8_t((counter % 3 + cell.state2) % kBlurpSizes);
            }
        }
        TileWorld& world = map.world();
        if (world.isMinerAt(col, row - 1) && world.findMinerNear(col, row - 1) == 0)
            world.forceRecall(0);
        return Block::kNothing;
    }

private:
    uint32_t start;
};

const bool kLavaBlocksRegistered[] = {
    registerBlockBehaviour<LavaInit>("lava_init"),
    registerBlockBehaviour<LavaThink>("lava_think"),
};

} // namespace
