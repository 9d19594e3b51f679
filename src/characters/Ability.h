#pragma once
// A miner's ability: it gets the first say over the miner's controls on every tick outside look
// mode and may take the tick over (move the miner, choose its animation). Every miner holds exactly
// one, made by name; the miner owns it. GUI thread only.
// Minimal form: only the "null ability" exists and every name makes it; the ability registry, its
// icon ids and the five abilities come with the abilities code.

#include <cstdint>
#include <memory>
#include <string>

class Miner;
struct MinerControls;

// What the miner fills in before asking its ability and takes back when the ability takes the tick.
struct AbilityOutput
{
    int32_t facing = 1;
    int32_t row = 0;
    int32_t col = 0;
    uint32_t animation = 0; // NameHash
};

// The base is the "null ability": it never takes a tick and draws nothing.
class Ability
{
public:
    virtual ~Ability() = default;

    // True when the ability takes this tick; it may change `controls`, which the rest of the tick
    // then sees.
    virtual bool update(Miner* miner, MinerControls* controls, AbilityOutput* out);
    // Overlay drawing with the miner's draw fraction truncated to an integer.
    virtual void draw(int arg);

    uint32_t nameHash = 0;
};

// A new ability of the registered name `hash`, its nameHash set to `hash`.
std::shared_ptr<Ability> createAbility(uint32_t hash);
// The registered name of an ability (also its text key), "invalid ability" for a hash no ability
// has. Minimal form: the null ability is the only one registered.
std::string abilityName(uint32_t hash);
