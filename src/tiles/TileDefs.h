#pragma once
// Tile definitions from "./tiledefs/". GUI thread only.
// Minimal form: the loader is called at start-up and by the reload key; it reads nothing yet.

// (Re)reads every tile definition file.
void loadTileDefs();
