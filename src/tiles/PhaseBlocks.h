#pragma once
// What the phase blocks of one colour share: the stage-local flag that says which of the colour's
// two kinds of block is solid, the health pool that every solid block of the colour wears down,
// and the light a solid block carries. GUI thread only (the world's tick and the loaders).
//
// The pools belong to the stage (its tile map's TileStageState): every stage starts with them
// full, and a flip refills the flipped colour, so a stage and a replay of it wear the same pools
// whatever was played before in the process.

#include "tiles/TileStageState.h"
#include "tiles/TileWorld.h"

#include <array>
#include <cstddef>
#include <cstdint>

class TileMap;

// NameHash of "phase_red", "phase_blue" and "phase_green": the colours' stage-local flags (the
// named-flag functions reach them as "%phase_red" and so on).
const std::array<uint32_t, 3>& phaseFlagHashes();
// Computes the hashes; run by a static initialiser, harmless to repeat.
void initPhaseFlagHashes();
// The slot of a colour in the tables above; a colour other than red, blue or green is a
// programming error (the registrations give only those) and stops the program.
std::size_t phaseColourSlot(int32_t colour);
// The hash of a colour's flag.
inline uint32_t phaseFlagHash(int32_t colour) { return phaseFlagHashes()[phaseColourSlot(colour)]; }

// The stage's pool of a colour, worn by every solid block of the colour on the map.
uint16_t& phaseHealth(TileMap& map, int32_t colour);

// The light of a solid block of each colour, its x and y offsets from the cell's top-left pixel.
const std::array<RenderLight, 3>& phaseLightTable();
// Creates the light of a block that has turned solid: the colour's record with the position
// moved onto the cell. A light that cannot be made is simply not set up.
void spawnPhaseLight(TileMap& map, int32_t colour, int col, int row);

// The colour's flag in the map's world as the blocks read it: a value other than 0 or 1 is set
// back to 0 first.
int32_t phaseFlag(TileMap& map, int32_t colour);
// The block at the cell is solid when its phase byte equals its colour's flag.
bool isPhaseSolid(TileMap& map, int col, int row, int32_t colour);
