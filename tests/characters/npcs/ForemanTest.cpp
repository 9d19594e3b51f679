// The foreman on a small stage with the demo "dean" sheet: the punt and the drop driven by a
// script through "AnimateActor", the talking alternation and its unsigned variant choice, the talk
// zone, and the blob that lets a checkpoint resume a punt.
#include "characters/npcs/Foreman.h"

#include "characters/Miner.h"
#include "characters/ScriptedCharacter.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/DemoSheet.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/NameHashOf.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScratchStage.h"
#include "support/ScriptRun.h"
#include "support/StageFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The foreman sits at (2, 2) on a ledge; a rock stands in the way of the punted player's drop,
// which ends on the floor at row 8.
constexpr const char* kMap = R"(
    ..........
    ..........
    ..........
    #####.....
    ..........
    .......#..
    ..........
    ..........
    ..........
    ##########
)";

class ForemanTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("dean"); }
    void SetUp() override
    {
        foreman = stage.make<Foreman>(ObjectTypeRegistry::instance().typeByName("foreman"), 2, 2);
        ASSERT_NE(foreman, nullptr);
        foreman->buildVisuals();
        foreman->reset();
    }

    struct Seen
    {
        int col, row;
        uint32_t animation;
        bool frozen;
    };
    // Runs a script line and then ticks, noting the player's cell, its requested animation and
    // whether a frozen record waits for its next tick, after every tick.
    std::vector<Seen> run(const std::string& line, int ticks)
    {
        auto script = startScript(stage.world, line);
        std::vector<Seen> seen;
        for (int i = 0; i < ticks; ++i) {
            stage.tick();
            const Miner& p = stage.world.player();
            seen.push_back(
                {p.col(), p.row(), p.requestedAnimation(), p.scriptedPending != 0 && p.scriptedControls.freeze != 0});
        }
        return seen;
    }
    int thuds() const
    {
        const auto names = sounds.namesOf("playSound");
        return int(std::count(names.begin(), names.end(), "boar_thud"));
    }

    StageFolder folder;
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {kMap};
    std::shared_ptr<Foreman> foreman;
};

TEST_F(ForemanTest, PuntKnocksThePlayerTwoRightThenDropsItSixRowsThroughAnything)
{
    stage.placePlayer(4, 2);
    const auto seen = run("AnimateActor dean punt\n", 12);
    EXPECT_EQ(foreman->mainPart.idleAnimation, hashOf("sitting"));
    // The script's line runs in the first tick's sequence pass, after the objects: the punt's ten
    // ticks are the next ten.
    const uint32_t sit = hashOf("sit"), bunted = hashOf("bunted"), fall = hashOf("fall_loop");
    const std::vector<Seen> expected = {
        {4, 2, seen[0].animation, false},
        {4, 2, sit, true},
        {4, 2, sit, true},
        {5, 2, bunted, true},
        {6, 2, bunted, true},
        {7, 3, fall, true},
        {7, 4, fall, true},
        {7, 5, fall, true}, // inside the rock: the drop does not look at tiles
        {7, 6, fall, true},
        {7, 7, fall, true},
        {7, 8, fall, true},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "tick " << i + 1);
        EXPECT_EQ(seen[i].col, expected[i].col);
        EXPECT_EQ(seen[i].row, expected[i].row);
        EXPECT_EQ(seen[i].animation, expected[i].animation);
        EXPECT_EQ(seen[i].frozen, expected[i].frozen);
    }
    EXPECT_EQ(thuds(), 1) << sounds.transcript();
    EXPECT_EQ(foreman->state, Foreman::StateIdle);
    EXPECT_EQ(foreman->puntCounter, Foreman::kPuntTicks);
    // After the punt the player is its own again and stands on the floor.
    EXPECT_EQ(seen[11].col, 7);
    EXPECT_EQ(seen[11].row, 8);
    EXPECT_FALSE(seen[11].frozen);
}

