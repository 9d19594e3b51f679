#pragma once
// A miner's ability: it gets the first say over the miner's controls on every tick outside look
// mode and may take the tick over (move the miner, choose its animation). Every miner holds exactly
// one, made by name from the ability registry; the miner owns it. The registry is filled by static
// registrations before main and read on the GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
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
    // The registered name of nameHash ("invalid ability" for one no ability has).
    const char* name() const;

    uint32_t nameHash = 0;
};

struct AbilityInfo
{
    std::function<std::shared_ptr<Ability>()> factory;
    uint16_t iconId = 0; // a cell of the "objects" sheet
    const char* name = "";
};

// Abilities by the NameHash of their names, in hash order. Built on first use.
class AbilityRegistry
{
public:
    static constexpr const char* kNullAbility = "null ability";
    static constexpr const char* kInvalidName = "invalid ability";
    // The icon of a name no ability has.
    static constexpr uint16_t kInvalidIcon = 1023;

    static AbilityRegistry& instance();

    // Stores the ability under NameHash(name). A second ability under one name (two classes
    // claiming it) is a programming error and stops the program at start-up.
    void add(AbilityInfo info);
    // The ability of `hash`; a hash nothing registered gets the null ability's factory with the
    // icon kInvalidIcon and the name "invalid ability", stored for later lookups.
    AbilityInfo& lookup(uint32_t hash);
    bool has(uint32_t hash) const;
    const std::map<uint32_t, AbilityInfo>& entries() const { return infos; }

private:
    std::map<uint32_t, AbilityInfo> infos;
};

// Registers an ability made by `factory`; for a static initialiser in the ability's own file.
bool registerAbility(std::function<std::shared_ptr<Ability>()> factory, uint16_t iconId, const char* name);

// A new ability of the registered name `hash`, its nameHash set to `hash`.
std::shared_ptr<Ability> createAbility(uint32_t hash);
// The registered name of an ability (also its text key), "invalid ability" for a hash no ability
// has.
std::string abilityName(uint32_t hash);

// The abilities that charge while their button is held and act once it is let go.
// Idle -> held (onStart every tick, the miner still) -> released (onCharging while the charge runs
// down, onRelease when it reaches 0) -> onFinish -> idle after the cooldown.
class BasicChargedAbility : public Ability
{
public:
    BasicChargedAbility(int32_t charge, int32_t cooldownTicks)
        : chargeTicks(charge)
        , cooldown(cooldownTicks)
    {
    }

    bool update(Miner* miner, MinerControls* controls, AbilityOutput* out) override;
    // The base three keep the miner still (no direction, no climb) and do not take the tick.
    virtual bool onStart(Miner* miner, MinerControls* controls, AbilityOutput* out);
    virtual bool onCharging(Miner* miner, MinerControls* controls, AbilityOutput* out);
    // The base answers onFinish.
    virtual bool onRelease(Miner* miner, MinerControls* controls, AbilityOutput* out);
    virtual bool onFinish(Miner* miner, MinerControls* controls, AbilityOutput* out);

    int32_t chargeTicks;
    int32_t cooldown;
    int32_t chargeLeft = 0;
    int32_t cooldownLeft = 0;
    uint8_t charging = 0;
};
