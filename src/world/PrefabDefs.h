#pragma once
// Prefab definitions: columns, rows and nine-slices from "./objdefs/columns/", "./objdefs/rows/"
// and "./objdefs/nines/". GUI thread only.
// Minimal form: the loader is called where the game loads resources; it reads nothing yet.

// Clears and reloads every prefab definition.
void loadPrefabDefs();
