/*
 * Manages the slot storage of a member list and the references its handles carry. Growing,
 * shrinking and reserving all go through one move step, which carries the body pointers to new
 * slots and then drops the old storage. Slots come either from the heap or from a document's
 * memory, and a flag records which, so that only heap slots are ever deleted. Adding a shared body
 * retains it first, while the adopting form uses the caller's reference.
 */
#include "core/json/JsonChildren.h"

#include "core/json/JsonNode.h"
#include "core/json/JsonNodeData.h"
#include "core/json/JsonSource.h"

#include <new>
#include <stdexcept>

namespace {

constexpr uint32_t kFirstSlots = 8;
constexpr uint32_t kNoGap = UINT32_MAX;
constexpr uint32_t kMostSlots = uint32_t(1) << 30; // the slot count has 31 bits

JsonNode* heapSlots(uint32_t slots)
{
    return slots == 0 ? nullptr : static_cast<JsonNode*>(::operator new(sizeof(JsonNode) * slots));
}

} // namespace

uint32_t JsonChildren::grownSlots() const
{
    if (slots == 0)
        return kFirstSlots;
    // Doubling 2^30 would give 2^31, which no longer fits the 31-bit field.
    if (slots >= kMostSlots)
        throw std::length_error("");
    return slots * 2;
}

// Handles are one pointer each; moving them to new storage hands the pointers over without
// touching the counts of the bodies (which would mean a cache miss per member for large arrays).
void JsonChildren::moveTo(JsonNode* fresh, uint32_t newSlots, uint32_t gapAt)
{
    // Saved because forgetAll() zeroes the count; the old slots must stay until the loop has read
    // them.
    const uint32_t keep = count;
    // With kNoGap each index is kept; with a gap at 0, member 0 lands in slot 1, leaving slot 0
    // unconstructed for the caller to fill.
    for (uint32_t i = 0; i < keep; ++i)
        new (&fresh[i < gapAt ? i : i + 1]) JsonNode(JsonNode::Adopt {}, items[i].body);
    forgetAll();
    items = fresh;
    slots = newSlots;
    count = keep;
}

void JsonChildren::appendAdopted(JsonNodeData* body)
{
    if (count == slots) {
        const uint32_t grown = grownSlots();
        moveTo(heapSlots(grown), grown, kNoGap);
    }
    new (&items[count]) JsonNode(JsonNode::Adopt {}, body);
    ++count;
}

void JsonChildren::growIn(JsonSource& document)
{
    const uint32_t grown = grownSlots();
    moveTo(static_cast<JsonNode*>(document.allocate(sizeof(JsonNode) * grown, alignof(JsonNode))), grown, kNoGap);
    // Set after the move, since forgetAll() clears the flag; without it the document's memory
    // would later go to operator delete.
    borrowed = 1;
}

void JsonChildren::append(JsonNodeData* body)
{
    body->retain();
    appendAdopted(body);
}

void JsonChildren::prepend(JsonNodeData* body)
{
    body->retain();
    if (count == slots) {
        const uint32_t grown = grownSlots();
        moveTo(heapSlots(grown), grown, 0);
        new (&items[0]) JsonNode(JsonNode::Adopt {}, body);
    } else if (count == 0) {
        new (&items[0]) JsonNode(JsonNode::Adopt {}, body);
    } else {
        // The slot past the end holds no handle yet, so one is constructed there; the others just
        // have their pointers shifted, from the back so none is overwritten before it is copied.
        new (&items[count]) JsonNode(JsonNode::Adopt {}, items[count - 1].body);
        for (uint32_t i = count - 1; i > 0; --i)
            items[i].body = items[i - 1].body;
        items[0].body = body;
    }
    ++count;
}

JsonNodeData* JsonChildren::removeAt(uint32_t index)
{
    // The index must be below the count; it is not checked here.
    JsonNodeData* taken = items[index].body;
    for (uint32_t i = index; i + 1 < count; ++i)
        items[i].body = items[i + 1].body;
    // Lowered before the move so that the stale last slot is not copied; at 0 the block ends up
    // without storage.
    --count;
    moveTo(heapSlots(count), count, kNoGap);
    return taken;
}

void JsonChildren::releaseAll()
{
    for (uint32_t i = 0; i < count; ++i)
        JsonNodeData::release(items[i].body);
    count = 0;
}

void JsonChildren::reserveExact(uint32_t capacity)
{
    if (capacity == 0)
        return;
    moveTo(heapSlots(capacity), capacity, kNoGap);
}

void JsonChildren::forgetAll()
{
    // Frees raw memory without running handle destructors, so no reference count changes.
    if (!borrowed)
        ::operator delete(items);
    items = nullptr;
    count = 0;
    slots = 0;
    borrowed = 0;
}
