// The per-frame input ring: the delay, the 32-frame window, reading a frame and taking the oldest.
#include "input/InputBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives an InputBuffer with pushes and reads at chosen frame numbers and checks which values come
// back and where the window, head and tail stand. A delayed buffer starts with zeros in its first
// frames, while an undelayed one starts empty. Reading a later frame moves the window forward and
// drops what lies behind it, so the order of get and push calls within a test matters. The drawing
// test hands the buffer a target that keeps the lines it is given, and checks positions and
// colours from that list.
struct Line
{
    float x1, y1, x2, y2;
    uint32_t colour;
};

struct RecordingLines : DebugLineTarget
{
    std::vector<Line> lines;
    void drawLine(float x1, float y1, float x2, float y2, uint32_t colour) override
    {
        lines.push_back({x1, y1, x2, y2, colour});
    }
};

} // namespace

TEST(InputBuffer, DelayedBufferHoldsZeroForItsFirstFramesAndStoresThreeLater)
{
    InputBuffer buffer(true);
    int32_t value = -7;
    for (int frame = 0; frame < InputBuffer::kDelayFrames; ++frame) {
        ASSERT_TRUE(buffer.get(frame, value)) << frame;
        EXPECT_EQ(value, 0);
    }
    // With the delay of three, the value pushed for frame 0 is stored under frame 3 and the one
    // for frame 1 under frame 4.
    buffer.push(0, 11);
    buffer.push(1, 12);
    EXPECT_EQ(buffer.lastPushed(), 12);
    // The last read in the loop was for frame 2, which moved the window's start there and dropped
    // frames 0 and 1.
    EXPECT_EQ(buffer.firstStoredFrame(), 2) << "frame 2's zero is still in the window";
    EXPECT_TRUE(buffer.get(3, value));
    EXPECT_EQ(value, 11);
    EXPECT_TRUE(buffer.get(4, value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(buffer.get(5, value)) << "nothing pushed for frame 2";
}

TEST(InputBuffer, WindowTakesThirtyTwoFramesFromItsStart)
{
    InputBuffer buffer(false);
    int32_t value = 0;
    EXPECT_FALSE(buffer.get(0, value));
    EXPECT_EQ(buffer.firstStoredFrame(), -1);
    buffer.push(31, 5); // the last frame the window holds
    buffer.push(32, 6); // one past: dropped
    buffer.push(-1, 7); // before the window: dropped
    EXPECT_EQ(buffer.lastPushed(), 5);
    EXPECT_EQ(buffer.firstStoredFrame(), 31);
    EXPECT_EQ(buffer.tailIndex(), 0) << "one past frame 31 wraps to the ring's start";

    // Reading frame 10 discards frames 0-9; the window now reaches frame 41.
    EXPECT_FALSE(buffer.get(10, value));
    EXPECT_EQ(buffer.windowStart(), 10);
    EXPECT_EQ(buffer.headIndex(), 10);
    // The window now starts at 10 and holds 32 frames, so 10 + 31 = 41 is the last one it takes.
    buffer.push(41, 8);
    buffer.push(5, 9); // behind the window now
    EXPECT_FALSE(buffer.get(9, value)) << "a frame before the window answers nothing";
    EXPECT_TRUE(buffer.get(31, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(buffer.get(41, value));
    EXPECT_EQ(value, 8);

    // A jump past the whole window clears it.
    buffer.push(50, 1);
    // The read of frame 41 moved the window to 41-72, so the push for 50 was stored; frame 200
    // lies beyond all of it.
    EXPECT_FALSE(buffer.get(200, value));
    EXPECT_EQ(buffer.firstStoredFrame(), -1);
}

TEST(InputBuffer, TakingTheOldestMovesTheWindowPastIt)
{
    InputBuffer buffer(false);
    buffer.push(4, 40);
    buffer.push(2, 20);
    int32_t value = 0;
    ASSERT_TRUE(buffer.peekOldest(value));
    EXPECT_EQ(value, 20);
    ASSERT_TRUE(buffer.takeOldest(value));
    EXPECT_EQ(value, 20);
    // The oldest entry was at frame 2, so the window starts at 3 and the entry at frame 4 stays.
    EXPECT_EQ(buffer.windowStart(), 3);
    ASSERT_TRUE(buffer.takeOldest(value));
    EXPECT_EQ(value, 40);
    EXPECT_FALSE(buffer.takeOldest(value));
    EXPECT_FALSE(buffer.peekOldest(value));
    EXPECT_EQ(buffer.firstStoredFrame(), -1);
}

TEST(InputBuffer, DrawsOneLinePerEntryAndMarksHeadAndTail)
{
    InputBuffer buffer(true);
    RecordingLines target;
    buffer.draw(target, 100, 50);
    ASSERT_EQ(target.lines.size(), size_t(InputBuffer::kCapacity) + 2);
    for (int i = 0; i < InputBuffer::kCapacity; ++i) {
        const Line& line = target.lines[size_t(i)];
        EXPECT_FLOAT_EQ(line.x1, 100 + i * InputBuffer::kDrawStep);
        EXPECT_FLOAT_EQ(line.y1, 50);
        EXPECT_EQ(line.colour, i < 3 ? InputBuffer::kEntryColour : InputBuffer::kEmptyColour) << i;
    }
    const Line& head = target.lines[InputBuffer::kCapacity];
    const Line& tail = target.lines[InputBuffer::kCapacity + 1];
    EXPECT_EQ(head.colour, InputBuffer::kHeadColour);
    EXPECT_FLOAT_EQ(head.x1, 100);
    EXPECT_EQ(tail.colour, InputBuffer::kTailColour);
    // Three zeros fill entries 0-2, so the tail stands at entry 3, drawn one step lower than the
    // head's row.
    EXPECT_FLOAT_EQ(tail.x1, 100 + 3 * InputBuffer::kDrawStep);
    EXPECT_FLOAT_EQ(tail.y1, 50 + InputBuffer::kDrawStep);
}
