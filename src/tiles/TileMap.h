#pragma once
// The cell world of one stage: a front layer of solid tiles, a back layer of decorative tiles and
// two grids recording what happened to each cell during the current and the previous logic tick;
// the active regions, drawing flags and back-layer tint. Every world and the level editor own one
// by value; copying copies cells (the world's checkpoints: a copy back to a map made equal to it
// by the last copy costs only the rows changed since). GUI thread only, no locks.
// Cells are addressed (column, row) from the top-left, 32 pixels square. `tileAt` answers a shared
// empty cell outside the map; every other cell accessor stops the program outside its grid.

#include "core/ByteIO.h"
#include "core/IntPoint.h"
#include "tiles/ActivityGrid.h"
#include "tiles/Grid2D.h"
#include "tiles/SharedGrid.h"
#include "tiles/TileCell.h"
#include "tiles/TileDrawItem.h"
#include "tiles/TileStageState.h"
#include "tiles/TrackedGrid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class BasicCamera;
class SpriteRender;
class TileEffects;
class TileWorld;

class TileMap
{
public:
    // Sides of a cell, the index of the crust bytes.
    enum CrustDir : int
    {
        CrustTop = 0,
        CrustBottom = 1,
        CrustLeft = 2,
        CrustRight = 3,
    };

    static constexpr uint32_t kNewMapBackTint = 0xff606090;
    // The tint of every map loaded from a level file with a header.
    static constexpr uint32_t kLevelBackTint = 0xff585888;
    // Blob magic: "elit" on disk; the legacy form is two words, "tseK" "runu" on disk.
    static constexpr uint32_t kBlobMagic = 0x74696c65;
    static constexpr uint32_t kLegacyMagic0 = 0x4b657374;
    static constexpr uint32_t kLegacyMagic1 = 0x72756e65;
    static constexpr std::size_t kBlobHeaderBytes = 20;
    static constexpr std::size_t kBlobFrontCellBytes = 16;
    static constexpr std::size_t kBlobBackCellBytes = 10; // version 1
    static constexpr std::size_t kBlobLegacyBackCellBytes = 4; // version 0
    // Largest map a blob may describe: bounds each side and the cell count, so that a corrupt size
    // fails the load instead of asking for gigabytes. The cell count is that of a 1024 x 1024
    // stage, four times the largest the editor has made, and costs about 27 MB of cells.
    static constexpr uint32_t kMaxBlobSide = 65536;
    static constexpr uint64_t kMaxBlobCells = uint64_t(1) << 20;

    // What a blob's header promises, checked against the limits and the bytes present.
    struct BlobShape
    {
        int32_t width = 0;
        int32_t height = 0;
        bool legacyBackCells = false; // version 0: 4-byte back cells
        std::size_t end = 0; // the offset just past the blob
    };

    // Empty (0 x 0), both regions 0, search stamp 0, flags {0, 1, 1, 0}, tint kNewMapBackTint.
    TileMap();
    TileMap(int32_t width, int32_t height);
    // A new map (its own flags and tint) assigned from `other`.
    TileMap(const TileMap& other);
    // Copies the size, both tile layers, the search stamp, both regions, both activity grids and the
    // behaviours' stage state. The flags and the tint of this map stay as they are.
    TileMap& operator=(const TileMap& other);
    // Hands the grids, size, search stamp, regions and stage state over and leaves `other` empty
    // (0 x 0, a new stage's state). The flags and tint of the target stay as assigning would leave
    // them.
    TileMap(TileMap&& other) noexcept;
    TileMap& operator=(TileMap&& other) noexcept;
    ~TileMap() = default;

    // Sets the size and re-makes all four grids empty at that size; the behaviours' stage state
    // starts afresh, as for a new stage.
    void resize(int32_t width, int32_t height);

    int32_t width() const { return mapWidth; }
    int32_t height() const { return mapHeight; }
    bool contains(int32_t col, int32_t row) const { return front.contains(col, row); }