TEST_F(ForemanTest, PuntOfAPlayerElsewhereOnlyFreezesItAndAsksItToSit)
{
    stage.placePlayer(0, 2);
    const auto seen = run("AnimateActor dean punt\n", 12);
    int frozen = 0;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.col, 0);
        EXPECT_EQ(s.row, 2);
        frozen += s.frozen ? 1 : 0;
    }
    // Frozen through the sitting and the two knocks that find nobody; sitting is all it does.
    EXPECT_EQ(frozen, 4);
    EXPECT_EQ(seen[1].animation, hashOf("sit"));
    EXPECT_EQ(seen[11].animation, hashOf("sit"));
    EXPECT_EQ(thuds(), 0);
    EXPECT_EQ(foreman->state, Foreman::StateIdle);

    // A player who walks into the kick's cell once the knocks are under way is still knocked.
    stage.placePlayer(0, 2);
    auto script = startScript(stage.world, "AnimateActor dean punt\n");
    stage.tick();
    EXPECT_EQ(foreman->mainPart.currentAnimation, hashOf("punt"));
    stage.tick(3);
    stage.placePlayer(4, 2);
    stage.tick();
    EXPECT_EQ(stage.world.player().col(), 5);
    EXPECT_EQ(thuds(), 0) << "the thud belongs to the first knock only";
}

// A foreman by the map's right edge and foot, the player on the ledge in the kick's cell, the last
// column: the knocks and the drop stop at the last column and row of the map, so the punt never
// leaves the player outside it.
TEST(ForemanAtTheEdge, PuntKeepsThePlayerInsideTheMap)
{
    loadDemoSheet("dean");
    StageFolder folder;
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {R"(
    ..........
    ..........
    ..........
    ##########
    ..........
)"};
    auto foreman = stage.make<Foreman>(ObjectTypeRegistry::instance().typeByName("foreman"), 7, 2);
    ASSERT_NE(foreman, nullptr);
    foreman->buildVisuals();
    foreman->reset();
    stage.placePlayer(9, 2);
    auto script = startScript(stage.world, "AnimateActor dean punt\n");
    int knocked = 0;
    for (int i = 0; i < 12; ++i) {
        stage.tick();
        const Miner& p = stage.world.player();
        knocked += p.requestedAnimation() == hashOf("bunted") ? 1 : 0;
        EXPECT_TRUE(p.col() >= 0 && p.col() < 10 && p.row() >= 0 && p.row() < 5)
            << "tick " << i + 1 << ": " << p.col() << "," << p.row();
    }
    EXPECT_EQ(knocked, 2) << "both knocks found the player";
    EXPECT_EQ(stage.world.player().col(), 9);
    EXPECT_EQ(stage.world.player().row(), 4);
    EXPECT_EQ(foreman->state, Foreman::StateIdle);
}

TEST_F(ForemanTest, DropPlaysTheCharactersPlopAndWaitsForTheIdleLoop)
{
    struct Case
    {
        int32_t character;
        const char* plop;
    };
    for (const Case& c : {Case {0, "drop_fred_plop"}, Case {1, "drop_hildi_plop"}}) {
        SCOPED_TRACE(c.plop);
        setNamedFlag(&stage.world, "$character", c.character);
        stage.placePlayer(8, 8);
        auto script = startScript(stage.world, "AnimateActor dean drop\n");
        stage.tick();
        EXPECT_EQ(foreman->state, Foreman::StateDropping);
        EXPECT_EQ(foreman->mainPart.currentAnimation, hashOf("drop_fred"));
        EXPECT_EQ(foreman->blinkLayer.currentAnimation, hashOf(c.plop));
        // The drop animation runs out, the idle "sitting" takes over, and its first whole loop
        // ends the wait; blinking resumes only then.
        int ticks = 0;
        while (foreman->state == Foreman::StateDropping && ticks < 400) {
            EXPECT_NE(foreman->blinkLayer.currentAnimation, hashOf("sit_blink"));
            stage.tick();
            ++ticks;
        }
        EXPECT_EQ(foreman->state, Foreman::StateIdle);
        // A logic tick is ten animation ticks: the drop's 18 and the idle's loop of 60.
        EXPECT_GE(ticks, (18 + 60) / 10) << "not before the drop and a loop of the idle have played";
        EXPECT_EQ(foreman->mainPart.currentAnimation, hashOf("sitting"));
        stage.tick();
        EXPECT_EQ(foreman->blinkLayer.currentAnimation, hashOf("sit_blink"));
    }
    // Names the foreman does not know change nothing.
    auto script = startScript(stage.world, "AnimateActor dean wave\n");
    stage.tick();
    EXPECT_EQ(foreman->state, Foreman::StateIdle);
}

TEST_F(ForemanTest, HisOwnTalkScriptCanKickThePlayerWhoPressedUse)
{
    folder.writeScript("dean_kick", "AnimateActor self punt\nSetFlag %kicked\n");
    foreman->talkScript = "dean_kick";
    GameplayFakeDevice pad;
    stage.placePlayer(4, 2);
    stage.world.setTickCount(1);
    pad.latch(controlButtonBit(BTN_FCDOWN), 1);
    stage.tick();
    pad.latch(0, 2);
    for (int tick = 0; tick < 14; ++tick)
        stage.tick();
    EXPECT_EQ(getNamedFlag(&stage.world, "%kicked"), 1);
    EXPECT_EQ(stage.world.player().col(), 7);
    EXPECT_EQ(stage.world.player().row(), 8);
}

