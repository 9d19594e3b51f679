#include "characters/Ability.h"

#include "core/NameHash.h"

bool Ability::update(Miner*, MinerControls*, AbilityOutput*) { return false; }

void Ability::draw(int) { }

std::shared_ptr<Ability> createAbility(uint32_t hash)
{
    auto ability = std::make_shared<Ability>();
    ability->nameHash = hash;
    return ability;
}

std::string abilityName(uint32_t hash)
{
    static constexpr const char* kNullAbility = "null ability";
    return hash == NameHash(kNullAbility).value ? kNullAbility : "invalid ability";
}
