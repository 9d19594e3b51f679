#include "render/SpriteRegistry.h"

void SpriteRegistry::load(const char* name)
{
    getOrCreateAnimationSet(name);
    loadSheet(name);
}

void SpriteRegistry::loadSheet(const char* name) { sheetNames.emplace_back(name); }

AnimationSet* SpriteRegistry::getOrCreateAnimationSet(const char* name)
{
    auto& slot = animationSets[name];
    if (!slot)
        slot = std::make_unique<AnimationSet>(name);
    return slot.get();
}

AnimationSet* SpriteRegistry::getAnimationSet(const char* name) const
{
    const auto it = animationSets.find(name);
    return it == animationSets.end() ? nullptr : it->second.get();
}

SpriteRegistry& getSpriteRegistry()
{
    static SpriteRegistry registry;
    return registry;
}
