/*
 * Spawns an effect object at a cell and then copies the spec's animation, flip and pixel offsets
 * into it; the front and back versions share one helper and differ only in the kind they pass.
 */
#include "objects/FrontEffect.h"

#include "objects/AnimeDeco.h"
#include "objects/GameObject.h"
#include "world/World.h"

namespace {

// The back kind sits one below the front kind, so 64 gives 63.
constexpr ObjectType kObjectBackEffect = kObjectFrontEffect - 1;

bool spawnEffect(World& world, ObjectType kind, int col, int row, const EffectSpec& effect)
{
    std::shared_ptr<Objects::GameObject> made;
    if (!world.objects().spawnInto(made, kind, col, row))
        return false;
    auto* deco = dynamic_cast<AnimeDeco*>(made.get());
    if (!deco)
        return false;
    deco->packName = "fx";
    deco->animationName = effect.animation;
    deco->flipX = effect.flip;
    deco->xOffset = effect.offsetX;
    deco->yOffset = effect.offsetY;
    // The spawn came before these fields were set, so the visuals are built from them here.
    deco->buildVisuals();
    return true;
}

} // namespace

bool spawnFrontEffect(World& world, int col, int row, const EffectSpec& effect)
{
    return spawnEffect(world, kObjectFrontEffect, col, row, effect);
}

bool spawnBackEffect(World& world, int col, int row, const EffectSpec& effect)
{
    return spawnEffect(world, kObjectBackEffect, col, row, effect);
}
