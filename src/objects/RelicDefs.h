#pragma once
// Relic definitions from "./objdefs/relics/". GUI thread only.
// Minimal form: the loader is called where the game loads resources; it reads nothing yet.

// Clears and reloads the relic definitions.
void loadRelicDefs();
