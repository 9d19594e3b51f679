/*
 * Keeps the editor's undo and redo steps as full snapshots of the map that share whatever did not
 * change. TileSnapshot cuts both tile layers into blocks and reuses a block of an earlier snapshot
 * when its cells are equal; EditorHistory does the same with the object list. An edit pushes the
 * state before it, and undo and redo then move states between the two stacks. The history only
 * reads the map: the caller puts a returned step back, its tiles through restoreInto.
 */
#include "editor/EditorHistory.h"

#include "tiles/TileMap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_set>

namespace {

// A block's place on the map, in cells. Blocks at the right and bottom edges may be cut short, and
// the width is also the row stride of the block's stored cells, so taking and restoring must work
// out the same area.
struct BlockArea
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The cells are compared and copied as bytes, a block's row at a time: a snapshot of a 1024 x 1024
// map passes a million cells of each layer. Each layer of the map is one row-major array (Grid2D),
// so the cells of a row follow the one the accessor hands out, to the end of the row.
static_assert(std::has_unique_object_representations_v<TileCell>);
// Without padding, equal cells have equal bytes. With it, memcmp could call equal cells different,
// and unchanged blocks would no longer be shared.
static_assert(std::has_unique_object_representations_v<BackTileCell>);

// The block's row `y` of one layer against the map's cells from the block's first column on: equal
// cells, whether the block keeps the row whole or one repeated cell.
template <class Cell> bool sameRow(const Cell* from, const std::vector<Cell>& cells, const BlockArea& area, int32_t y)
{
    // One stored cell stands for the whole block. A block of a single cell also has size 1, and
    // both readings then agree.
    if (cells.size() == 1)
        return std::all_of(from, from + area.width, [&](const Cell& c) { return c == cells.front(); });
    return std::memcmp(from, cells.data() + size_t(y) * size_t(area.width), size_t(area.width) * sizeof(Cell)) == 0;
}

// The block must have been made for an area of the same size, since its rows are found by this
// area's width.
bool sameCells(const TileMap& map, const BlockArea& area, const TileSnapshot::Block& block)
{
    for (int32_t y = 0; y < area.height; ++y) {
        if (!sameRow(&map.tileAt(area.col, area.row + y), block.front, area, y)
            || !sameRow(&map.backCellAt(area.col, area.row + y), block.back, area, y))
            return false;
    }
    return true;
}

// Reduces a uniform layer to one cell: 4 by 3 equal cells shrink from 12 to 1. Each layer is
// reduced on its own, so a block may hold one layer whole and the other as a single cell.
template <class Cell> void keepOnceWhenRepeated(std::vector<Cell>& cells)
{
    if (!cells.empty() && std::all_of(cells.begin(), cells.end(), [&](const Cell& c) { return c == cells.front(); }))
        cells.resize(1);
    cells.shrink_to_fit();
}

std::shared_ptr<const TileSnapshot::Block> copyBlock(const TileMap& map, const BlockArea& area)
{
    auto block = std::make_shared<TileSnapshot::Block>();
    const size_t width = size_t(area.width);
    block->front.resize(width * size_t(area.height));
    block->back.resize(width * size_t(area.height));
    for (int32_t y = 0; y < area.height; ++y) {
        std::memcpy(
            block->front.data() + size_t(y) * width, &map.tileAt(area.col, area.row + y), width * sizeof(TileCell));
        std::memcpy(block->back.data() + size_t(y) * width, &map.backCellAt(area.col, area.row + y),
            width * sizeof(BackTileCell));
    }
    keepOnceWhenRepeated(block->front);
    keepOnceWhenRepeated(block->back);
    return block;
}

// Writes the block's row `y` of one layer into the map's cells from the block's first column on.
template <class Cell> void writeRow(Cell* to, const std::vector<Cell>& cells, const BlockArea& area, int32_t y)
{
    if (cells.size() == 1)
        std::fill(to, to + area.width, cells.front());
    else
        std::memcpy(to, cells.data() + size_t(y) * size_t(area.width), size_t(area.width) * sizeof(Cell));
}

// Order counts: the same records in another order are a different list. Lists of unequal length
// compare as different without reading past the shorter one.
bool sameRecords(const std::vector<EditorObjectRecord>& a, const std::vector<EditorObjectRecord>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const EditorObjectRecord& x, const EditorObjectRecord& y) {
            return x.kind == y.kind && x.col == y.col && x.row == y.row && x.blob == y.blob;
        });
}

} // namespace

