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

    // The recording player is the host as well; a silent host in its place shows that frame events
    // reach the player only through the host.
    struct SilentHost final : AnimationSoundHost
    {
        void playOneShot(const char*, float, float) override { }
    } silent;
    const Current<AnimationSoundHost>::Scope silenced(silent);
    EXPECT_TRUE(set.fireFrameEvent(open, 1));
    EXPECT_TRUE(sounds.calls().empty()) << "no host: silent";

    GameAnimationSoundHost host;
    const Current<AnimationSoundHost>::Scope installed(host);
    EXPECT_TRUE(set.fireFrameEvent(open, 1));
    EXPECT_EQ(sounds.transcript(), "playSound bigdoor_scrape 1 0\n");
}
