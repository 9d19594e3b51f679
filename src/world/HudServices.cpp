/*
 * Builds the fallback on the first call and returns that same object afterwards.
 */
#include "world/HudServices.h"

template <> HudServices& Current<HudServices>::standIn()
{
    static HudServices none;
    return none;
}
