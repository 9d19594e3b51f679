#pragma once
// The 32-bit identifier of every name in the game: story flags, object kinds, behaviours, script
// commands, sprite sheets, textures, sound events, text keys and archive entries. Computed from the
// name at every use; no hash value is ever stored as a constant.

#include <cstdint>
#include <string_view>

struct NameHash
{
    uint32_t value = 0;

    constexpr NameHash() = default;
    constexpr explicit NameHash(uint32_t v)
        : value(v)
    {
    }
    // h = h * 65599 + b over the bytes, each read as a signed 8-bit value, wrapping.
    constexpr NameHash(std::string_view name)
        : value(hashOf(name))
    {
    }
    constexpr NameHash(const char* name)
        : value(name ? hashOf(std::string_view(name)) : 0)
    {
    }

    static constexpr uint32_t hashOf(std::string_view name)
    {
        uint32_t h = 0;
        for (char c : name)
            h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
        return h;
    }

    constexpr bool operator==(const NameHash&) const = default;
    constexpr auto operator<=>(const NameHash&) const = default;
};

template <> struct std::hash<NameHash>
{
    size_t operator()(const NameHash& h) const noexcept { return h.value; }
};
