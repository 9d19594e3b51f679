/*
 * Looks up a stage's map key, 0 without map data.
 */
#include "ui/SaveCompletion.h"

#include "world/WorldMapMeta.h"

uint32_t SaveCompletion::mapOfStage(uint32_t stageHash)
{
    const WorldMapMeta* meta = worldMapMeta();
    return meta ? meta->mapKeyOfLevel(stageHash) : 0;
}
