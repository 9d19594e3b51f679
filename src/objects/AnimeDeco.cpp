/*
 * Keeps two copies of one animation: `sprite` runs on drawn time and is what appears, while
 * `clock` runs on logic ticks and feeds `startTick`. buildVisuals makes both from the stored
 * fields, and until it has succeeded update and drawAnim do nothing.
 */
#include "objects/AnimeDeco.h"

#include "core/NameHash.h"
#include "objects/CustomSettingObject.h"
#include "objects/DecorationPasses.h"
#include "world/World.h"

AnimeDeco::AnimeDeco(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

AnimeDeco::~AnimeDeco() = default;

SerialFieldList AnimeDeco::fields()
{
    return {makeStringField(packName), makeStringField(animationName), makeInt32Field(xOffset), makeInt32Field(yOffset),
        makeBoolField(flipX), makeInt32Field(startTick)};
}

std::vector<PropertyDescriptor> AnimeDeco::editorProperties()
{
    return decorationProperties("Animation",
        Current<Objects::CustomSettingMaker>::get().animationSelector(&packName, &animationName), &xOffset, &yOffset,
        &flipX, &startTick);
}

void AnimeDeco::update()
{
    if (!clock)
        return;
    clock->update(int(World::kTickMicros), FrameEvents::None);
    startTick = int32_t(clock->ticks());
}

void AnimeDeco::buildVisuals()
{
    // Dropped first, so that every early return below leaves no old clock for update to advance.
    clock.reset();
    if (!packName.empty()) {
        sprite = std::make_unique<AnimatedSprite>(packName.c_str());
        const uint32_t wanted = NameHash(animationName).value;
        if (!sprite->hasAnimation(wanted)) {
            remove();
            sprite.reset();
            return;
        }
        sprite->setAnimation(wanted);
    }
    // Without a pack name an already existing sprite is kept and used.
    if (!sprite)
        return;
    if (startTick != 0)
        sprite->restartAt(startTick);
    sprite->facingRight = !flipX;
    // Copied last, so the clock begins with the same animation, tick and facing as the drawn
    // sprite.
    clock = std::make_unique<AnimatedSprite>(*sprite);
}

void AnimeDeco::playAnimation(const std::string& name)
{
    animationName = name;
    startTick = 0;
    buildVisuals();
}

void AnimeDeco::drawAnim(float alpha, int32_t elapsed)
{
    if (!sprite)
        return;
    // Column 3 without an offset gives x = 3 * 32 + 16 = 112, the middle of the cell.
    const float x = float(col * 32 + xOffset + 16);
    const float y = float(row * 32 + yOffset + 32);
    sprite->update(elapsed);
    sprite->place(x, y, x, y, alpha);
    sprite->draw(0xFFFFFFFF);
}
