/*
 * Keeps input values in a ring indexed by frame modulo 32, under a window that only moves forward.
 * Pushes fill slots inside the window; get and takeOldest advance its start and empty the slots
 * left behind, so none is stale when a later frame reuses it.
 */
#include "input/InputBuffer.h"

#include <algorithm>

InputBuffer::InputBuffer(bool isDelayed)
    : delayed(isDelayed)
{
    entries.fill(kNoEntry);
    if (delayed) {
        for (int frame = 0; frame < kDelayFrames; ++frame)
            entry(frame) = 0;
        endFrame = kDelayFrames;
    }
}

void InputBuffer::push(int frame, int32_t value)
{
    // Widened to 64 bits so that adding the delay cannot overflow; in a delayed buffer, a push for
    // frame 5 is stored at frame 8.
    const int64_t target = int64_t(frame) + (delayed ? kDelayFrames : 0);
    if (target < firstFrame || target >= int64_t(firstFrame) + kCapacity)
        return;
    entry(int(target)) = value;
    lastValue = value;
    endFrame = std::max(endFrame, int(target) + 1);
}

bool InputBuffer::get(int frame, int32_t& out)
{
    if (frame < firstFrame)
        return false;
    // A jump of 32 or more passes every slot, so the whole ring is wiped; from start 10, get(12)
    // clears just frames 10 and 11.
    if (int64_t(frame) - firstFrame >= kCapacity)
        entries.fill(kNoEntry);
    else
        for (int f = firstFrame; f < frame; ++f)
            entry(f) = kNoEntry;
    firstFrame = frame;
    endFrame = std::max(endFrame, firstFrame);
    if (entryAt(frame) == kNoEntry)
        return false;
    out = entryAt(frame);
    return true;
}

int InputBuffer::firstStoredFrame() const
{
    for (int f = firstFrame; f < endFrame; ++f)
        if (entryAt(f) != kNoEntry)
            return f;
    return -1;
}

bool InputBuffer::peekOldest(int32_t& out) const
{
    const int frame = firstStoredFrame();
    if (frame < 0)
        return false;
    out = entryAt(frame);
    return true;
}

bool InputBuffer::takeOldest(int32_t& out)
{
    const int frame = firstStoredFrame();
    if (frame < 0)
        return false;
    out = entryAt(frame);
    // Frame 5 shares its slot with frame 37, which would otherwise seem stored before its push.
    entry(frame) = kNoEntry;
    firstFrame = frame + 1;
    endFrame = std::max(endFrame, firstFrame);
    return true;
}

void InputBuffer::draw(DebugLineTarget& lines, float x, float y) const
{
    for (int i = 0; i < kCapacity; ++i) {
        const float left = x + float(i) * kDrawStep;
        const uint32_t colour = entries[size_t(i)] == kNoEntry ? kEmptyColour : kEntryColour;
        lines.drawLine(left, y, left + kDrawLineLength, y, colour);
    }
    const float markers = y + kDrawStep;
    const float head = x + float(headIndex()) * kDrawStep;
    const float tail = x + float(tailIndex()) * kDrawStep;
    lines.drawLine(head, markers, head + kDrawLineLength, markers, kHeadColour);
    // Head and tail coincide both for an empty window and for one filled to 32 frames.
    lines.drawLine(tail, markers, tail + kDrawLineLength, markers, kTailColour);
}
