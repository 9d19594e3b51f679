/*
 * Registers the mushroom and turns a touch into healing, with the stored amount added after the
 * decoration's fields.
 */
#include "objects/kinds/HealthPickUp.h"

#include "characters/Miner.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kHealthPickUpRegistered("health_mushroom", objectFactory<HealthPickUpObject>());

} // namespace

HealthPickUpObject::HealthPickUpObject(int32_t col, int32_t row)
    : DecoObject(col, row, AttachBelow)
{
    imageId = kImage;
    willFall = false;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = true;
}

SerialFieldList HealthPickUpObject::fields()
{
    SerialFieldList list = DecoObject::fields();
    list.push_back(makeByteField(amount));
    return list;
}

void HealthPickUpObject::onTouch()
{
    // Only the healing needs a world; breakApart() runs either way, so a touch uses the mushroom
    // up.
    if (World* stage = world())
        stage->player().heal(amount);
    breakApart();
}
