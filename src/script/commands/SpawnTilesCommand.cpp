// "SpawnTiles name [c0,r0,c1,r1]": every cell of the rectangle (corners inclusive, column by
// column, top to bottom) takes the tile type of that name, the rest of the cell kept, and the
// type's init and postInit actions run there. A name no definition has gives the empty tile. The
// part of the rectangle outside the map is skipped with a warning, so its cost is bounded by the
// map.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

class SpawnTilesCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt16Field(type), makeInt32Field(area.left), makeInt32Field(area.top), makeInt32Field(area.right),
            makeInt32Field(area.bottom)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        std::string name;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(name);
            args.addRect(area);
        });
        type = tileTypeByName(name);
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage || area.left > area.right || area.top > area.bottom)
            return CutComStatus::Done;
        TileMap& map = stage->tiles();
        int32_t x0 = area.left;
        int32_t x1 = area.right;
        int32_t y0 = area.top;
        int32_t y1 = area.bottom;
        map.clampRect(x0, x1, y0, y1);
        if (x0 != area.left || x1 != area.right || y0 != area.top || y1 != area.bottom)
            scriptLog("SpawnTiles: the cells of [%d,%d,%d,%d] outside the map (%d x %d) are skipped.", int(area.left),
                int(area.top), int(area.right), int(area.bottom), int(map.width()), int(map.height()));
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y)
                (void)map.placeTile(x, y, type);
        return CutComStatus::Done;
    }

private:
    uint16_t type = 0;
    ScriptRect area;
};

const bool kSpawnTilesCommandRegistered = registerCutCom<SpawnTilesCommand>("SpawnTiles");

} // namespace
