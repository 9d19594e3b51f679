#pragma once
// The "get" banners of newly gained abilities, shown one at a time at the top of the HUD for 61
// drawn frames each. One record for the run (gItemNotices), not cleared by stage changes; filled
// through addItemNotice, drawn by the play world's HUD pass. GUI thread only.

#include <cstdint>
#include <deque>
#include <map>

struct ItemNotices
{
    static constexpr int kShownFrames = 60; // frames left when queued; shown while not below 0

    struct Entry
    {
        uint32_t abilityHash = 0;
        int framesLeft = kShownFrames;
    };

    // How many notices were ever added per ability name hash.
    std::map<uint32_t, int> counts;
    // Oldest first.
    std::deque<Entry> queue;
};

extern ItemNotices gItemNotices;

void addItemNotice(ItemNotices& notices, uint32_t abilityHash);
// Draws the oldest notice and counts its frame down; nothing when the queue is empty.
void drawItemNotices(ItemNotices& notices);
