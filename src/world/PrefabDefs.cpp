#include "world/PrefabDefs.h"

void loadPrefabDefs() { }
