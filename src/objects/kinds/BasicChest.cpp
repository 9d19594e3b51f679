/*
 * Swaps a chest's closed picture for the open one when the player's cell equals its own; nothing
 * here changes it back.
 */
#include "objects/kinds/BasicChest.h"

#include "characters/Miner.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kBasicChestRegistered("basic_chest", objectFactory<BasicChest>());

} // namespace

BasicChest::BasicChest(int32_t col, int32_t row)
    : DecoObject(col, row, AttachBelow)
{
    imageId = kClosedImage;
    willFall = true;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = false;
}

void BasicChest::update()
{
    DecoObject::update();
    const World* stage = world();
    // The base tick may have removed the chest, so this is tested after it and before the player
    // is read.
    if (isRemoved() || !stage)
        return;
    const Miner& player = stage->player();
    if (player.col() == col && player.row() == row) {
        opened = true;
        imageId = kOpenImage;
    }
}
