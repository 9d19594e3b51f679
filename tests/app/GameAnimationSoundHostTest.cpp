#include "app/GameAnimationSoundHost.h"

#include "core/NameHash.h"
#include "render/AnimationSet.h"
#include "support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

// Frame events are silent until the application's host is installed; then they reach the game's
// sound player as one-shots at volume 1 and pan 0.
TEST(GameAnimationSoundHost, FrameEventsReachTheSoundPlayerOnceInstalled)
{
    RecordingSoundPlayer sounds;
    AnimationSet set;
    const uint32_t open = NameHash("ruin_bigdoor_opening").value;
    set.setFrameEvent(open, 1, std::make_shared<SimpleSoundPlayCallback>("bigdoor_scrape"));

    setAnimationSoundHost(nullptr);
    EXPECT_TRUE(set.fireFrameEvent(open, 1));
    EXPECT_TRUE(sounds.calls().empty()) << "no host: silent";

    GameAnimationSoundHost host;
    setAnimationSoundHost(&host);
    EXPECT_TRUE(set.fireFrameEvent(open, 1));
    setAnimationSoundHost(nullptr);
    EXPECT_EQ(sounds.transcript(), "playSound bigdoor_scrape 1 0\n");
}
