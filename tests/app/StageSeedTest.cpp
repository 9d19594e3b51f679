// A recorded stage's random draws follow from the seed it starts with, which a test can pin
// through the gameplay input's seed source: the opening scene draws its hero at the start, so the
// same seed gives the same hero whatever was drawn before, and a replay of the stage, which
// carries the seed, meets the hero the recording met. Without a pinned source every seed is fresh.
#include "core/GameRandom.h"
#include "input/InputManager.h"
#include "support/DemoStagePlay.h"

#include <set>
#include <string>

namespace {

class StageSeed : public DemoStagePlay
{
protected:
    // Draws unrelated to the stage, as the title or an earlier stage make them.
    static void drawElsewhere(uint32_t seed, int draws)
    {
        gameSrand(seed);
        for (int i = 0; i < draws; ++i)
            (void)gameRand();
    }
};

TEST_F(StageSeed, TheOpeningHeroFollowsFromTheStageSeedAndItsReplayMeetsTheSame)
{
    std::set<int32_t> heroes;
    for (const uint32_t seed : {3u, 0x1234'5678u, 0x9abc'def0u, 0xdead'beefu, 0x8000'0000u, 20261215u}) {
        SCOPED_TRACE(seed);
        gameplayInput().setSeedSource([seed] { return seed; });
        drawElsewhere(seed * 7919u, int(seed % 5));
        start("op_opening");
        const int32_t hero = flag("$character");
        heroes.insert(hero);
        runTicks(3);
        const std::string replay = gameplayInput().recordingPath();

        core.reset(); // the recording is finished with its world
        drawElsewhere(seed * 104729u, 3);
        start("op_opening");
        EXPECT_EQ(flag("$character"), hero) << "the same seed after other draws";

        drawElsewhere(seed * 15485863u, 1);
        ASSERT_TRUE(core->goToLevelFile(replay.c_str()));
        runTicks(1);
        ASSERT_TRUE(world().isPlayingBack());
        EXPECT_EQ(flag("$character"), hero) << "the replay of the recorded start";
        (void)gameplayInput().stopRecording();
        core.reset();
    }
    EXPECT_EQ(heroes.size(), 2u) << "both heroes come up among the seeds";
}

} // namespace
