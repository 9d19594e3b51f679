#include "objects/RelicDefs.h"

void loadRelicDefs() { }
