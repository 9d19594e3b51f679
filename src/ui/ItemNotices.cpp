/*
 * Queues a banner for every ability notice added and draws the oldest; drawing is what counts an
 * entry down, so the later ones wait their full time.
 */
#include "ui/ItemNotices.h"

#include "characters/Ability.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "ui/HudDrawing.h"

ItemNotices gItemNotices;

void addItemNotice(ItemNotices& notices, uint32_t abilityHash)
{
    ++notices.counts[abilityHash];
    notices.queue.push_back({abilityHash, ItemNotices::kShownFrames});
}

void drawItemNotices(ItemNotices& notices)
{
    if (notices.queue.empty())
        return;
    constexpr uint32_t kFill = 0x80404040u, kBorder = 0xFFFFFFFFu;
    constexpr TextStyle kText {};
    ItemNotices::Entry& entry = notices.queue.front();
    TextBounds bounds;
    drawBorderedBox(326, 20, 4, 2, kFill, kBorder);
    textTable().drawByKey(&bounds, 330, 32, "get", &kText);
    drawBorderedBox(360, 24, 10, 2, kFill, kBorder);
    textTable().drawByKey(&bounds, 364, 36, abilityName(entry.abilityHash).c_str(), &kText);
    // Tested after the decrement: the draws that start at 60 to 0 all show it, and the last leaves
    // -1.
    if (--entry.framesLeft < 0)
        notices.queue.pop_front();
}
