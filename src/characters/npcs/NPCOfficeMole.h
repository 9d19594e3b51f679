#pragma once
// The office mole: a background character busy at one of five jobs (typing, the ticker, the
// balance, the abacus, the secretary's desk) who glances up while the player stands on its cell.
// Scripts cannot address it; it neither talks nor shows a hint. Held by its world's object list;
// GUI thread only.

#include "characters/BaseNPC.h"

#include <cstdint>
#include <string>

class NPCOfficeMole : public BaseNPC
{
public:
    static constexpr const char* kSheet = "office";
    static constexpr int32_t kOffsetY = -3;
    static constexpr int32_t kLastType = 4;

    NPCOfficeMole(int32_t col, int32_t row);

    // The job word of a type: "type", "ticker", "balance", "abacus", and "secretary" for 4 and any
    // other value.
    static const char* jobWord(int32_t type);

    // The type only.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void update() override;
    // The job's animation ("mole_" and the job word) becomes the idle one, and its glance
    // ("_glance" added) is looked up.
    void buildVisuals() override;

    int32_t moleType = 0;
    uint32_t moleAnimation = 0;
    uint32_t glanceAnimation = 0;
    bool hasGlance = false;
};
