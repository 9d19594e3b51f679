// "MoveUnderDecos [c0,r0,c1,r1] direction count [instant]": every decoration behind the tiles
// ("deco_under", "deco_under_dark") whose area touches the rectangle moves one cell in the
// direction; other objects stay. Instant moves jump; the others slide over one tick from where
// they were. The count is read but the move is always one cell.
#include "objects/ObjectTypeRegistry.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "tiles/Block.h"
#include "world/World.h"

#include <cstdint>

namespace {

class MoveUnderDecosCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(direction), makeInt32Field(area.left), makeInt32Field(area.top),
            makeInt32Field(area.right), makeInt32Field(area.bottom), makeInt32Field(count), makeBoolField(instant)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        instant = false;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addRect(area);
            args.addDirection(direction);
            args.addInt(count);
            args.addBool(instant, true);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage || !TileDir::isStraight(direction))
            return CutComStatus::Done;
        static const ObjectType under = ObjectTypeRegistry::instance().typeByName("deco_under");
        static const ObjectType dark = ObjectTypeRegistry::instance().typeByName("deco_under_dark");
        const IntPoint step = TileDir::step(direction);
        for (const ObjectEntry& entry : stage->objects().entriesInRect(area.left, area.top, area.right, area.bottom)) {
            if (entry.type != under && entry.type != dark)
                continue;
            Objects::GameObject& deco = *entry.object;
            deco.setCell(deco.col + step.x, deco.row + step.y);
            if (instant) {
                deco.prevCol = deco.col;
                deco.prevRow = deco.row;
            }
        }
        return CutComStatus::Done;
    }

private:
    int32_t direction = 0;
    ScriptRect area;
    int32_t count = 0;
    bool instant = false;
};

const bool kMoveUnderDecosCommandRegistered = registerCutCom<MoveUnderDecosCommand>("MoveUnderDecos");

} // namespace
