#include "tiles/BlockBases.h"

void FallThink::onLanded(TileMap&, int, int, BlockReactionArgs&) { }

int FallBasic::fallState(TileMap&, int, int, BlockReactionArgs&) { return 0; }

void FallBasic::onRestingOnMiner(TileMap&, int, int, BlockReactionArgs&) { }

int PhaseAction::actSolid(TileMap&, int, int) { return Block::kNothing; }

int PhaseAction::actOpen(TileMap&, int, int) { return Block::kNothing; }

int PhaseReaction::reactSolid(TileMap&, int, int, BlockReactionArgs&) { return Block::kNothing; }

int PhaseReaction::reactOpen(TileMap&, int, int, BlockReactionArgs&) { return Block::kNothing; }
