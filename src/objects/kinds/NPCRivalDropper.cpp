#include "objects/kinds/NPCRivalDropper.h"

#include "characters/NPCRival.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/WorldMiners.h"

#include <memory>

namespace {

const ObjectKindRegistration kRegistered("miner_rival", objectFactory<NPCRivalDropper>());

} // namespace

NPCRivalDropper::NPCRivalDropper(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

std::vector<PropertyDescriptor> NPCRivalDropper::editorProperties()
{
    return {numberProperty(PropBool, "Slave Miner Input", 0, 0, &slaveInput, 0),
        numberProperty(PropBool, "Mirror Input", 0, 0, &mirrorInput, 0)};
}

void NPCRivalDropper::reset()
{
    if (!inWorld())
        return;
    auto rival = std::make_unique<NPCRival>(col, row);
    rival->slaved = slaveInput;
    rival->mirrored = mirrorInput;
    if (mirrorInput)
        rival->setFacing(TileDir::Left);
    rivalIndex = worldMiners().add(std::move(rival));
}

void NPCRivalDropper::update()
{
    if (const Miner* rival = worldMiners().at(rivalIndex))
        setCell(rival->col(), rival->row());
}

void NPCRivalDropper::drawEditorLabel(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    Objects::drawAreaLabel(col, row, 1, 1, kLabelColour, "Rival", "", true);
}
