// Animation sets from arbitrary bytes: read into a set that already holds an animation and a frame
// event, play every animation read on a sprite for a while, and check that the set written back
// reads again to the same frames.
#include "core/NameHash.h"
#include "render/AnimatedSprite.h"
#include "render/AnimationSet.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    AnimationSet set;
    set.addAnimation("kept", {0, 2}, {{1, 2, 3, 4, 5}});
    set.setFrameEvent(NameHash("kept").value, 1, std::make_shared<SimpleSoundPlayCallback>("tick"));
    set.readAnm(std::span(data, size), "fuzz.anm");

    SpriteSheet sheet;
    AnimatedSprite sprite(set, sheet);
    for (const auto& [hash, name] : set.animationNames()) {
        for (const auto& frame : set.getFrames(hash))
            if (frame.duration < 1)
                std::abort();
        sprite.setAnimation(hash);
        for (int step : {16667, 1, 250000, 1 << 24}) {
            sprite.update(step);
            sprite.place(0, 0, 32, 32, 0.5f);
        }
    }

    AnimationSet again;
    if (!again.readAnm(set.encodeAnm(2), "again.anm"))
        std::abort();
    for (const auto& [hash, name] : set.animationNames())
        if (set.hasAnimation(hash) && NameHash(name).value == hash && again.getFrames(hash) != set.getFrames(hash))
            std::abort();
    return 0;
}
