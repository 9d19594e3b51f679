#pragma once
// The state of a play world after a logic tick, folded into one 32-bit hash per part: the tile
// map, the objects, the miners, the flags and the random generators. A replay played twice, or by
// another build, must give the same hashes tick for tick; where it does not, the part that differs
// says where to look. Only what the logic tick decides is read: nothing a drawn frame moves (pixel
// positions, the sprites' frames, the camera's smoothing, particles). Made on demand; GUI thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class World;

struct WorldStateHash
{
    enum Part : std::size_t
    {
        // Every front cell's bytes, every back cell's, the map's size and the phase pools.
        Tiles,
        // Each object in list order: its kind, its cell and its field blob.
        Objects,
        // The player and the rival: cell, previous cell, facing, step queue, health, combo, the
        // recall, use, peer, push, stomp and fall state, the script lock, the animation asked for and
        // the ability.
        Miners,
        // The story flags and the stage-local flags that are not 0.
        Flags,
        // The game's 15-bit stream and the shared Mersenne twister.
        Random,
    };
    static constexpr std::size_t kPartCount = 5;

    std::array<uint32_t, kPartCount> parts {};

    // Hashes the world as it stands. Not const: an object's fields are read through the same
    // serialiser its checkpoint blob is written with.
    static WorldStateHash of(World& world);

    // "tile map", "objects", "miners", "flags", "random state"; "?" past the parts.
    static const char* partName(std::size_t part);

    bool operator==(const WorldStateHash&) const = default;
    // The first part whose hash differs from `other`'s, kPartCount when none does.
    std::size_t firstDifferentPart(const WorldStateHash& other) const;
    // Every part as "tile map 1a2b3c4d, objects ...", for messages.
    std::string text() const;
};
