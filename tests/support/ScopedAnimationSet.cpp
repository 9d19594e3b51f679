/*
 * Registers a made-up sprite sheet and animation set under one name, and empties both on
 * destruction. The constructor builds one list of frames and gives it to every animation, so they
 * differ only in name and looping.
 */
#include "support/ScopedAnimationSet.h"

#include "core/NameHash.h"
#include "render/AnimationSet.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"

ScopedAnimationSet::ScopedAnimationSet(
    std::string setName, std::initializer_list<std::pair<const char*, bool>> animations)
    : ScopedAnimationSet(std::move(setName), animations, Shape {})
{
}

ScopedAnimationSet::ScopedAnimationSet(
    std::string setName, std::initializer_list<std::pair<const char*, bool>> animations, const Shape& shape)
    : name(std::move(setName))
{
    SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(name.c_str());
    // The pictures lie side by side in one row: two of 32x32 make a 64x32 sheet, the second
    // starting at x = 32.
    sheet.setSize(shape.width * uint32_t(shape.frameCount), shape.height);
    AnimationSet::FrameList frames;
    for (int i = 0; i < shape.frameCount; ++i) {
        const uint32_t id = NameHash(name + "_picture" + std::to_string(i)).value;
        sheet.addEntry(id, {uint32_t(i) * shape.width, 0, shape.width, shape.height});
        AnimationFrame frame;
        frame.frameId = id;
        frame.duration = shape.duration;
        frames.push_back(frame);
    }
    AnimationSet& set = getSpriteRegistry().getOrCreateAnimationSet(name.c_str());
    for (const auto& [animation, loops] : animations) {
        AnimationInfo info;
        info.loop = loops ? 1 : 0;
        set.addAnimation(animation, info, frames);
    }
}

ScopedAnimationSet::~ScopedAnimationSet()
{
    // Assigning through the returned reference empties the registered object in place; the name
    // itself stays registered.
    getSpriteRegistry().getOrCreateSheet(name.c_str()) = SpriteSheet();
    getSpriteRegistry().getOrCreateAnimationSet(name.c_str()) = AnimationSet();
}
