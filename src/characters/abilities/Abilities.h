#pragma once
// The five abilities beyond the null ability, registered by name in Abilities.cpp: "basic charge"
// (a rush through tiles), "basic blast" (an explosion around the miner), "basic bomb" (a rolling
// bomb dropped), "basic super" (a drifting flight that drops shells) and "block_break" (a break
// aimed at a cell). Made through createAbility; the classes are here for the tests. GUI thread only.

#include "characters/Ability.h"

#include <cstdint>

class TileMap;

// Rushes `range` cells in the held direction (the facing without one), two cells a tick, breaking
// whatever stands in the way, after a small burst around the start.
class BasicCharge : public Ability
{
public:
    static constexpr int32_t kRange = 4;
    static constexpr int32_t kCooldown = 10;
    static constexpr int32_t kBurstRadius = 2;
    static constexpr int32_t kBurstPower = 16;
    static constexpr int32_t kRushPower = 65535;

    bool update(Miner* miner, MinerControls* controls, AbilityOutput* out) override;

    uint8_t active = 0;
    int32_t range = kRange;
    int32_t targetCol = 0;
    int32_t targetRow = 0;
    int32_t curCol = 0;
    int32_t curRow = 0;
    int32_t cooldownLeft = 0;
    int32_t direction = 0;

private:
    // Two cells along the rush; false when the target was reached.
    bool advance(TileMap& map, AbilityOutput* out);
};

// An impact on every cell within kRadius of the miner, weaker with distance, and a bump on the
// miner's head. Never takes the tick.
class BasicBoarsplosion : public Ability
{
public:
    static constexpr int32_t kRadius = 8;
    static constexpr int32_t kPower = 512;
    static constexpr int32_t kFlameAbove = 32;
    static constexpr int32_t kCooldown = 10;

    bool update(Miner* miner, MinerControls* controls, AbilityOutput* out) override;
    // The impact at squared distance d: kPower / (d / 2 + 1), kept to 16 bits.
    static int32_t powerAt(int32_t distanceSquared);
    // The impacts and flames around the cell, as one press of the ability makes them.
    static void blast(TileMap& map, int32_t col, int32_t row);

    int32_t cooldownLeft = 0;
};

// Drops an object of kind `objectKind` on the miner's cell once the button is let go.
class BasicItemDrop : public BasicChargedAbility
{
public:
    static constexpr int32_t kRollingBomb = 9;
    static constexpr int32_t kCooldown = 10;

    BasicItemDrop()
        : BasicChargedAbility(1, kCooldown)
    {
    }
    bool onFinish(Miner* miner, MinerControls* controls, AbilityOutput* out) override;

    int32_t objectKind = kRollingBomb;
};

// The miner hovers and drifts right a cell a tick, steered by the direction; a released button
// drops a shell bomb. Always takes the tick.
class BasicSuperMode : public BasicChargedAbility
{
public:
    static constexpr int32_t kShellBomb = 18;
    static constexpr int32_t kCooldown = 3;

    BasicSuperMode()
        : BasicChargedAbility(1, kCooldown)
    {
    }
    bool update(Miner* miner, MinerControls* controls, AbilityOutput* out) override;
    bool onFinish(Miner* miner, MinerControls* controls, AbilityOutput* out) override;
};

// Held: a sign is aimed from the miner's cell with the direction; released: the aimed cell is hit.
class TargetedBreakAbility : public Ability
{
public:
    enum State : int32_t
    {
        Idle = 0,
        Aiming = 1,
        Firing = 2,
    };
    static constexpr int32_t kPower = 64;
    static constexpr uint32_t kSignColour = 0x4000ffff;

    bool update(Miner* miner, MinerControls* controls, AbilityOutput* out) override;
    void draw(int arg) override;

    int32_t targetCol = 0;
    int32_t targetRow = 0;
    int32_t state = Idle;
};