// Blocks are listed row by row from the top left, and restoreInto relies on that order. A block
// equal to the one of `like` is shared by pointer rather than copied, which works because blocks
// are const once stored.
TileSnapshot TileSnapshot::take(const TileMap& map, const TileSnapshot* like)
{
    TileSnapshot snapshot;
    snapshot.mapWidth = map.width();
    snapshot.mapHeight = map.height();
    // Rounds up so that a partial block covers the rest: with a side of 32, say, 70 cells give (70
    // + 31) / 32 = 3 blocks, the last 6 wide.
    snapshot.blocksAcross = (map.width() + kBlockSide - 1) / kBlockSide;
    const int32_t blocksDown = (map.height() + kBlockSide - 1) / kBlockSide;
    // With other dimensions the same index would mean another area, or lie past the end of the
    // list, so everything is copied instead.
    if (like && (like->mapWidth != map.width() || like->mapHeight != map.height()))
        like = nullptr;
    snapshot.blockList.reserve(size_t(snapshot.blocksAcross) * size_t(std::max(blocksDown, 0)));
    for (int32_t by = 0; by < blocksDown; ++by) {
        for (int32_t bx = 0; bx < snapshot.blocksAcross; ++bx) {
            const BlockArea area {bx * kBlockSide, by * kBlockSide, std::min(kBlockSide, map.width() - bx * kBlockSide),
                std::min(kBlockSide, map.height() - by * kBlockSide)};
            const size_t at = snapshot.blockList.size();
            if (like && sameCells(map, area, *like->blockList[at]))
                snapshot.blockList.push_back(like->blockList[at]);
            else
                snapshot.blockList.push_back(copyBlock(map, area));
        }
    }
    return snapshot;
}

// Resizes first, so that every row written below exists in the map. An empty list skips the loop,
// and with it the division by blocksAcross.
void TileSnapshot::restoreInto(TileMap& map) const
{
    map.resize(mapWidth, mapHeight);
    for (size_t i = 0; i < blockList.size(); ++i) {
        // Undoes the row-by-row numbering: with 3 blocks across, index 7 is column 1 of block row
        // 2.
        const int32_t bx = int32_t(i % size_t(blocksAcross));
        const int32_t by = int32_t(i / size_t(blocksAcross));
        const BlockArea area {bx * kBlockSide, by * kBlockSide, std::min(kBlockSide, mapWidth - bx * kBlockSide),
            std::min(kBlockSide, mapHeight - by * kBlockSide)};
        const Block& block = *blockList[i];
        for (int32_t y = 0; y < area.height; ++y) {
            // Handing out the row's first cell for writing marks the row written, as a tile map
            // expects of every write.
            writeRow(&map.tileDataAt(area.col, area.row + y), block.front, area, y);
            writeRow(&map.backTileDataAt(area.col, area.row + y), block.back, area, y);
        }
    }
}

size_t TileSnapshot::bytesOf(const Block& block)
{
    // Uses capacity rather than size, because that is the memory actually held.
    return sizeof(Block) + block.front.capacity() * sizeof(TileCell) + block.back.capacity() * sizeof(BackTileCell);
}

// The step to compare a new snapshot with. The pointer leads into a deque and is good only until
// that step is removed.
const EditorSnapshot* EditorHistory::newestStep() const
{
    if (!undoSteps.empty())
        return &undoSteps.back();
    return redoSteps.empty() ? nullptr : &redoSteps.back();
}

