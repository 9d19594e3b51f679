#pragma once
// The tile definitions: one `TileDef` per tile type, read from the "*.json" files of "./tiledefs/"
// into one table indexed by type, with a map from the NameHash of a definition's name to its type,
// the static name tables of phases, triggers, materials and smoothness, and the dispatch that runs
// a cell's behaviours by its type. The table lives from before main to process exit; it is loaded
// and read on the GUI thread only.

#include "core/NameHash.h"
#include "tiles/Block.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BlockRegistry;
class TileMap;

// Image slots of a definition; a cell's image index selects one.
constexpr int kTileImageSlots = 32;
// An image slot the file did not give.
constexpr uint16_t kNoTileImage = 0xffff;
// Image ids are cells of the 1024 x 1024 "tiles" sheet, 32 to a row.
constexpr uint16_t kTileSheetImages = 1024;
// A "BlockGUID" of this value marks a definition that is not stored.
constexpr uint16_t kNoTileType = 0xffff;
// Types are 16-bit and kNoTileType is never stored, so the table never holds more entries than this.
constexpr std::size_t kMaxTileDefs = kNoTileType;

// Materials; the miner's dig and step sounds are chosen by them.
namespace TileMaterial {
constexpr int32_t Dirt = 0;
constexpr int32_t Sand = 1;
constexpr int32_t Vegetation = 2;
constexpr int32_t Wood = 3;
constexpr int32_t Stone = 4;
constexpr int32_t Metal = 5;
} // namespace TileMaterial

// Smoothness selects the edge-blend mask images.
namespace TileSmoothness {
constexpr int32_t Soft = 0;
constexpr int32_t Medium = 1;
constexpr int32_t Sharp = 2;
constexpr int32_t Lumpy = 3;
constexpr int32_t Drifty = 4;
constexpr int32_t Cloudy = 5;
} // namespace TileSmoothness

struct TileDef
{
    TileDef();

    // Ids on the "tiles" sheet; kNoTileImage where the file gave none.
    uint16_t ImageIDs[kTileImageSlots];
    // How many ids the file gave (at most kTileImageSlots).
    uint16_t imageCount = 0;
    // Drawing order: lower first; a tile lends its edge blend to lower neighbours.
    int32_t Height = 0;
    // The back layer shows through; the tile receives edge blends from every higher neighbour.
    bool Transparent = false;
    int32_t material = TileMaterial::Metal;
    int32_t smoothness = TileSmoothness::Sharp;
    // The member name the definition stands under in its file; empty for a gap in the numbering.
    std::string name;
    // A definition read from a file holds a behaviour in every slot (the "default" one where the
    // file names none); a gap in the numbering holds none. Reach them through action() and
    // reaction(), which answer the plain behaviour for an empty slot.
    std::unique_ptr<Block::Reaction> reactions[kTileTriggerCount];
    std::unique_ptr<Block::Action> actions[kTilePhaseCount];

    Block::Action& action(TilePhase phase) const;
    Block::Reaction& reaction(TileTrigger trigger) const;

    // The sheet id of image slot `index`, or kNoTileImage for a slot past the list or an id past
    // the sheet (cell bytes from a level file index this).
    uint16_t imageId(int index) const;
};

// The name tables, exact and case-sensitive: the number of a name, -1 for a name not in the table.
int tilePhaseByName(std::string_view name);
int tileTriggerByName(std::string_view name);
int tileMaterialByName(std::string_view name);
int tileSmoothnessByName(std::string_view name);

// Builds the name tables, the empty definition table and the empty name map. Runs from a static
// initialiser; calling it again does nothing.
void initTileDefNameTables();

// (Re)reads every "*.json" file of "./tiledefs/" in bytewise name order, making behaviours through
// the process's BlockRegistry. A file that cannot be read or parsed is skipped with a warning.
void loadTileDefs();
// The same from another folder and registry.
void loadTileDefsFrom(const std::string& folder, const BlockRegistry& registry);
// One definition file's text added to the table as the loader adds each file (the first definition
// of a type wins); `what` names the file in warnings.
void addTileDefsFromText(std::string_view text, const std::string& what, const BlockRegistry& registry);

// The definition of a type; a type past the table answers a shared empty definition whose
// behaviours do nothing.
const TileDef& tileDef(uint16_t type);
std::size_t tileDefCount();
// The type whose definition has this name, 0 when none has.
uint16_t tileTypeByName(std::string_view name);

// Plain reads of tileDef(type).
inline uint16_t tileImageId(uint16_t type, int index) { return tileDef(type).imageId(index); }
inline uint16_t tileImageCount(uint16_t type) { return tileDef(type).imageCount; }
inline int32_t tileHeight(uint16_t type) { return tileDef(type).Height; }
inline bool tileTransparent(uint16_t type) { return tileDef(type).Transparent; }
inline int32_t tileMaterial(uint16_t type) { return tileDef(type).material; }
inline int32_t tileSmoothness(uint16_t type) { return tileDef(type).smoothness; }
inline const std::string& tileName(uint16_t type) { return tileDef(type).name; }

// Runs the phase's action of the type in the cell (`TileMap::tileAt`, so a cell outside the map
// reaches type 0) and answers its result. Behaviours nested too deep in each other (a loop that
// a definition file made) are refused with a warning: the innermost call answers 0. So is every
// call past the 2^20th that one outermost call sets off (a loop that fans out), which bounds the
// work of a dispatch whatever the definitions bind.
int tileAct(TileMap& map, int col, int row, TilePhase phase);
// Runs the think action of every cell of the columns x0..x1 and rows y0..y1 (inclusive), column
// by column, top to bottom inside a column, as tileAct(Think) on each cell would; each cell's type
// is read when the pass reaches it. Costs a table look-up and one call for each cell.
void tileThinkRegion(TileMap& map, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
// Runs the trigger's reaction of the type in the cell and answers its result.
int tileReact(TileMap& map, int col, int row, TileTrigger trigger, BlockReactionArgs& args);
inline int tileReact(TileMap& map, int col, int row, TileTrigger trigger, BlockReactionArgs&& args)
{
    return tileReact(map, col, row, trigger, args);
}