    // The front cell, or the shared empty cell (type 0, full health) outside the map, which is
    // read-only. The accessor every neighbour look goes through: a bounds test and an index.
    const TileCell& tileAt(int32_t col, int32_t row) const
    {
        return front.contains(col, row) ? front.atUnchecked(col, row) : emptyTile();
    }
    static const TileCell& emptyTile()
    {
        static constexpr TileCell empty {};
        return empty;
    }
    // The front cell for writing everything but its type (a new type goes through setTileCell or
    // the placing operations, which run the new type's behaviours).
    TileCell& tileDataAt(int32_t col, int32_t row) { return front.at(col, row); }
    // Overwrites all 16 bytes of the front cell.
    void setTileCell(int32_t col, int32_t row, const TileCell& cell) { front.at(col, row) = cell; }

    uint16_t backTileAt(int32_t col, int32_t row) const { return back.get().at(col, row).type; }
    const BackTileCell& backCellAt(int32_t col, int32_t row) const { return back.get().at(col, row); }
    // The back cell for writing everything but its type.
    BackTileCell& backTileDataAt(int32_t col, int32_t row) { return back.edit().at(col, row); }
    void setBackTile(int32_t col, int32_t row, uint16_t type) { back.edit().at(col, row).type = type; }

    // The activity records of the current and the previous tick; stop outside the grid.
    TileActivity& activityAt(int32_t col, int32_t row) { return activity.at(col, row); }
    TileActivity& prevActivityAt(int32_t col, int32_t row) { return prevActivity.at(col, row); }
    const TileActivity& activityAt(int32_t col, int32_t row) const { return activity.at(col, row); }
    const TileActivity& prevActivityAt(int32_t col, int32_t row) const { return prevActivity.at(col, row); }

    // What the behaviours share across the stage's cells (tick counters, phase pools); it belongs
    // to the stage, never to a behaviour object, which lives as long as its definition.
    TileStageState& stageState() { return stage; }
    const TileStageState& stageState() const { return stage; }

    // The world that owns the map and the effects it shows, as the behaviours reach them; a map no
    // world has claimed answers through the null twins. Neither is copied or moved with the map:
    // a map keeps the world that owns it.
    void setWorld(TileWorld* owner) { ownerWorld = owner; }
    void setEffects(TileEffects* shown) { shownEffects = shown; }
    TileWorld& world() const;
    TileEffects& effects() const;

