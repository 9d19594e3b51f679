// The music, stage-information and effect commands played from script lines on a small stage: the
// music stopped, played and pre-empted (names that are no theme refused at load), the stage banner,
// a one-shot effect at a cell and a compiled sequence started by name.
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "input/sound/MusicThemes.h"
#include "objects/AnimeDeco.h"
#include "render/TextTable.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptRun.h"
#include "support/StageEdit.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MusicInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stage.placePlayer(1, 1);
        screenFades().clear();
    }
    void TearDown() override { screenFades().clear(); }

    // Loads `text` and plays it until it has finished (every line here takes one tick).
    std::shared_ptr<CutsceneController> play(World& world, const std::string& text)
    {
        auto controller = startScript(world, text);
        EXPECT_TRUE(stepScriptToEnd(world, *controller));
        return controller;
    }

    RecordingSoundPlayer sound;
    ObjectStage stage {R"(
        ......
        ......
        ######
    )"};
};

} // namespace

TEST_F(MusicInfo, StopMusicStopsAndLeavesTheStageWithoutMusic)
{
    sound.playMusic("main_theme");
    editStage(stage.world, [&](StageSettings& s) { s.music = musicThemeId("main_theme"); });
    play(stage.world, "StopMusic\n");
    EXPECT_EQ(sound.namesOf("stopMusic").size(), 1u) << sound.transcript();
    EXPECT_EQ(sound.currentMusic(), "");
    EXPECT_EQ(stage.world.stageSettings().music, World::kNoMusic);
}

// "PlayMusic" plays the theme and leaves the stage's index; "PreemptMusic" sets the index and plays
// nothing. A name that is not a theme's event (or none) refuses the line as the script loads.
TEST_F(MusicInfo, PlayAndPreemptMusicTakeOnlyThemes)
{
    editStage(stage.world, [&](StageSettings& s) { s.music = 4; });
    play(stage.world, "PlayMusic hype_theme\n");
    EXPECT_EQ(sound.namesOf("playMusic"), std::vector<std::string> {"hype_theme"});
    EXPECT_EQ(stage.world.stageSettings().music, 4);

    sound.clear();
    play(stage.world, "PreemptMusic main_theme\n");
    EXPECT_EQ(stage.world.stageSettings().music, musicThemeId("main_theme"));
    EXPECT_NE(stage.world.stageSettings().music, kNoMusicTheme);
    EXPECT_TRUE(sound.calls().empty()) << sound.transcript();

    for (const char* line : {"PlayMusic no_theme", "PlayMusic", "PreemptMusic Main_Theme", "PreemptMusic"}) {
        SCOPED_TRACE(line);
        LogCapture log;
        CutsceneController controller(stage.world);
        controller.parseScriptLine(line);
        EXPECT_TRUE(controller.scriptEntries().empty());
        EXPECT_TRUE(log.contains("syntax was invalid")) << log.joined();
    }
}

namespace {

// A world loaded as the stage `name` as far as the banner is concerned.
class NamedWorld : public World
{
public:
    explicit NamedWorld(const std::string& name) { stageName = name; }
};

} // namespace

// The banner shows the stage's name and, while music is audible, the theme's title (0 when the
// title has no text); no music shows nothing; a stage without a name text, or a world that no stage
// was loaded into, takes a showing banner down.
TEST_F(MusicInfo, ShowStageInfoShowsTheBannerOfANamedStage)
{
    const char16_t* text = nullptr;
    int length = 0;
    // Asking for a text adds its key to the table.
    textTable().getText(NameHash("cmds_banner_cave name").value, &text, &length);
    textTable().getText(NameHash("hype_theme_name").value, &text, &length);
    ASSERT_TRUE(textTable().hasKey(NameHash("cmds_banner_cave name").value));
    struct Case
    {
        const char* stage;
        const char* music; // null: none audible
        uint32_t right;
        bool shown;
    };
    const Case cases[] = {
        {"cmds_banner_cave", "hype_theme", NameHash("hype_theme_name").value, true},
        {"cmds_banner_cave", "cmds_untitled_theme", 0, true},
        {"cmds_banner_cave", nullptr, 0, false},
        {"cmds_banner_unnamed", "hype_theme", 0, false},
        {"", "hype_theme", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " with " + (c.music ? c.music : "no music"));
        screenFades().clear();
        screenFades().pushLetterBox(7, 8); // a banner showing from before
        sound.stopMusic();
        if (c.music) {
            sound.playMusic(c.music);
            sound.setMusicFadeTarget(1.0f);
        }
        NamedWorld world(c.stage);
        play(world, "ShowStageInfo\n");
        const auto& layer = screenFades().fades(ScreenFadeManger::kLetterBoxLayer);
        if (c.shown) {
            ASSERT_EQ(layer.size(), 2u);
            const auto* box = dynamic_cast<const ScreenFadeManger::LetterBoxFade*>(layer[1].get());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->leftCaption, NameHash(std::string(c.stage) + " name").value);
            EXPECT_EQ(box->rightCaption, c.right);
            EXPECT_EQ(box->hold, ScreenFadeManger::kTimedLetterBoxHoldFrames * ScreenFadeManger::kFrameMicros);
        } else {
            ASSERT_EQ(layer.size(), 1u);
            // Without music the old banner stays; without a stage name it leaves.
            EXPECT_EQ(layer[0]->state == ScreenFadeManger::FadingOut, c.music != nullptr);
        }
    }
}

// "ShowEffect" queues a back effect playing the animation at the cell in the script's stage.
TEST_F(MusicInfo, ShowEffectQueuesABackEffectAtTheCell)
{
    play(stage.world, "ShowEffect dust_puff (3, 1)\n");
    const auto& pending = stage.world.objects().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].type, kObjectFrontEffect - 1);
    auto effect = std::dynamic_pointer_cast<AnimeDeco>(pending[0].object);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->packName, "fx");
    EXPECT_EQ(effect->animationName, "dust_puff");
    EXPECT_EQ(effect->col, 3);
    EXPECT_EQ(effect->row, 1);
    EXPECT_FALSE(effect->flipX);
}

// "InvokeCScript" starts the compiled sequence of that name beside the script, which does not wait
// for it; an empty or unknown name starts nothing and the script goes on.
TEST_F(MusicInfo, InvokeCScriptStartsACompiledSequenceByName)
{
    auto controller = startScript(stage.world,
        "InvokeCScript demo_gate_rumble\nInvokeCScript \"\"\nInvokeCScript no_such_sequence\nSetFlag %after\n");
    stage.world.stepSequences();
    ASSERT_EQ(stage.world.runningSequences().size(), 2u) << "started in the tick of its line";
    for (int i = 0; i < 4; ++i)
        stage.world.stepSequences();
    EXPECT_EQ(getNamedFlag(&stage.world, "%after"), 1);
    size_t others = 0;
    for (const auto& sequence : stage.world.runningSequences())
        others += sequence != controller ? 1 : 0;
    EXPECT_EQ(others, 1u) << "only the named sequence started";
}
