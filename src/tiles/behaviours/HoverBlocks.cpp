// Hover crates rise in their column to the miner standing above them and hover under its feet,
// and otherwise fall; over blocks fly sideways toward the player level with them and otherwise
// drift back the other way after a pause. Registers the family's names.

#include "input/sound/SoundPlayer.h"
#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

// Image 1 while the block rises, flies or hovers, 0 otherwise.
void showLifted(TileMap& map, int col, int row, bool lifted)
{
    TileCell& cell = map.tileDataAt(col, row);
    cell.image = lifted ? 1 : 0;
    if (lifted)
        cell.fallCounter = 0;
}

class HoverThink : public FallThink
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return FallThink::act(map, col, row);
        TileWorld& world = map.world();
        TileWorld::MinerId chosen = TileWorld::kNoMiner;
        int best = 0;
        for (int c = col - 1; c <= col + 1; ++c) {
            int distance = 0;
            const TileWorld::MinerId miner = world.nearestMinerInColumn(c, row, distance);
            if (miner != TileWorld::kNoMiner && (chosen == TileWorld::kNoMiner || distance < best)) {
                chosen = miner;
                best = distance;
            }
        }
        const IntPoint minerCell = world.minerCell(chosen);
        if (chosen == TileWorld::kNoMiner || minerCell.y >= row || minerCell.x < col - 1 || minerCell.x > col + 1)
            return fall(map, col, row);

        int r = row - 1;
        while (map.contains(col, r) && r > minerCell.y) {
            if (world.isCellOccupied(map, col, r, OccupancyQuery::ObjectsAndTiles, TileDir::Up, true))
                break;
            --r;
        }
        const int rise = row - minerCell.y - 1;
        // Right under the miner's row the crate hovers in place, without the rising sound.
        if (r == minerCell.y && rise > 0) {
            showLifted(map, col, row, true);
            map.pushTile(col, row, rise, TileDir::Up, OccupancyQuery::ObjectsAndTiles, false);
            (void)soundPlayer().playSound("hover", 1.0f, 0.0f);
            return Block::kHandled;
        }
        if (minerCell.y == row - 1) {
            showLifted(map, col, row, true);
            return Block::kHandled;
        }
        return fall(map, col, row);
    }

private:
    int fall(TileMap& map, int col, int row)
    {
        if (map.contains(col, row))
            showLifted(map, col, row, false);
        return FallThink::act(map, col, row);
    }
};

// A hover crate pushed along answers 3 where a plain push answers 2.
class HoverCratePush : public Push
{
public:
    using Push::Push;
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        const int answer = Push::react(map, col, row, args);
        return answer == Block::kDamaged ? Block::kDestroyed : answer;
    }
};

// Flies toward the player level with it; drifts back after a pause. Never falls.
class OverThink : public Block::Action
{
public:
    explicit OverThink(const BlockParams& params)
        : driftWait(params.first)
        , direction(params.second)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row) || (direction != TileDir::Right && direction != TileDir::Left))
            return Block::kNothing;
        const int s = direction == TileDir::Right ? 1 : -1;
        TileWorld& world = map.world();
        const bool hasPlayer = world.minerCount() > 0;
        const IntPoint player = world.minerCell(0);
        const bool level
            = hasPlayer && (player.y == row || player.y == row - 1) && (s > 0 ? player.x >= col : player.x <= col);
        if (level && fly(map, col, row, s, player))
            return Block::kNothing;
        drift(map, col, row, -s, hasPlayer ? player : IntPoint {-1, -1});
        return Block::kNothing;
    }

private:
    // True when the block flew or hovers beside the player.
    bool fly(TileMap& map, int col, int row, int s, IntPoint player)
    {
        TileWorld& world = map.world();
        int c = col + s;
        while (map.contains(c, row) && (s > 0 ? c < player.x : c > player.x)) {
            if (world.isCellOccupied(map, c, row, OccupancyQuery::ObjectsAndTiles, direction, true))
                break;
            c += s;
        }
        const int cells = (player.x > col ? player.x - col : col - player.x) - 1;
        // Beside or under the player it hovers in place, without the flying sound.
        if (c == player.x && cells > 0) {
            showLifted(map, col, row, true);
            map.pushTile(col, row, cells, direction, OccupancyQuery::ObjectsAndTiles, false);
            (void)soundPlayer().playSound("hover", 1.0f, 0.0f);
            return true;
        }
        if (col + s == player.x || col == player.x) {
            showLifted(map, col, row, true);
            return true;
        }
        showLifted(map, col, row, false);
        return false;
    }

    void drift(TileMap& map, int col, int row, int b, IntPoint player)
    {
        int32_t x0, x1, y0, y1;
        map.activeRegion(x0, x1, y0, y1);
        const int bc = col + b;
        TileWorld& world = map.world();
        // The region's last column does not count here.
        const bool free = bc >= x0 && bc < x1
            && !world.isCellOccupied(map, bc, row, OccupancyQuery::ObjectsAndTiles, TileDir::None, true)
            && !(player.x == bc && player.y == row);
        TileCell& cell = map.tileDataAt(col, row);
        if (!free) {
            cell.fallCounter = 0;
            return;
        }
        if (cell.fallCounter > driftWait) {
            map.pushTile(col, row, 1, b > 0 ? TileDir::Right : TileDir::Left, OccupancyQuery::ObjectsAndTiles, false);
        } else {
            cell.fallCounter += 1;
            map.effects().spawnTileChunks(cell.type, col, row, TileDir::Up);
        }
    }

    int32_t driftWait;
    int32_t direction;
};

const bool kHoverBlocksRegistered[] = {
    registerBlockBehaviour<HoverThink>("hover_think"),
    registerBlockBehaviour<HoverCratePush>("hover_push"),
    registerBlockBehaviour<OverThink>("over_think_left"),
    registerBlockBehaviour<OverThink>("over_think_right"),
};

} // namespace
