#pragma once
// Background sets from "./objdefs/bgs/". GUI thread only.
// Minimal form: the loader is called at resource load; it reads nothing yet.

void loadBackgroundDefs();
