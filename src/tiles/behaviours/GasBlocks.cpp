// Gas: every gas cell holds an amount that spreads sideways and down into empty cells and evens
// out between side-by-side gas cells; a cell whose amount reaches 0 is empty again. Gas never
// rises into empty cells. Every gas cell puffs mist every tick. Registers the family's names.

#include "tiles/BlockRegistry.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

// What a new gas tile holds, and the most that flowing down fills a cell to.
constexpr uint8_t kFullGas = 16;

// A fresh gas tile: the complete reset, then a full amount.
class GasInit : public CoreInit
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        CoreInit::act(map, col, row);
        map.tileDataAt(col, row).state = kFullGas;
        return Block::kNothing;
    }
};

// Byte 7 is the amount; byte 9 is 0 until the first think, so a freshly placed cell (also one
// placed ahead of the think pass in this very tick) waits a tick before spreading.
class GasThink : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        map.effects().spawnPlainMist(col, row);
        const uint16_t gas = map.tileAt(col, row).type;
        if (map.tileAt(col, row).state2 == 0)
            map.tileDataAt(col, row).state2 = 1;
        else
            spread(map, col, row, gas);
        if (map.tileAt(col, row).state == 0)
            map.placeTile(col, row, 0);
        return Block::kNothing;
    }

private:
    // Left, right, down, up: the left side gets gas first, and this cell may run out before the
    // flow downward.
    static void spread(TileMap& map, int col, int row, uint16_t gas)
    {
        for (const IntPoint& n : map.neighbourCells(col, row, false, false)) {
            const uint16_t type = map.tileAt(n.x, n.y).type;
            const bool sameRow = n.y == row;
            const bool below = n.y == row + 1;
            uint8_t& amount = map.tileDataAt(col, row).state;
            // An empty cell below takes gas whatever this cell holds, as long as it holds some: a
            // cell of amount 0 (a stored level may hold one) gives nothing and turns empty.
            if (type == 0 && ((below && amount > 0) || (sameRow && amount > 1))) {
                map.placeTile(n.x, n.y, gas);
                map.tileDataAt(n.x, n.y).state = 1;
                map.tileDataAt(col, row).state -= 1;
            } else if (type == gas && sameRow) {
                uint8_t& other = map.tileDataAt(n.x, n.y).state;
                if (amount > 1 && amount > other) {
                    const uint8_t total = uint8_t(other + amount);
                    other = uint8_t(total / 2);
                    amount = uint8_t(total / 2 + total % 2);
                }
            } else if (type == gas && below) {
                uint8_t& other = map.tileDataAt(n.x, n.y).state;
                while (amount != 0 && other < kFullGas) {
                    --amount;
                    ++other;
                }
            }
        }
    }
};

const bool kGasBlocksRegistered[] = {
    registerBlockBehaviour<GasInit>("gas_init"),
    registerBlockBehaviour<GasThink>("gas_think"),
};

} // namespace
