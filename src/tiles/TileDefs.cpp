#include "tiles/TileDefs.h"

void loadTileDefs() { }
