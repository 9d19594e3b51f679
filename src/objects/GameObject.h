#pragma once
// The base of every stage object: a persisted record (its fields form the object's blob in level
// files, checkpoints and the editor's copy buffer) with a cell position. Shared between the
// world's object list, its pending list and its index; GUI thread only.
// Minimal form: the cell and an empty field list; the object model, its kinds and their factory
// come with the game objects.

#include "core/Serializable.h"

#include <cstdint>

namespace Objects {

class GameObject : public Serializable
{
public:
    std::vector<SerialField> fields() override { return {}; }

    int32_t col = 0;
    int32_t row = 0;
};

} // namespace Objects

// The index of an object kind in the table of kind names.
using ObjectType = int32_t;

// Kinds the tile behaviours create by number.
constexpr ObjectType kObjectMushboomUp = 26;
constexpr ObjectType kObjectMushboomDown = 27;
constexpr ObjectType kObjectMushboomLeft = 28;
constexpr ObjectType kObjectMushboomRight = 29;
constexpr ObjectType kObjectFrontEffect = 64;
constexpr ObjectType kObjectBlockSpawner = 65;
constexpr ObjectType kObjectLightTileWatcher = 70;
