#pragma once
// The three sizes of circle mesh that point lights are drawn with: the larger the light, the more
// segments its circle has, so its edge stays round on screen without paying for 32 segments on
// every small light. A fixed table; no state.

#include <array>
#include <cstdint>

struct LightMeshTier
{
    int segments = 0;
    // The smallest radius (1280x720 screen pixels) drawn with this mesh.
    int32_t minRadius = 0;

    static constexpr int kCount = 3;

    static constexpr std::array<LightMeshTier, kCount> table() { return {{{8, 0}, {16, 64}, {32, 320}}}; }

    // The highest tier whose minimum radius `radius` reaches; -1 for a negative radius, which no
    // tier takes.
    static constexpr int forRadius(int32_t radius)
    {
        const auto tiers = table();
        for (int i = kCount - 1; i >= 0; --i)
            if (radius >= tiers[size_t(i)].minRadius)
                return i;
        return -1;
    }
};
