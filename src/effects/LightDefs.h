#pragma once
// Light definitions from "./objdefs/lights/". GUI thread only.
// Minimal form: the loader is called at resource load and by the reload key; it reads nothing yet.

void loadLightDefs();
