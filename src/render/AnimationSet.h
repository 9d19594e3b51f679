#pragma once
// The named animations of one sprite sheet, with follow-on animations and frame events. Owned by
// the sprite registry; GUI thread only.
// Minimal form: it keeps the follow-on animations and frame events that loading registers; the
// animation file reader and the animations themselves come with the rendering engine.

#include "render/SoundPlayCallback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class AnimationSet
{
public:
    explicit AnimationSet(std::string name)
        : setName(std::move(name))
    {
    }

    const std::string& name() const { return setName; }

    // Records or replaces the animation that follows `hash` when it ends.
    void setNextAnimation(uint32_t hash, uint32_t next) { nextAnimations[hash] = next; }
    // The follow-on of `hash`, 0 when none.
    uint32_t nextAnimation(uint32_t hash) const;

    // Records or replaces the sound event of animation `hash` at `tick`.
    void setFrameEvent(uint32_t hash, int tick, std::shared_ptr<SoundPlayCallback> callback);
    // The event of that animation at that tick, null when none.
    SoundPlayCallback* frameEvent(uint32_t hash, int tick) const;

private:
    std::string setName;
    std::map<uint32_t, uint32_t> nextAnimations;
    std::map<std::pair<uint32_t, int>, std::shared_ptr<SoundPlayCallback>> frameEvents;
};
