#include "ui/SaveCompletion.h"

#include "world/WorldMapMeta.h"

uint32_t SaveCompletion::mapOfStage(uint32_t stageHash)
{
    return gWorldMapMeta ? gWorldMapMeta->mapKeyOfLevel(stageHash) : 0;
}
