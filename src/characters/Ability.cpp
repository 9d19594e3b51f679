/*
 * Keeps a table from name hash to ability factory, icon and name, filled by static registrations,
 * and turns a hash into a live ability. An unknown hash resolves to an ability that does nothing.
 * The rest is a charge sequence: update picks the phase from its counters and hands the tick to an
 * overridable step.
 */
#include "characters/Ability.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/NameHash.h"

#include <string>

namespace {

std::shared_ptr<Ability> makeNullAbility() { return std::make_shared<Ability>(); }

const bool kNullRegistered = registerAbility(makeNullAbility, 1, AbilityRegistry::kNullAbility);

} // namespace

bool Ability::update(Miner*, MinerControls*, AbilityOutput*) { return false; }

void Ability::draw(int) { }

const char* Ability::name() const { return AbilityRegistry::instance().lookup(nameHash).name; }

AbilityRegistry& AbilityRegistry::instance()
{
    // Being local to the function, the table is built by the first registration that needs it,
    // whatever order the static initialisers of the source files run in.
    static AbilityRegistry registry;
    return registry;
}

void AbilityRegistry::add(AbilityInfo info)
{
    const uint32_t hash = NameHash(info.name).value;
    if (has(hash))
        fatalError(std::string("ability \"") + info.name + "\" is registered twice");
    infos[hash] = std::move(info);
}

AbilityInfo& AbilityRegistry::lookup(uint32_t hash)
{
    const auto found = infos.find(hash);
    if (found != infos.end())
        return found->second;
    // The placeholder is kept, so even a read such as name() can grow the table.
    return infos.emplace(hash, AbilityInfo {makeNullAbility, kInvalidIcon, kInvalidName}).first->second;
}

bool AbilityRegistry::has(uint32_t hash) const
{
    const auto found = infos.find(hash);
    // Compares addresses, not text: lookup stores this same pointer in its placeholders. A
    // placeholder thus counts as unregistered, and a later add overwrites it instead of stopping
    // the program.
    return found != infos.end() && found->second.name != kInvalidName;
}

bool registerAbility(std::function<std::shared_ptr<Ability>()> factory, uint16_t iconId, const char* name)
{
    AbilityRegistry::instance().add(AbilityInfo {std::move(factory), iconId, name});
    return true;
}

std::shared_ptr<Ability> createAbility(uint32_t hash)
{
    std::shared_ptr<Ability> ability = AbilityRegistry::instance().lookup(hash).factory();
    ability->nameHash = hash;
    return ability;
}

std::string abilityName(uint32_t hash) { return AbilityRegistry::instance().lookup(hash).name; }

bool BasicChargedAbility::update(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    if (cooldownLeft > 0) {
        --cooldownLeft;
        return false;
    }
    // Holding reloads the charge every tick, so the countdown starts only on release. With
    // chargeTicks 3, the released ticks run onCharging (2 left), onCharging (1 left), onRelease (0
    // left), then onFinish on each tick while charging stays set. With chargeTicks 0, release goes
    // straight to onFinish.
    if (controls->abilityHeld) {
        chargeLeft = chargeTicks;
        charging = 1;
        controls->direction = 0;
        return onStart(miner, controls, out);
    }
    if (!charging)
        return false;
    if (chargeLeft > 0) {
        --chargeLeft;
        return chargeLeft == 0 ? onRelease(miner, controls, out) : onCharging(miner, controls, out);
    }
    return onFinish(miner, controls, out);
}

bool BasicChargedAbility::onStart(Miner*, MinerControls* controls, AbilityOutput*)
{
    controls->direction = 0;
    controls->climb = 0;
    return false;
}

bool BasicChargedAbility::onCharging(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    // The qualified call bypasses overrides: a subclass's own onStart does not run again while the
    // charge runs down.
    return BasicChargedAbility::onStart(miner, controls, out);
}

bool BasicChargedAbility::onRelease(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    return onFinish(miner, controls, out);
}

bool BasicChargedAbility::onFinish(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    return BasicChargedAbility::onStart(miner, controls, out);
}
