/*
 * Makes the shared do-nothing effects object on its first use.
 */
#include "tiles/TileEffects.h"

NullTileEffects& NullTileEffects::instance()
{
    static NullTileEffects effects;
    return effects;
}
