// The program's entry point. The application object takes over once it lands; until then the
// executable only reports that it started.
#include "core/BuildInfo.h"

#include <cstdio>

int main()
{
    std::printf("Kestrune (revision %s): the game window is not built yet.\n", KESTRUNE_REVISION);
    return 0;
}
