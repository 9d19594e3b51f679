#pragma once
// The members of one array or object body, in document order: a growable array of value handles.
// An empty block has no storage; appending to a full block allocates 8 slots when it has none and
// otherwise doubles them; removing a member shrinks the storage to the new count and frees it at 0.
// Owned by its body, which releases the members and the storage (the block has no destructor of its
// own, so that it can share its body's memory with the value of a number). Slots of a block that
// the reader fills live in the document's memory and are simply left behind when the block moves.

#include "core/json/JsonNode.h"

#include <cstdint>
#include <new>

class JsonNodeData;
class JsonSource;

class JsonChildren
{
public:
    JsonNode* begin() const { return items; }
    JsonNode* end() const { return items + count; }
    uint32_t size() const { return count; }
    uint32_t capacity() const { return slots; }

    // Appends a handle that takes over a reference the caller holds on `body`; the second form
    // takes new slots from `document`'s memory.
    void appendAdopted(JsonNodeData* body);
    void appendAdopted(JsonNodeData* body, JsonSource& document)
    {
        if (count == slots)
            growIn(document);
        new (&items[count]) JsonNode(JsonNode::Adopt {}, body);
        ++count;
    }
    // Adds a handle sharing `body` (its count grows by one) at the end or before the first member.
    void append(JsonNodeData* body);
    void prepend(JsonNodeData* body);
    // Takes the member at `index` out (the caller receives its reference); later members move down.
    JsonNodeData* removeAt(uint32_t index);
    // Releases every member; the count becomes 0 and the slots stay.
    void releaseAll();
    // Gives an empty block exactly `capacity` slots.
    void reserveExact(uint32_t capacity);
    // Drops the storage without releasing the members (whose references the caller has given back
    // or still holds).
    void forgetAll();

    // Zero-initialised by its body: no storage, no members.
    JsonNode* items;
    uint32_t count;
uint32_t slots : 31;
    uint32_t borrowed : 1; // the slots are in a document's memory

private:
    void moveTo(JsonNode* fresh, uint32_t newSlots, uint32_t gapAt);
    void growIn(JsonSource& document);
    uint32_t grownSlots() const;
};
