#pragma once
// What the tile behaviours keep for a whole stage beside the cells: the tick counter that every
// cell of a lava or roots type shares, and the health pool that every solid phase block of a
// colour wears down. Owned by the stage's TileMap and copied, moved and started afresh with its
// cells, so a stage and a replay of it start from the same state whatever ran before in the
// process. GUI thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

// A phase pool's value when full.
constexpr uint16_t kPhaseHealthFull = 0xffff;

class TileStageState
{
public:
    // Red, blue and green.
    static constexpr std::size_t kPhaseColours = 3;

    // A new stage: no tick counter started, every pool full.
    void reset();

    // The tick counter that the think of `type` shares among all its cells. The first use in a
    // stage starts it at `start`, the value the behaviour's registration gives. The reference stays
    // valid while other types' counters start (a think may set off another type's).
    uint32_t& tickCounter(uint16_t type, uint32_t start);

    // The pools, one per colour slot.
    std::array<uint16_t, kPhaseColours>& phaseHealth() { return phasePools; }
    const std::array<uint16_t, kPhaseColours>& phaseHealth() const { return phasePools; }

    bool operator==(const TileStageState&) const = default;

private:
    struct Counter
    {
        uint32_t value = 0;
        bool started = false;
        bool operator==(const Counter&) const = default;
    };
    // Indexed by type and grown at the end on first use, which keeps references to the entries.
    std::deque<Counter> counters;
    std::array<uint16_t, kPhaseColours> phasePools {kPhaseHealthFull, kPhaseHealthFull, kPhaseHealthFull};
};
