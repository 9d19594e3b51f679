#include "world/HudServices.h"

namespace {

HudServices* installed = nullptr;

} // namespace

HudServices& hudServices()
{
    static HudServices none;
    return installed ? *installed : none;
}

HudServices* installHudServices(HudServices* services)
{
    HudServices* previous = installed;
    installed = services;
    return previous;
}
