#pragma once
// An ability lying in the stage (kind "ability_container"): a decoration showing the ability's
// icon that the player digs into for two ticks, standing still, and whose ability the player holds
// from the third on; the container is gone then. Also spawned during play with an ability given.
// Owned by its world's object list; GUI thread only.

#include "objects/DecoObject.h"

#include <cstdint>
#include <string>

class AbilityContainer : public DecoObject, public Objects::AbilityReceiver
{
public:
    static constexpr int32_t kMaxNameLength = 64;
    static constexpr int32_t kDigTicks = 2;
    static constexpr uint16_t kNewImage = 1;

    AbilityContainer(int32_t col, int32_t row);

    // The decoration's fields, then the ability's name.
    SerialFieldList fields() override;
    // Only on a cell nothing occupies.
    bool isValidOnLoad() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void reset() override;
    // The decoration's tick, then the player standing on the cell digs in and takes the ability.
    void update() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override { (void)alpha, (void)elapsed; }

    // The ability handed out and the icon shown (1023 for a name no ability has).
    void setAbility(uint32_t hash);
    void giveAbility(uint32_t ability) override { setAbility(ability); }

    std::string abilityName = "null ability";
    uint32_t abilityHash = 0;
    int32_t countdown = kDigTicks;
};
