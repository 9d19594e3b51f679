/*
 * Defines a function with an empty body; calling it changes nothing.
 */
#include "tiles/CrustPieces.h"

void initCrustPieceTable() { }
