#include "effects/LightDefs.h"

void loadLightDefs() { }
