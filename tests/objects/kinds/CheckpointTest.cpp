// The checkpoint post in a played world: one save per visit, the shock and charred hold with their
// sound and lengths, the directions that end it, the glow handed on to a newer post, the closing
// flag, time-attack stages, and the post the snapshot keeps.
#include "objects/kinds/Checkpoint.h"

#include "characters/Miner.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/GameplayFakeDevice.h"
#include "support/ObjectStage.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kFloor = R"(
    ..............
    ..............
    ##############
)";

struct PostStage
{
    RecordingSoundPlayer sound;
    ObjectStage stage {kFloor};
    GameplayFakeDevice pad;
    int tick = 0;

    std::shared_ptr<Checkpoint> post(int col)
    {
        auto made = stage.make<Checkpoint>(ObjectTypeRegistry::instance().typeByName("checkpoint"), col, 1);
        made->reset();
        return made;
    }
    // One tick with `mask` held; answers the post's state after it.
    void step(uint32_t mask = 0)
    {
        stage.world.setTickCount(++tick);
        pad.latch(mask, tick);
        stage.tick();
    }
};

} // namespace

TEST(CheckpointPost, SavesOnceAndHoldsThePlayerThroughShockAndCharred)
{
    for (const bool longShock : {false, true}) {
        SCOPED_TRACE(longShock ? "long shock" : "short shock");
        PostStage s;
        if (longShock)
            setNamedFlag(&s.stage.world, Checkpoint::kLongShockFlag, 1);
        auto post = s.post(5);
        s.stage.placePlayer(5, 1);
        s.step();
        EXPECT_EQ(s.stage.world.checkpointCount(), 1);
        EXPECT_TRUE(post->activated);
        EXPECT_EQ(post->checkpointNumber, 1);
        EXPECT_EQ(post->state, Checkpoint::kShock);
        std::vector<std::string> zaps;
        for (const std::string& name : s.sound.namesOf("playSound"))
            if (name.starts_with("check"))
                zaps.push_back(name);
        EXPECT_EQ(zaps, (std::vector<std::string> {longShock ? "check" : "check_short"}));
        // The shock lasts 3 updates (16 with the flag), then the player is charred.
        int shockTicks = 0;
        while (post->state == Checkpoint::kShock && shockTicks < 40) {
            s.step();
            ++shockTicks;
        }
        EXPECT_EQ(shockTicks, longShock ? Checkpoint::kLongShockTicks : Checkpoint::kShortShockTicks);
        EXPECT_EQ(post->state, Checkpoint::kCharred);
        // Buttons other than the four directions keep the player charred; a direction frees it.
        s.step(controlButtonBit(BTN_FCDOWN));
        s.step(controlButtonBit(BTN_FCUP));
        EXPECT_EQ(post->state, Checkpoint::kCharred);
        s.step(controlButtonBit(BTN_DPDOWN));
        EXPECT_EQ(post->state, Checkpoint::kIdle);
        // Standing on it, it stays activated and saves nothing more.
        s.step();
        s.step();
        EXPECT_EQ(s.stage.world.checkpointCount(), 1);
        EXPECT_EQ(post->state, Checkpoint::kIdle);
    }
}

TEST(CheckpointPost, EachDirectionEndsTheCharredHold)
{
    for (const int button : {BTN_DPLEFT, BTN_DPRIGHT, BTN_DPUP, BTN_DPDOWN}) {
        PostStage s;
        auto post = s.post(5);
        post->state = Checkpoint::kCharred;
        s.stage.placePlayer(5, 1);
        s.step(controlButtonBit(button));
        EXPECT_EQ(post->state, Checkpoint::kIdle) << button;
    }
}

TEST(CheckpointPost, ANewerPostTakesTheGlowAndAFlagClosesAPost)
{
    PostStage s;
    auto a = s.post(3);
    auto b = s.post(9);
    s.stage.placePlayer(3, 1);
    s.step();
    s.stage.placePlayer(9, 1);
    s.step();
    EXPECT_EQ(b->checkpointNumber, 2);
    EXPECT_TRUE(b->activated);
    EXPECT_TRUE(a->activated) << "A was updated before B saved";
    s.step();
    EXPECT_FALSE(a->activated) << "A noticed the newer save at its next update";
    EXPECT_TRUE(a->wasActivated) << "so it fades out over that tick";
    s.step();
    EXPECT_FALSE(a->wasActivated);

    // A flag at 1 closes a post (unless inverted); closing clears it all but wasActivated.
    b->flagName = "%closed";
    setNamedFlag(&s.stage.world, "%closed", 1);
    b->style = 1;
    s.step();
    EXPECT_FALSE(b->activated);
    EXPECT_EQ(b->style, 0);
    EXPECT_TRUE(b->wasActivated);
    auto c = s.post(11);
    c->flagName = "%closed";
    s.stage.placePlayer(11, 1);
    s.step();
    EXPECT_FALSE(c->activated) << "a closed post never activates";
    EXPECT_EQ(s.stage.world.checkpointCount(), 2);
    c->invertFlag = true;
    s.step();
    EXPECT_TRUE(c->activated) << "inverted, the flag at 1 opens it";
}

TEST(CheckpointPost, TheSnapshotKeepsThePostIdleAndTimeAttackRemovesIt)
{
    PostStage s;
    setNamedFlag(&s.stage.world, Checkpoint::kLongShockFlag, 1);
    auto post = s.post(5);
    s.stage.placePlayer(5, 1);
    s.step();
    ASSERT_EQ(s.stage.world.checkpoints().objects().size(), 1u);
    std::shared_ptr<Objects::GameObject> copy;
    const CheckpointState& kept = s.stage.world.checkpoints();
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(
        s.stage.world, kept.objects()[0].type, 5, 1, kept.blobOf(kept.objects()[0]), copy, false));
    auto* saved = dynamic_cast<Checkpoint*>(copy.get());
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->activated);
    EXPECT_FALSE(saved->longShock);
    EXPECT_TRUE(post->activated);
    EXPECT_TRUE(post->longShock);

    // A return: the restored post is idle, the player stands on it, so it saves again.
    s.stage.world.requestCheckpointRestore();
    s.step();
    EXPECT_EQ(s.stage.world.checkpointCount(), 2);

    editStage(s.stage.world, [&](StageSettings& settings) { settings.stageMode = World::kStageTimeAttack; });
    auto timed = s.post(8);
    EXPECT_TRUE(timed->isRemoved());
}
