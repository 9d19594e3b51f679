#include "characters/Ability.h"

bool Ability::update(Miner*, MinerControls*, AbilityOutput*) { return false; }

void Ability::draw(int) { }

std::shared_ptr<Ability> createAbility(uint32_t hash)
{
    auto ability = std::make_shared<Ability>();
    ability->nameHash = hash;
    return ability;
}
