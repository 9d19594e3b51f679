#pragma once
// The edge-blend piece table of the tile renderer, built once when the game controller is made.
// Minimal form: the builder is called where the table is made; the table comes with the tile
// drawing code.

void initCrustPieceTable();