    // Per-tick activity. Each logic tick the world sets the new active region, commits the moves
    // of the tick before and lets the region think, in that order; moves made meanwhile (by
    // thinks, the player's digs and pushes, scripts) are recorded in the current activity grid and
    // reach the front layer only at the next commit.
    //
    // Makes the old active region the previous one and the given bounds, pulled inside the map, the
    // active one (it may come out empty); then rotates the activity grids.
    void setActiveRegion(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    // The previous activity grid takes the current one's records; the current one starts empty.
    void rotateActivityGrids();
    // Writes every tile that arrived during the previous tick into the front layer. Every recorded
    // arrival is written, wherever it lies, so a tile moved onto the region's last row or past
    // its edge is never lost.
    void commitMovedTiles();
    // Runs the think action of every cell of the active region, column by column, top to bottom
    // inside a column; each cell's type is looked up when the pass reaches it.
    void thinkActiveRegion();

    // Sets the front cell's type (its other bytes stay) and runs the type's init, then postInit
    // action there; answers the postInit result. Stops outside the grid.
    int placeTile(int32_t col, int32_t row, uint16_t type);
    // The same with the init action only, answering its result (the level editor's placing).
    int placeTileInitOnly(int32_t col, int32_t row, uint16_t type);
    // The front cell becomes a new cell (type 0, health 0xffff, all else 0). Stops outside the grid.
    void clearTile(int32_t col, int32_t row);
    // Moves the source's tile to the target: a tile in the target is crushed (mist and crumble),
    // the target records the arrival (the tile that reached the source earlier this tick, else the
    // source's cell, with the chain's first origin), the source tile's init and postInit run at the
    // source, then the source is cleared and marked vacated. Stops when either cell is outside the
    // map; a move onto its own cell does nothing.
    void moveTile(int32_t srcCol, int32_t srcRow, int32_t dstCol, int32_t dstRow);
    // Pushes the tile at (col, row) up to `n` cells in `direction` (TileDir 1-4), asking the
    // world's cell query of `kind`, and with `carry` moving a miner that rides on the tile or
    // stands in its way; tiles in the way are broken, cells after the first are marked pushed, and
    // the tile moves once, from its cell to the last free one. Answers the cells moved (0 outside
    // the map, for n <= 0, a bad direction or a final cell outside the map).
    int pushTile(int32_t col, int32_t row, int32_t n, int32_t direction, int32_t kind, bool carry);
    // 1 when the tile at (col, row) could be pushed one cell in `direction` now, else 0; changes
    // nothing.
    int canPushTile(int32_t col, int32_t row, int32_t direction);
    // The tile answer of the occupancy query: false outside the map; else the tile's occupied
    // reaction for {kind, direction}, or whether a tile is on its way into the cell this tick.
    bool isOccupied(int32_t col, int32_t row, int32_t kind, int32_t direction);
    // Inside the map and marked pushed in the current or the previous tick.
    bool isPushed(int32_t col, int32_t row) const;
    // Inclusive bounds of the cells whose tiles think this tick, and of the tick before.
    void activeRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;
    void previousActiveRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;

    // The largest column and the largest row (each on its own) holding a front tile; 0, 0 when none.
    void usedExtent(int32_t& maxCol, int32_t& maxRow) const;
    // x0 and y0 raised to at least 0, x1 and y1 lowered to at most width - 1 and height - 1.
    void clampRect(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;
    // Each into 0 .. width - 1 and 0 .. height - 1.
    void clampCell(int32_t& col, int32_t& row) const;
    // Each bound pulled inside the active region.
    void clampToActiveRegion(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;

    uint32_t backTint() const { return tint; }
    void setLevelBackTint() { tint = kLevelBackTint; }

    // Drawing flags and the owning world's byte.
    bool clipsToCamera() const { return clipToCamera != 0; }
    void setClipsToCamera(bool on) { clipToCamera = on ? 1 : 0; }
    // Back cells drawn only behind transparent front tiles.
    bool drawsBackOnlyBehindTransparent() const { return backOnlyBehindTransparent != 0; }
    void setDrawsBackOnlyBehindTransparent(bool on) { backOnlyBehindTransparent = on ? 1 : 0; }
    // The world's stage flag from its level header; the map never reads it.
    uint8_t stageFlag() const { return worldStageFlag; }
    void setStageFlag(uint8_t value) { worldStageFlag = value; }

    // Cells within squared distance r*r of (col, row) as {col, row, squared distance}, column by
    // column from the left, top to bottom inside a column. The distance is kept in 16 bits (exact
    // while r <= 180).
    std::vector<CellDistance> cellsInRadius(int32_t col, int32_t row, int32_t r) const;
    // A wedge within squared distance 64 opening toward `direction` (TileDir 1-4), one cell wider on
    // each side per step away from the origin; the origin first when it lies in the map.
    std::vector<CellDistance> cellsInCone(int32_t direction, int32_t col, int32_t row) const;
    // The in-map side neighbours in the order left, right, below, above; with `sameType` only those
    // of the cell's front type, with `unvisitedOnly` only those whose visit stamp differs from the
    // search stamp. Every neighbour listed gets the search stamp.
    std::vector<IntPoint> neighbourCells(int32_t col, int32_t row, bool sameType, bool unvisitedOnly);
    uint16_t searchStamp() const { return stamp; }

    // Breadth-first search over same-type neighbours from a cell of the active region (taken as
    // x0 <= col < x1, y0 <= row < y1), at most `depth` steps out; a new search stamp marks the
    // visited cells, which are answered, the start first. Empty for a start outside the region.
    std::vector<IntPoint> regionSearch(int32_t col, int32_t row, int32_t depth);
    std::size_t regionSearchCount(int32_t col, int32_t row, int32_t depth);
    // Every front tile reachable from (col, row) through same-type neighbours, the start first; `tag`
    // becomes the search stamp and the fill tag of each reached cell. Empty outside the map.
    std::vector<IntPoint> floodFill(int32_t col, int32_t row, uint16_t tag);

    // Editor operations. Mirrors both layers left to right and resets both activity grids.
    void flipHorizontal();
    // Every back cell takes its front cell's type, image and blend image.
    void copyTilesToBackLayer();
    // Copies a block of front and back cells from `source` (cells outside either map are skipped);
    // the mirrored form takes the block's columns in reverse order.
    void copyRegionFrom(const TileMap& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
        int32_t dstCol, int32_t dstRow);
    void copyRegionMirroredFrom(const TileMap& source, int32_t srcCol, int32_t srcRow, int32_t width, int32_t height,
        int32_t dstCol, int32_t dstRow);

    // Drawing (TileMapDraw.cpp). Each pass collects the tiles, edge blends and crust pieces of the
    // cells in view, sorts them by height and submits them on the "tiles" sheet: to the sprite
    // render of the current renderer (nothing without one), or to the one given. With clipping off or no
    // camera the view is the entire map. GUI thread, inside the world's frame.
    //
    // The back layer, behind the objects, tinted with the back-layer tint.
    void drawBackLayer(const BasicCamera* camera) const;
    void drawBackLayer(SpriteRender& sprites, const BasicCamera* camera) const;
    // The front layer with crack overlays and the tiles moving this tick slid by `fraction` (0 to
    // 1, how far the logic tick has advanced; other values are pulled into that range).
    void drawFrontLayer(float fraction, const BasicCamera* camera) const;
    void drawFrontLayer(SpriteRender& sprites, float fraction, const BasicCamera* camera) const;
    // Both layers are drawn as kept chunks of kKeptChunkCells x kKeptChunkCells cells when the
    // sprite render keeps pictures for the view and the view's chunks fit in what it keeps: a
    // chunk's picture is drawn again only when a cell it shows (or one cell around it, whose
    // blends and crusts reach into it) draws differently, and every frame while a tile in it is
    // hit or moving. Otherwise every cell is drawn as sprites. The picture is the same either way.
    static constexpr int32_t kKeptChunkCells = 8;
    // The editor's highlight over every front cell whose definition's first image id is 1.
    void drawEditorOverlay(const BasicCamera* camera) const;
    void drawEditorOverlay(SpriteRender& sprites, const BasicCamera* camera) const;

    // The crust pieces of the cells x0..x1, y0..y1 (inclusive, inside the map) added to `list`, with
    // the cells' types and crust bytes read through the two functions, so one builder serves both
    // layers. A crust byte of kCrustStyleCount or more counts as no crust.
    using CellTypeFn = uint16_t (*)(const TileMap& map, int32_t col, int32_t row);
    using CellCrustFn = uint8_t (*)(const TileMap& map, int32_t col, int32_t row, CrustDir side);
    static void buildCrust(const TileMap& map, TileDrawList& list, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
        CellTypeFn type, CellCrustFn crust);
    // The two layers' readers for buildCrust.
    static uint16_t frontCellType(const TileMap& map, int32_t col, int32_t row);
    static uint8_t frontCellCrust(const TileMap& map, int32_t col, int32_t row, CrustDir side);
    static uint16_t backCellType(const TileMap& map, int32_t col, int32_t row);
    static uint8_t backCellCrust(const TileMap& map, int32_t col, int32_t row, CrustDir side);

    // The version-1 blob of the map (header, front cells, back cells) for the caller to keep.
    Bytes save() const;
    // The same blob appended to `out` (a file being written keeps one buffer), and its size.
    void appendBlobTo(Bytes& out) const;
    std::size_t blobBytes() const;
    // Whether loading runs every tile's onLoad action.
    enum class OnLoad
    {
        Skip,
        Run,
    };
    // The shape of the blob that starts at `offset`, without reading its cells or allocating: a
    // bad magic, a buffer too short for the blob, a map without cells (either side 0) or one
    // larger than the limits is refused with a warning. `load` refuses exactly what this refuses.
    static std::optional<BlobShape> blobShape(std::span<const uint8_t> buffer, std::size_t offset);
    // Reads the blob that starts at `offset` in `buffer` and answers the offset just past it. The
    // onLoad actions run, column by column, only when the game is in play mode. A blob that
    // `blobShape` refuses leaves the map as it was; a loaded map is a new stage, whose behaviours'
    // stage state starts afresh.
    // With `copy` (another map), the cells read are written into it too, in the same pass, and it
    // is left a copy of the map as read (before the onLoad actions) that counts as made equal by
    // assignment: the next assignment between the two (a checkpoint saved once the stage has
    // started) copies only the rows either of them wrote since, not the whole front layer. A
    // refused blob leaves the copy as it was too.
    [[nodiscard]] std::optional<std::size_t> load(
        std::span<const uint8_t> buffer, std::size_t offset, TileMap* copy = nullptr);
    [[nodiscard]] std::optional<std::size_t> load(
        std::span<const uint8_t> buffer, std::size_t offset, OnLoad onLoad, TileMap* copy = nullptr);

private:
    // The items of the back pass over the cells x0..x1, y0..y1 (inside the map), sorted; blends
    // see the back cells one around them.
    void collectBackItems(TileDrawList& list, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
    // The items of the front pass over the cells x0..x1, y0..y1, sorted; blends see only the cells
    // of the record window rx0..rx1, ry0..ry1 (which holds them).
    void collectFrontItems(TileDrawList& list, float fraction, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
        int32_t rx0, int32_t rx1, int32_t ry0, int32_t ry1) const;
    void submitItems(SpriteRender& sprites, const TileDrawList& list, bool frontPass) const;
    // The pass over the view's cells as kept chunks; false when the render keeps none or the
    // view needs more chunks than it keeps for one pass (nothing is submitted then).
    bool drawKeptChunks(
        SpriteRender& sprites, bool frontPass, float fraction, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
    // Appends every input of a chunk's picture (the chunk's cells and two around them as the pass
    // draws them) to `out`; answers whether a tile there is hit or moving this tick.
    bool chunkInputs(std::vector<uint8_t>& out, bool frontPass, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;

    // Gives every grid the new size and starts a new stage; with `overwrite` the cell grids are
    // left unfilled for a caller that writes every cell.
    void resizeGrids(int32_t width, int32_t height, bool overwrite);
    struct Region
    {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        void get(int32_t& outX0, int32_t& outX1, int32_t& outY0, int32_t& outY1) const;
    };

    void takeContents(TileMap& other);
    static void warnAboutCellBytes(std::size_t unknownTypes, std::size_t badImages, std::size_t badCrusts);

    // Tracked, so that a snapshot saved and returned to copies only the rows play has changed.
    TrackedGrid<TileCell> front;
    // Copies of a map share the back layer until one of them changes it.
    SharedGrid<BackTileCell> back;
    ActivityGrid activity;
    ActivityGrid prevActivity;
    TileStageState stage;
    uint16_t stamp = 0;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    Region active;
    Region previous;
    uint8_t unusedFlag = 0;
    uint8_t clipToCamera = 1;
    uint8_t backOnlyBehindTransparent = 1;
    uint8_t worldStageFlag = 0;
    uint32_t tint = kNewMapBackTint;
    TileWorld* ownerWorld = nullptr;
    TileEffects* shownEffects = nullptr;
};
