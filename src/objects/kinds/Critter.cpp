/*
 * Registers the critter kinds, one for each drawing pass, and gives them their stored fields and
 * editor settings. All share one class; the pass is a template argument that ties drawCritter to
 * the matching slot.
 */
#include "objects/kinds/Critter.h"

#include "objects/DecorationPasses.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"

#include <algorithm>
#include <string>

namespace {

template <DecorationPass Pass> using CritterOn = DecorationOnPass<Critter, &Critter::drawCritter, Pass>;

const ObjectKindRegistration kCritterBackest("critter_backest", objectFactory<CritterOn<DecorationPass::Backest>>());
const ObjectKindRegistration kCritterBack("critter_back", objectFactory<CritterOn<DecorationPass::Back>>());
const ObjectKindRegistration kCritterFront("critter_front", objectFactory<CritterOn<DecorationPass::Front>>());

} // namespace

Critter::Critter(int32_t col, int32_t row)
    : AnimeDeco(col, row)
{
    // The set is fixed here because fields() does not store it and the editor does not offer it.
    packName = kSetName;
}

SerialFieldList Critter::fields()
{
    return {makeStringField(animationName), makeInt32Field(xOffset), makeInt32Field(yOffset), makeBoolField(flipX),
        makeInt32Field(startTick)};
}

std::vector<PropertyDescriptor> Critter::editorProperties()
{
    PropertyDescriptor animation;
    animation.kind = PropChoiceString;
    animation.label = "Animation Name";
    std::vector<std::string> names;
    // The choices come from the loaded set, so the list follows whatever animations it holds.
    for (const auto& [hash, name] : getSpriteRegistry().getAnimationSet(kSetName).animationNames())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        animation.choices.push_back({name, 0});
    animation.max = int32_t(animation.choices.size());
    // The descriptors point at this object's members, so they must not be used after the critter
    // is gone.
    animation.target = &animationName;
    return {animation, numberProperty(PropInt32, "X offset", -kMaxOffset, kMaxOffset, &xOffset, 0),
        numberProperty(PropInt32, "Y offset", -kMaxOffset, kMaxOffset, &yOffset, 0),
        numberProperty(PropBool, "Flip X", 0, 1, &flipX, 0)};
}
