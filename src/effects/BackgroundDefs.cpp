#include "effects/BackgroundDefs.h"

void loadBackgroundDefs() { }
