#pragma once
// A treasure chest on a tile (kind "basic_chest"): it opens, and stays open for the stage, once
// the player stands on its cell. It holds nothing and plays nothing; it only shows itself open.
// Owned by the world's object list; GUI thread only.

#include "objects/DecoObject.h"

#include <cstdint>

class BasicChest : public DecoObject
{
public:
    static constexpr uint16_t kClosedImage = 42;
    static constexpr uint16_t kOpenImage = 43;

    BasicChest(int32_t col, int32_t row);

    // The decoration's tick, then the player on the cell opens it.
    void update() override;
    // Nothing to set in the editor.
    std::vector<PropertyDescriptor> editorProperties() override { return {}; }

    bool opened = false; // not stored: the picture carries it
};