TEST_F(ForemanTest, TalkAlternatesAndPicksTheVariantFromTheUnsignedLowByte)
{
    struct Case
    {
        uint32_t code;
        const char* variant; // null: the call after a talking one starts nothing
    };
    const Case cases[] = {{'a', "sit_talk_1"}, {'b', nullptr}, {0x81, "sit_talk"}, {0x81, nullptr}, {0x1FF, "sit_talk"},
        {0x1FF, nullptr}, {0x80, "sit_talk_2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        foreman->setIdleAnimation(hashOf("sitting"));
        const size_t voices = sounds.namesOf("playSound").size();
        foreman->talk(c.code);
        EXPECT_EQ(foreman->mainPart.currentAnimation, hashOf(c.variant ? c.variant : "sitting"));
        EXPECT_EQ(sounds.namesOf("playSound").size(), voices + 1);
        EXPECT_EQ(sounds.namesOf("playSound").back(), "talk_dean");
    }
}

TEST_F(ForemanTest, LooksZoneMeetingSpotAndTheBlobThatResumesAPunt)
{
    int32_t x = 0, y = 0, col = 0, row = 0, facing = 0;
    foreman->getSpeechAnchor(x, y);
    EXPECT_EQ(x, 2 * 32 + 32);
    EXPECT_EQ(y, 2 * 32 - 8);
    foreman->getMeetingSpot(col, row, facing);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(facing, BaseNPC::kFacingLeft);
    foreman->facing = BaseNPC::kFacingLeft;
    foreman->getSpeechAnchor(x, y);
    EXPECT_EQ(x, 2 * 32 - 10);
    foreman->getMeetingSpot(col, row, facing);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(facing, BaseNPC::kFacingRight);
    for (int c = -1; c <= 5; ++c)
        EXPECT_EQ(foreman->occupies(c, 2), c >= 0 && c <= 4) << c;
    EXPECT_FALSE(foreman->occupies(2, 1));

    foreman->state = Foreman::StatePunting;
    foreman->puntCounter = 6;
    foreman->talkScript = "dean_talk";
    Bytes blob;
    serializeFields(blob, *foreman);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(
        scratchStage(), ObjectTypeRegistry::instance().typeByName("foreman"), 2, 2, blob, made, false));
    auto copy = std::dynamic_pointer_cast<Foreman>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->state, Foreman::StatePunting);
    EXPECT_EQ(copy->puntCounter, 6);
    EXPECT_EQ(copy->talkScript, "dean_talk");
    // State, count, then the two scripts each ending in its NUL.
    EXPECT_EQ(blob.size(), 4u + 4u + 1u + 10u);
}

} // namespace

namespace {

// The three scripted characters read their script names from level files: a name that is not a
// plain name is dropped with a warning before anything opens it, and a blob cut short keeps the
// defaults for what it lacks.
TEST_F(ForemanTest, ScriptNamesFromAFileMustBePlainNamesAndAShortBlobKeepsDefaults)
{
    for (const char* kind : {"foreman", "gbursti", "varaha"}) {
        SCOPED_TRACE(kind);
        const ObjectType type = ObjectTypeRegistry::instance().typeByName(kind);
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(scratchStage(), type, 1, 1, made));
        auto* character = dynamic_cast<ScriptedCharacter*>(made.get());
        ASSERT_NE(character, nullptr);
        character->touchScript = "../../etc/passwd";
        character->talkScript = "talk_fine";
        Bytes blob;
        serializeFields(blob, *made);
        LogCapture log;
        ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), type, 1, 1, blob, made, false));
        character = dynamic_cast<ScriptedCharacter*>(made.get());
        EXPECT_EQ(character->touchScript, "");
        EXPECT_EQ(character->talkScript, "talk_fine");
        EXPECT_TRUE(log.contains("not a plain name")) << log.joined();
        character->setTalkScript("a/b");
        EXPECT_EQ(character->talkScript, "");
        // Two bytes of a blob: nothing whole to read, every field keeps its default.
        const Bytes cut(blob.begin(), blob.begin() + 2);
        ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), type, 1, 1, cut, made, false));
        character = dynamic_cast<ScriptedCharacter*>(made.get());
        EXPECT_EQ(character->talkScript, "");
    }
}

} // namespace
