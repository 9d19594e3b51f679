/*
 * Starts a rival miner on this object's cell at reset, hands it the two input options, and copies
 * the rival's cell back on update. The two are linked by an index into the world's miner list, so
 * update follows the new rival only once reset has stored that index.
 */
#include "objects/kinds/NPCRivalDropper.h"

#include "characters/NPCRival.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/World.h"

#include <memory>

namespace {

const ObjectKindRegistration kNPCRivalDropperRegistered("miner_rival", objectFactory<NPCRivalDropper>());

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
    World* stage = world();
    if (!stage)
        return;
    auto rival = std::make_unique<NPCRival>(col, row);
    rival->slaved = slaveInput;
    rival->mirrored = mirrorInput;
    // The facing turns on mirrorInput alone, whether or not slaveInput is set.
    if (mirrorInput)
        rival->setFacing(TileDir::Left);
    rivalIndex = stage->miners().add(std::move(rival));
}

void NPCRivalDropper::update()
{
    const World* stage = world();
    // With no world or no miner at the index, the dropper keeps its last cell.
    if (const Miner* rival = stage ? stage->miners().at(rivalIndex) : nullptr)
        setCell(rival->col(), rival->row());
}

void NPCRivalDropper::drawEditorLabel(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    Objects::drawAreaLabel(col, row, 1, 1, kLabelColour, "Rival", "", true);
}
