/*
 * Holds the player still on its cell for two ticks, then hands over an ability and removes itself.
 * The stored name is the source: reset hashes it and setAbility keeps the hash and looks up the
 * icon, while a spawner can call giveAbility to set the hash directly.
 */
#include "objects/kinds/AbilityContainer.h"

#include "characters/Ability.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/Block.h"
#include "world/ObjectHost.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kAbilityContainerRegistered("ability_container", objectFactory<AbilityContainer>());

const uint32_t kDownDig = NameHash("down_dig").value;

} // namespace

AbilityContainer::AbilityContainer(int32_t col, int32_t row)
    : DecoObject(col, row, AttachBelow)
{
    willFall = true;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = false;
    imageId = kNewImage;
    // Only the hash is set here; the icon stays kNewImage until setAbility runs.
    abilityHash = NameHash(abilityName).value;
}

SerialFieldList AbilityContainer::fields()
{
    SerialFieldList list = DecoObject::fields();
    list.push_back(makeStringField(abilityName));
    return list;
}

bool AbilityContainer::isValidOnLoad()
{
    ObjectHost* stage = host();
    // Without a host there is no cell to query, so the object counts as valid.
    return !stage || !stage->isCellOccupied(col, row, OccupancyQuery::ObjectsAndTiles, 0, true);
}

std::vector<PropertyDescriptor> AbilityContainer::editorProperties()
{
    return {textProperty("Ability Name", kMaxNameLength, &abilityName, AbilityRegistry::kNullAbility)};
}

// Goes back to the stored name, replacing an ability given through giveAbility.
void AbilityContainer::reset() { setAbility(NameHash(abilityName).value); }

void AbilityContainer::setAbility(uint32_t hash)
{
    abilityHash = hash;
    imageId = AbilityRegistry::instance().lookup(hash).iconId;
}

void AbilityContainer::update()
{
    DecoObject::update();
    World* stage = world();
    // Checked after the decoration's update, which may have removed the container.
    if (isRemoved() || !stage)
        return;
    Miner& player = stage->player();
    if (player.col() != col || player.row() != row)
        return;
    // Counts 2, 1, 0 with the controls blanked anew each tick; the third tick falls through to the
    // handover. Stepping off the cell does not restart the count.
    if (countdown > 0) {
        player.scriptedControls = MinerControls {};
        player.scriptedPending = 1;
        player.playAnimation(false, kDownDig);
        --countdown;
        return;
    }
    player.setAbility(abilityHash);
    remove();
}
