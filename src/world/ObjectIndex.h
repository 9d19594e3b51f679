#pragma once
// The spatial index of a stage's objects, shared by the play world and the level editor: one entry
// per element of the object list, filed under the object's cell rectangle; the play world refreshes
// it every frame with what moved (WorldObjects::refreshIndex). Entries order by a key that grows in
// list order (the list position, or a key that survives removals), then kind, then the object's
// address, all unsigned, so every query, update pass and draw pass meets the objects in list order.
// GUI thread only.

#include "core/QuadTree.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Objects {
class GameObject;
}

// { key in list order, { object kind, object } }.
using ObjectIndexEntry = std::pair<uint32_t, std::pair<uint32_t, std::shared_ptr<Objects::GameObject>>>;

struct ObjectIndexOrder
{
    bool operator()(const ObjectIndexEntry& a, const ObjectIndexEntry& b) const
    {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second.first != b.second.first)
            return a.second.first < b.second.first;
        return reinterpret_cast<uintptr_t>(a.second.second.get()) < reinterpret_cast<uintptr_t>(b.second.second.get());
    }
};

using ObjectIndex = QuadTree<ObjectIndexEntry, ObjectIndexOrder>;

// The index covers (0, 0)-(map width, map height) in cells with these parameters.
constexpr int32_t kObjectIndexMinSide = 8;
constexpr int32_t kObjectIndexCapacity = 16;
