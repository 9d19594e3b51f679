#pragma once
// A sprite sheet and an animation set of one name in the process's sprite registry, for as long as
// this lives: every animation named plays the same pictures (`frameCount` of them, each
// `width` x `height` and `duration` ticks long), looping or once. Both are emptied at the end.
//
//     ScopedAnimationSet fx("fx", {{"puff", false}, {"glow", true}});

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class ScopedAnimationSet
{
public:
    struct Shape
    {
        int frameCount = 2;
        int duration = 2; // ticks of each picture
        uint32_t width = 32;
        uint32_t height = 32;
    };

    // Each entry is an animation's name and whether it loops.
    ScopedAnimationSet(std::string name, std::initializer_list<std::pair<const char*, bool>> animations);
    ScopedAnimationSet(
        std::string name, std::initializer_list<std::pair<const char*, bool>> animations, const Shape& shape);
    ~ScopedAnimationSet();
    ScopedAnimationSet(const ScopedAnimationSet&) = delete;
    ScopedAnimationSet& operator=(const ScopedAnimationSet&) = delete;

private:
    std::string name;
};
