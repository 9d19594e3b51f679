#pragma once
// The level editor's undo and redo history: up to 16 steps back, each a snapshot of the tile
// layers and the object records taken before an edit. Snapshots are cut into square blocks of
// cells; a block equal to the one of the snapshot taken before it is shared, and a block of one
// repeated cell keeps that cell once, so a history of small edits costs about one copy of the map.
// Owned by the map editor task; GUI thread only.

#include "core/FileUtil.h"
#include "objects/ObjectRecord.h"
#include "tiles/TileCell.h"
#include "world/StageSettings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TileMap;

// One object as the editor's undo history and region clipboard keep it: kind, cell and field
// blob. In a history snapshot the cell is absolute; in a clipboard it is relative to the clip's
// top-left cell.
using EditorObjectRecord = ObjectRecord;

// The front and back cells of a tile map, in shared blocks.
class TileSnapshot
{
public:
    static constexpr int32_t kBlockSide = 64;

    // The cells of `map`. Blocks equal to those at the same place of `like` (a snapshot of a map of
    // the same size) are shared with it instead of copied.
    static TileSnapshot take(const TileMap& map, const TileSnapshot* like);
    // Gives `map` the snapshot's size and cells (the activity grids start empty).
    void restoreInto(TileMap& map) const;

    int32_t width() const { return mapWidth; }
    int32_t height() const { return mapHeight; }
    // The blocks' own memory, for the callers that count shared blocks once.
    struct Block;
    const std::vector<std::shared_ptr<const Block>>& blocks() const { return blockList; }
    static size_t bytesOf(const Block& block);

private:
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t blocksAcross = 0;
    std::vector<std::shared_ptr<const Block>> blockList;
};

struct TileSnapshot::Block
{
    // Row-major over the block's cells (the blocks on the right and bottom edges are smaller), or
    // one cell each when every cell of the block is that cell.
    std::vector<TileCell> front;
    std::vector<BackTileCell> back;
};

// The level file a map in the editor belongs to. The steps of one map share it: an Open or a New
// starts another, so a step taken before it goes back to the earlier file; Save As renames it, so
// the steps before the rename are the renamed file's.
struct EditorMapFile
{
    std::string path;
    // What the file holds as far as the editor knows: the fingerprint of the level bytes it last
    // wrote there, or would have written right after it read the file.
    uint64_t savedFingerprint = 0;
    // The file at `path` as the editor last read or wrote it, to tell whether another program
    // changed it since; none for a new map.
    struct Stamp
    {
        std::string path;
        FileStamp identity;
    };
    std::optional<Stamp> stamp;
};

// What a step keeps of a map besides its cells and objects: its file and its stage settings (the
// tile map carries the stage flag).
struct EditorMapContext
{
    std::shared_ptr<EditorMapFile> file;
    StageSettings settings;
};

// One step: the tiles and the object records. The records are shared with the step taken before
// when the objects did not change (a tile edit), as the unchanged blocks are.
struct EditorSnapshot
{
    TileSnapshot tiles;
    std::shared_ptr<const std::vector<EditorObjectRecord>> objects;
    EditorMapContext context;
    uint8_t stageFlag = 0;
    // Unique to this step among every step the history ever made (1 is the first), so an edit that
    // took a step can tell later whether it is still the newest.
    uint64_t serial = 0;
};

class EditorHistory
{
public:
    static constexpr size_t kMaxSteps = 16;

    // The state before an edit: the redo steps are forgotten, and the oldest step when there are
    // more than kMaxSteps.
    void push(const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context);
    // The newest undo step, taken out; the state it replaces (`map`, `objects`) becomes the newest
    // redo step. Nothing, and no change, when there is no undo step.
    std::optional<EditorSnapshot> undo(
        const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context);
    // The mirror image of undo.
    std::optional<EditorSnapshot> redo(
        const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context);
    // The newest undo step, left in place; null when there is none.
    const EditorSnapshot* newestUndo() const { return undoSteps.empty() ? nullptr : &undoSteps.back(); }
    // The newest undo step's serial; 0 when there is none.
    uint64_t newestUndoSerial() const { return undoSteps.empty() ? 0 : undoSteps.back().serial; }
    // Forgets the newest undo step without restoring it (an edit folded into the step before);
    // false when there is none.
    bool dropNewestUndo();

    size_t undoCount() const { return undoSteps.size(); }
    size_t redoCount() const { return redoSteps.size(); }
    void clear();

    // The memory the steps hold: every distinct block once, the block lists and the records.
    size_t memoryBytes() const;

private:
    const EditorSnapshot* newestStep() const;
    // A step of the map and the records; what equals `like` is shared with it.
    EditorSnapshot snapshotOf(const TileMap& map, std::vector<EditorObjectRecord> objects, EditorMapContext context,
        const EditorSnapshot* like);
    static void keepAtMost(std::deque<EditorSnapshot>& steps);

    std::deque<EditorSnapshot> undoSteps;
    std::deque<EditorSnapshot> redoSteps;
    uint64_t lastSerial = 0;
};
