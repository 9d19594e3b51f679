// "MoveTile source target" and "PushTile source target": move the tile of one cell to another, as
// a tile moves in play (a tile in the target is crushed; the tile arrives at the next tick). The
// player rides along: "MoveTile" carries a player standing on the tile to the cell above the
// target, "PushTile" a player standing in the source cell to the target itself. A cell outside the
// map skips the line with a warning.
#include "characters/Miner.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>

namespace {

class TileMoveCommand : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(source.x), makeInt32Field(source.y), makeInt32Field(target.x), makeInt32Field(target.y)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addLocation(source);
            args.addLocation(target);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage)
            return CutComStatus::Done;
        TileMap& map = stage->tiles();
        if (!cellInMapOrWarn(map, commandName(), source.x, source.y)
            || !cellInMapOrWarn(map, commandName(), target.x, target.y))
            return CutComStatus::Done;
        Miner& player = stage->player();
        // The cell the player must stand in to be carried, and where it lands: one row above the
        // tile for a ride, the tile's own cell for a push.
        const int32_t lift = ridesOnTop() ? 1 : 0;
        if (player.col() == source.x && player.row() == source.y - lift) {
            player.setCol(target.x);
            player.setRow(target.y - lift);
        }
        map.moveTile(source.x, source.y, target.x, target.y);
        return CutComStatus::Done;
    }

protected:
    virtual const char* commandName() const = 0;
    virtual bool ridesOnTop() const = 0;

private:
    ScriptLocation source;
    ScriptLocation target;
};

class MoveTile final : public TileMoveCommand
{
    const char* commandName() const override { return "MoveTile"; }
    bool ridesOnTop() const override { return true; }
};

class PushTile final : public TileMoveCommand
{
    const char* commandName() const override { return "PushTile"; }
    bool ridesOnTop() const override { return false; }
};

const bool kMoveRegistered = registerCutCom<MoveTile>("MoveTile");
const bool kPushRegistered = registerCutCom<PushTile>("PushTile");

} // namespace
