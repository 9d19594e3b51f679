// "GiveRelic" on a small stage: the ceremony's 30 ticks with the player held, the fanfare, the two
// item animations and the relic's flag; the picture and its glow drawn above the player's head.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/RelicDefs.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptRun.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kRelic = "cmds_test_lantern";

struct RelicStage
{
    RelicStage()
    {
        stage.placePlayer(3, 1);
        RelicDef& def = relicDef(NameHash(kRelic).value);
        def.frame.width = 12;
        def.frame.height = 20;
    }
    RecordingSoundPlayer sound;
    ObjectStage stage {"......\n......\n######"};
};

} // namespace

// Thirty ticks in all, the next line on the 31st; the flag is set in the first (2 when switched
// on, else 1), the fanfare plays once, the player raises the relic and lowers it after the 23rd.
TEST(GiveRelic, TheCeremonyHoldsThePlayerForThirtyTicks)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "owned");
        RelicStage s;
        auto script = startScript(
            s.stage.world, std::string("GiveRelic ") + kRelic + (on ? " true" : "") + "\n" + "SetFlag %after\n");
        Miner& player = s.stage.world.player();
        s.stage.world.stepSequences();
        EXPECT_EQ(getNamedFlag(&s.stage.world, std::string("relic_") + kRelic), on ? 2 : 1);
        EXPECT_EQ(s.sound.namesOf("playSound"), std::vector<std::string> {"fanafare"});
        EXPECT_EQ(player.requestedAnimation(), NameHash("item_get_start").value);
        EXPECT_FALSE(player.isPlayerControlled()) << "held";
        for (int tick = 2; tick <= 23; ++tick)
            s.stage.world.stepSequences();
        EXPECT_EQ(player.requestedAnimation(), NameHash("item_get_end").value);
        for (int tick = 24; tick <= 30; ++tick) {
            EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 0) << tick;
            s.stage.world.stepSequences();
        }
        s.stage.world.stepSequences();
        EXPECT_EQ(getNamedFlag(&s.stage.world, "%after"), 1);
        EXPECT_EQ(s.sound.namesOf("playSound").size(), 1u);
    }
}

// Nothing is drawn while the player raises the relic; then the picture sits above the player's
// cell, 8 pixels in facing right (24 facing left, 3 further out for the other character), on the
// relics sheet, with a point light fading in with it.
TEST(GiveRelic, ThePictureFloatsAboveThePlayersHead)
{
    struct Case
    {
        int facing;
        int character;
        float x;
    };
    const Case cases[] = {{1, 0, 3 * 32 + 8}, {2, 0, 3 * 32 + 24}, {1, 1, 3 * 32 + 11}, {2, 1, 3 * 32 + 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.facing) + ", character " + std::to_string(c.character));
        RelicStage s;
        RecordingRenderer renderer;
        setNamedFlag(&s.stage.world, "$character", c.character);
        s.stage.world.player().setFacing(c.facing);
        auto script = startScript(s.stage.world, std::string("GiveRelic ") + kRelic + "\n");
        for (int tick = 0; tick < 4; ++tick)
            s.stage.world.stepSequences();
        script->drawFront(0.0f, 16'666);
        EXPECT_TRUE(renderer.sprites.sprites().empty()) << "still raising";
        s.stage.world.stepSequences();
        // The drop starts 32 px up: one frame moves it (32 / 6 + 1) px down and fades it in.
        script->drawFront(0.0f, 16'666);
        ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
        const RecordedSprite sprite = renderer.sprites.sprites()[0];
        const float offset = -32.0f + (32.0f / 6.0f + 1.0f) * (16'666.0f / 16'666.0f);
        EXPECT_FLOAT_EQ(sprite.x, c.x - 6.0f);
        EXPECT_FLOAT_EQ(sprite.y, 1 * 32 - 8 + offset - 20.0f);
        EXPECT_EQ(sprite.texture, NameHash("relics").value);
        const int alpha = int((offset + 32.0f) * 8.0f);
        EXPECT_EQ(sprite.colour, (uint32_t(alpha) << 24) | 0xFFFFFFu);
        ASSERT_EQ(renderer.lights.size(), 1u);
        EXPECT_FLOAT_EQ(renderer.lights[0].x, c.x);
        EXPECT_FLOAT_EQ(renderer.lights[0].y, 1 * 32 - 8 - 10.0f);
        EXPECT_EQ(renderer.lights[0].radius, alpha);
        EXPECT_EQ(renderer.lights[0].blue, int(1.6f * float(alpha)));
    }
}
