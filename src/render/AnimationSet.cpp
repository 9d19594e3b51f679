#include "render/AnimationSet.h"

uint32_t AnimationSet::nextAnimation(uint32_t hash) const
{
    const auto it = nextAnimations.find(hash);
    return it == nextAnimations.end() ? 0 : it->second;
}

void AnimationSet::setFrameEvent(uint32_t hash, int tick, std::shared_ptr<SoundPlayCallback> callback)
{
    frameEvents[{hash, tick}] = std::move(callback);
}

SoundPlayCallback* AnimationSet::frameEvent(uint32_t hash, int tick) const
{
    const auto it = frameEvents.find({hash, tick});
    return it == frameEvents.end() ? nullptr : it->second.get();
}
