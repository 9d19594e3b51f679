// boss01's drill chase played from the keyboard without the window: a player who digs down the
// shaft as the hint says ("Dig down") reaches the shaft's foot ahead of the drill within fifteen
// seconds, whether they hold the key down or press it again and again, and after looking up at the
// drill for a moment first. A plug of rock in the shaft, which takes several blows, held the
// pressing players there until the drill came down on them.
#include "characters/Miner.h"
#include "support/KeyStagePlay.h"

#include <string>

namespace {

using DrillChase = KeyStagePlay;

// From the stage's start along the office, over the desk, down into the lower corridor and along
// the tunnel into the drill's shaft.
constexpr const char* kIntoTheShaft = R"(until stage boss01
hold D 14
wait 1
down W
hold D 2
up W
wait 1
hold D 8
wait 4
hold S 22
wait 1
hold D 14
)";

// The shaft's foot, on its bedrock floor, by the gap into the giant's hall.
constexpr int32_t kFootRow = 57;

TEST_F(DrillChase, DiggingDownAsTheHintSaysReachesTheFootAheadOfTheDrill)
{
    struct Digging
    {
        const char* keys; // one round of the key presses
        int rounds; // about 90 ticks of them
    };
    const Digging ways[] = {{"hold S 90\n", 1}, {"hold S 1\nwait 1\n", 45}, {"hold S 2\nwait 1\n", 30}};
    for (const Digging& way : ways)
        for (const int lookedUp : {0, 5}) {
            SCOPED_TRACE(std::string(way.keys) + " after ticks looking up: " + std::to_string(lookedUp));
            if (core) {
                keys().releaseHeldKeys();
                core.reset(); // one controller at a time: each try is a game of its own
            }
            start("boss01");
            ASSERT_TRUE(playText(kIntoTheShaft));
            std::string dig = "wait " + std::to_string(lookedUp) + "\n";
            for (int round = 0; round < way.rounds; ++round)
                dig += way.keys;
            ASSERT_TRUE(playText(dig));
            EXPECT_EQ(world().player().row(), kFootRow)
                << "the player is held or crushed short of the foot, at column " << world().player().col();
        }
}

} // namespace
