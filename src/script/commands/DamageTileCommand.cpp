// "DamageTile (c, r) [amount]": the tile of the cell runs its break reaction with the amount
// (0..65535; 65535 when left out), pushed from below and without effects. A cell outside the map
// is skipped with a warning.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>

namespace {

class DamageTileCommand final : public CutCom
{
public:
    static constexpr int32_t kMaxAmount = 65535;

    SerialFieldList fields() override
    {
        return {makeInt32Field(cell.x), makeInt32Field(cell.y), makeInt16Field(amount)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        int32_t given = kMaxAmount;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addLocation(cell);
            args.addInt(given, true);
        });
        amount = uint16_t(std::clamp(given, 0, kMaxAmount));
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage || !cellInMapOrWarn(stage->tiles(), "DamageTile", cell.x, cell.y))
            return CutComStatus::Done;
        (void)tileReact(stage->tiles(), cell.x, cell.y, TileTrigger::BreakTile,
            BlockReactionArgs {int32_t(amount), TileDir::Up, 0});
        return CutComStatus::Done;
    }

private:
    ScriptLocation cell;
    uint16_t amount = kMaxAmount;
};

const bool kDamageTileCommandRegistered = registerCutCom<DamageTileCommand>("DamageTile");

} // namespace
