#pragma once
// A mushroom growing on a tile (kind "health_mushroom"): the player stepping into its cell gets
// back some health, up to the most it may have, and the mushroom is used up. It breaks without
// healing when the tile under it goes and follows that tile when it is pushed. Owned by the
// world's object list; GUI thread only.

#include "objects/DecoObject.h"

#include <cstdint>

class HealthPickUpObject : public DecoObject
{
public:
    static constexpr uint16_t kImage = 39;
    static constexpr uint8_t kDefaultAmount = 4;

    HealthPickUpObject(int32_t col, int32_t row);

    // The decoration's fields, then the amount.
    SerialFieldList fields() override;
    // Nothing to set in the editor: the amount comes from the level file.
    std::vector<PropertyDescriptor> editorProperties() override { return {}; }
    // Heals the player by the amount and breaks apart (even when nothing was healed).
    void onTouch() override;

    uint8_t amount = kDefaultAmount;
};
