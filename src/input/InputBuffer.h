#pragma once
// A ring of per-frame input values for feeding input a few frames late (as a networked or delayed
// input source would). Nothing in the game creates one: it is kept, with its debug drawing, for
// input sources that want it. Owned by whoever makes it; GUI thread only.

#include <array>
#include <cstddef>
#include <cstdint>

// Hands out the value of a frame.
class InputSource
{
public:
    virtual ~InputSource() = default;
    // The value stored for `frame`, when there is one.
    virtual bool get(int frame, int32_t& out) = 0;
};

// Takes the value of a frame.
class InputSink
{
public:
    virtual ~InputSink() = default;
    virtual void push(int frame, int32_t value) = 0;
};

// What drawing the window needs of the renderer's debug line drawer; the caller adapts it.
class DebugLineTarget
{
public:
    virtual ~DebugLineTarget() = default;
    virtual void drawLine(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
};

class InputBuffer final : public InputSource, public InputSink
{
public:
    static constexpr int kCapacity = 32;
    // A delayed buffer stores a value this many frames after the frame it was pushed for.
    static constexpr int kDelayFrames = 3;
    // The entry of a frame that holds nothing (so a pushed -1 reads as no entry).
    static constexpr int32_t kNoEntry = -1;
    // Drawing: each entry is a short line this far from the next, rows this far apart.
    static constexpr float kDrawStep = 4.0f;
    static constexpr float kDrawLineLength = 3.0f;
    static constexpr uint32_t kEntryColour = 0xFF20E020u;
    static constexpr uint32_t kEmptyColour = 0xFF404040u;
    static constexpr uint32_t kHeadColour = 0xFFFFFFFFu;
    static constexpr uint32_t kTailColour = 0xFFE02020u;

    // The window starts at frame 0; a delayed buffer holds 0 for the frames it will never be
    // pushed (0 to kDelayFrames - 1).
    explicit InputBuffer(bool delayed);

    // Stores the value for `frame` (plus the delay) when the window reaches that frame; a frame
    // before the window or 32 or more frames past its start is dropped.
    void push(int frame, int32_t value) override;
    // Moves the window up to `frame`, discarding the entries of earlier frames, and answers the
    // entry of `frame` when that is the first stored one.
    bool get(int frame, int32_t& out) override;

    // The oldest stored entry, removed (the window then starts after it).
    bool takeOldest(int32_t& out);
    bool peekOldest(int32_t& out) const;
    // The first frame of the window that holds an entry, -1 when none does.
    int firstStoredFrame() const;

    int32_t lastPushed() const { return lastValue; }
    bool isDelayed() const { return delayed; }
    int windowStart() const { return firstFrame; }
    // Ring positions of the window's first frame and of the frame after the newest entry.
    int headIndex() const { return firstFrame % kCapacity; }
    int tailIndex() const { return endFrame % kCapacity; }

    // Two rows at (x, y): one short line per ring position (entry or empty), then markers under
    // the head and the tail.
    void draw(DebugLineTarget& lines, float x, float y) const;

private:
    int32_t& entry(int frame) { return entries[size_t(frame % kCapacity)]; }
    int32_t entryAt(int frame) const { return entries[size_t(frame % kCapacity)]; }

    std::array<int32_t, kCapacity> entries;
    int32_t lastValue = kNoEntry;
    bool delayed;
    int firstFrame = 0;
    int endFrame = 0;
};
