#include "world/WorldMapMeta.h"

std::shared_ptr<WorldMapMeta> gWorldMapMeta;

void createWorldMapMeta() { gWorldMapMeta = std::make_shared<WorldMapMeta>(); }

void pumpWorldMapPack() { }
