// Playing recorded (tick, mask) records back: exact ticks, records of ticks that never come, and
// the tick-0 records a recording gets from pauses and other mode changes.
#include "input/ReplayController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t A = 0x001, B = 0x008, C = 0x400, M = 0x20000, N = 0x10000;

struct Entry
{
    uint32_t tick;
    uint32_t mask;
};

struct Step
{
    int tick; // fed to update
    uint32_t returned;
    uint32_t current;
    uint32_t previous;
    bool more; // hasMoreInput afterwards
};

struct PlaybackCase
{
    const char* name;
    std::vector<Entry> entries;
    std::vector<Step> steps;
};

ReplayController makeReplay(const std::vector<Entry>& entries)
{
    std::vector<uint32_t> ticks, masks;
    for (const Entry& e : entries) {
        ticks.push_back(e.tick);
        masks.push_back(e.mask);
    }
    return ReplayController(std::move(ticks), std::move(masks));
}

} // namespace

TEST(ReplayController, PlaysRecordsTickForTick)
{
    const PlaybackCase cases[] = {
        {"exact ticks", {{1, A}, {2, B}, {3, C}},
            {{1, A, A, 0, true}, {2, B, B, A, true}, {3, C, C, B, false}, {4, 0, C, C, false}}},
        // Tick 3 was never recorded: the scan for it runs to the end, B is kept, and tick 4 finds
        // nothing left.
        {"missing tick ends the replay", {{1, A}, {2, B}, {4, C}},
            {{1, A, A, 0, true}, {2, B, B, A, true}, {3, 0, B, B, false}, {4, 0, B, B, false}}},
        // A record for a tick already gone gives mask 0 and is dropped.
        {"stale record", {{1, A}, {1, B}, {2, C}}, {{1, A, A, 0, true}, {2, 0, 0, A, true}, {3, 0, 0, 0, false}}},
        // A pause between ticks 1 and 2 left mode-change records: tick 2 still gets B, and its
        // previous mask is what the recorded game held on coming back (M), as it was then.
        {"pause between ticks", {{1, A}, {0, M}, {2, B}},
            {{1, A, A, 0, true}, {2, B, B, M, false}, {3, 0, B, B, false}}},
        {"long pause", {{1, A}, {0, N}, {0, N}, {0, N}, {0, M}, {2, B}, {3, C}},
            {{1, A, A, 0, true}, {2, B, B, M, true}, {3, C, C, B, false}}},
        {"pause before the first tick", {{0, M}, {1, A}}, {{1, A, A, M, false}}},
        {"pause at the end runs out at the next tick", {{1, A}, {0, M}}, {{1, A, A, 0, true}, {2, 0, A, M, false}}},
        {"no records", {}, {{1, 0, 0, 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayController replay = makeReplay(c.entries);
        EXPECT_EQ(replay.hasMoreInput(), !c.entries.empty());
        for (const Step& s : c.steps) {
            SCOPED_TRACE("tick " + std::to_string(s.tick));
            EXPECT_EQ(replay.update(s.tick), s.returned);
            ButtonMasks expected {s.current, s.previous};
            for (int button = 0; button < kControlButtonCount; ++button) {
                EXPECT_EQ(replay.isDown(button), expected.isDown(button)) << button;
                EXPECT_EQ(replay.wasPressed(button), expected.wasPressed(button)) << button;
                EXPECT_EQ(replay.wasReleased(button), expected.wasReleased(button)) << button;
            }
            EXPECT_EQ(replay.hasMoreInput(), s.more);
            EXPECT_EQ(replay.hasActivity(), s.more);
            EXPECT_EQ(replay.isConnected(), s.more);
        }
    }
}

TEST(ReplayController, ModeChangeUpdatesDuringPlaybackConsumeNothing)
{
    // The game controller updates with tick 0 on every mode change and menu frame; a pause while
    // watching must not eat the records of the ticks after it.
    ReplayController replay = makeReplay({{1, A}, {2, B}, {3, C}});
    EXPECT_EQ(replay.update(1), A);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(replay.update(0), A);
    EXPECT_TRUE(replay.wasPressed(0)) << "both masks stay as the last tick left them";
    EXPECT_EQ(replay.position(), 1u);
    EXPECT_EQ(replay.update(2), B);
    EXPECT_EQ(replay.update(3), C);
}

TEST(ReplayController, UnevenListsKeepTheCommonLength)
{
    ReplayController replay({1, 2, 3}, {A, B});
    EXPECT_EQ(replay.entryCount(), 2u);
}