// Builds a step that shares tile blocks and, if equal, the object list with `like`. `like` affects
// only what is shared, never the content, and each step gets a new serial.
EditorSnapshot EditorHistory::snapshotOf(
    const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context, const EditorSnapshot* like)
{
    EditorSnapshot step {TileSnapshot::take(map, like ? &like->tiles : nullptr), nullptr, std::move(context),
        map.stageFlag(), ++lastSerial};
    if (like && like->objects && sameRecords(*like->objects, objects))
        step.objects = like->objects;
    else
        step.objects = std::make_shared<const std::vector<EditorObjectRecord>>(std::move(objects));
    return step;
}

void EditorHistory::keepAtMost(std::deque<EditorSnapshot>& steps)
{
    // The oldest steps go first, as new ones are added at the back.
    while (steps.size() > kMaxSteps)
        steps.pop_front();
}

// Call it before the edit changes the map: what is pushed here is what undo hands back.
void EditorHistory::push(const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context)
{
    // Must come before newestStep, which could otherwise return a redo step that this clear
    // destroys.
    redoSteps.clear();
    EditorSnapshot step = snapshotOf(map, std::move(objects), std::move(context), newestStep());
    undoSteps.push_back(std::move(step));
    keepAtMost(undoSteps);
}

// If A was pushed and the map is now B, this stores B for redo and returns A. With no steps it
// returns nothing and leaves redo as it was.
std::optional<EditorSnapshot> EditorHistory::undo(
    const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context)
{
    if (undoSteps.empty())
        return std::nullopt;
    // The state left behind differs from the one restored only where the edit changed it.
    EditorSnapshot left = snapshotOf(map, std::move(objects), std::move(context), &undoSteps.back());
    redoSteps.push_back(std::move(left));
    keepAtMost(redoSteps);
    // Moved out only after the snapshot above, which compares against this very step.
    EditorSnapshot restored = std::move(undoSteps.back());
    undoSteps.pop_back();
    return restored;
}

// The mirror of undo: the present state goes to the undo stack, so the two can alternate without
// loss.
std::optional<EditorSnapshot> EditorHistory::redo(
    const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context)
{
    if (redoSteps.empty())
        return std::nullopt;
    EditorSnapshot left = snapshotOf(map, std::move(objects), std::move(context), &redoSteps.back());
    undoSteps.push_back(std::move(left));
    keepAtMost(undoSteps);
    EditorSnapshot restored = std::move(redoSteps.back());
    redoSteps.pop_back();
    return restored;
}

// Removes a step without restoring it. Redo steps that its push cleared do not come back.
bool EditorHistory::dropNewestUndo()
{
    if (undoSteps.empty())
        return false;
    undoSteps.pop_back();
    return true;
}

void EditorHistory::clear()
{
    // The serial counter runs on, so later steps do not repeat earlier numbers.
    undoSteps.clear();
    redoSteps.clear();
}

size_t EditorHistory::memoryBytes() const
{
    // Steps share blocks and object lists, so each address is counted once, across both stacks.
    std::unordered_set<const void*> counted;
    size_t bytes = 0;
    for (const auto* steps : {&undoSteps, &redoSteps}) {
        for (const EditorSnapshot& step : *steps) {
            // Takes a shared pointer as two plain pointers wide, which makes the total an
            // estimate.
            bytes += sizeof(EditorSnapshot) + step.tiles.blocks().capacity() * sizeof(void*) * 2;
            for (const auto& block : step.tiles.blocks()) {
                if (counted.insert(block.get()).second)
                    bytes += TileSnapshot::bytesOf(*block);
            }
            if (!step.objects || !counted.insert(step.objects.get()).second)
                continue;
            bytes += step.objects->capacity() * sizeof(EditorObjectRecord);
            for (const EditorObjectRecord& record : *step.objects)
                bytes += record.blob.capacity();
        }
    }
    return bytes;
}
