/*
 * Ties a phase block's solidity to its colour's flag in the world, and gives each colour a health
 * pool and a light. Colour numbers pass through phaseColourSlot before they index an array, so a
 * value outside 0 to 2 stops the program.
 */
#include "tiles/PhaseBlocks.h"

#include "core/FatalError.h"
#include "core/NameHash.h"
#include "tiles/TileMap.h"

#include <string>

namespace {

std::array<uint32_t, 3>& flagHashes()
{
    static std::array<uint32_t, 3> hashes {};
    return hashes;
}

const bool kFlagHashesReady = (initPhaseFlagHashes(), true);

// Offsets onto the middle of the cell, the height above the picture and the radius every
// colour's light shares.
constexpr float kLightOffset = 16.0f;
constexpr float kLightHeight = 12.0f;
constexpr int32_t kLightRadius = 110;
constexpr int32_t kStrong = 900;
constexpr int32_t kWeak = 280;

} // namespace

const std::array<uint32_t, 3>& phaseFlagHashes()
{
    (void)kFlagHashesReady;
    return flagHashes();
}

std::size_t phaseColourSlot(int32_t colour)
{
    if (colour < 0 || colour > 2)
        fatalError("phase colour " + std::to_string(colour) + " is not red, blue or green");
    return std::size_t(colour);
}

void initPhaseFlagHashes()
{
    flagHashes() = {NameHash("phase_red").value, NameHash("phase_blue").value, NameHash("phase_green").value};
}

uint16_t& phaseHealth(TileMap& map, int32_t colour) { return map.stageState().phaseHealth()[phaseColourSlot(colour)]; }

const std::array<RenderLight, 3>& phaseLightTable()
{
    // Rows follow slot order (red, blue, green), so slot 1 has its strong value in the third
    // strength and slot 2 in the second.
    static const std::array<RenderLight, 3> table {{
        {kLightOffset, kLightOffset, kLightHeight, kStrong, kWeak, kWeak, kLightRadius, 0, 0, 0},
        {kLightOffset, kLightOffset, kLightHeight, kWeak, kWeak, kStrong, kLightRadius, 0, 0, 0},
        {kLightOffset, kLightOffset, kLightHeight, kWeak, kStrong, kWeak, kLightRadius, 0, 0, 0},
    }};
    return table;
}

void spawnPhaseLight(TileMap& map, int32_t colour, int col, int row)
{
    // A copy, so the shared offsets stay unchanged: column 3 gives x = 16 + 3 * 32 = 112.
    RenderLight light = phaseLightTable()[phaseColourSlot(colour)];
    light.x += float(col) * 32.0f;
    light.y += float(row) * 32.0f;
    (void)map.world().spawnTileLight(col, row, light);
}

int32_t phaseFlag(TileMap& map, int32_t colour)
{
    TileWorld& world = map.world();
    const uint32_t hash = phaseFlagHash(colour);
    const int32_t value = world.localFlag(hash);
    if (value == 0 || value == 1)
        return value;
    // Stored as well as returned, so later readers of the flag see 0 too.
    world.setLocalFlag(hash, 0);
    return 0;
}

bool isPhaseSolid(TileMap& map, int col, int row, int32_t colour)
{
    // A state above 1 never matches, because phaseFlag returns only 0 or 1.
    return int32_t(map.tileAt(col, row).state) == phaseFlag(map, colour);
}
