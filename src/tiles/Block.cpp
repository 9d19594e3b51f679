/*
 * Fallbacks for behaviours that override no slot, leaving the map untouched.
 */
#include "tiles/Block.h"

namespace Block {

int Action::act(TileMap&, int, int) { return kNothing; }

int Reaction::react(TileMap&, int, int, BlockReactionArgs&) { return kNothing; }

} // namespace Block
