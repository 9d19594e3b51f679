// The actor commands on a small stage: each drives the character bound to its actor name through
// CommandableActor (a recording actor counts the calls; a boar character shows the effect on the
// stage), ends when its count runs out, and a name the script does not know logs "Actor not
// found!" and never holds the script.
#include "characters/CommandableActor.h"
#include "characters/NPCMiner.h"
#include "core/NameHash.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/StubActor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kActorCommandsHammKind = 50;

// Logs every call with its arguments, one line each.
class RecordingActor : public StubActor
{
public:
    RecordingActor()
        : StubActor(3, 1)
    {
    }
    void beginScriptControl() override { calls.push_back("begin"); }
    void endScriptControl() override { calls.push_back("end"); }
    void walk(int32_t direction) override { calls.push_back("walk " + std::to_string(direction)); }
    void setPosition(int32_t col, int32_t row, int32_t facing) override
    {
        calls.push_back("place " + std::to_string(col) + " " + std::to_string(row) + " " + std::to_string(facing));
    }
    void setTouchScript(const std::string& name) override { calls.push_back("touch '" + name + "'"); }
    void setTalkScript(const std::string& name) override { calls.push_back("talk '" + name + "'"); }
    void doAction(const std::string& action) override { calls.push_back("action " + action); }
    void setIdleAnimation(const std::string& animation) override { calls.push_back("pose " + animation); }
    void fadeTo(uint32_t argb, uint32_t frames) override
    {
        char line[40];
        std::snprintf(line, sizeof line, "fade %08x %u", argb, frames);
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

class ActorCommands : public ::testing::Test
{
protected:
    ObjectStage stage {R"(
        ........
        ........
        ########
    )"};

    void SetUp() override { stage.placePlayer(7, 1); }

    std::shared_ptr<CutsceneController> run(const std::string& text)
    {
        auto controller = std::make_shared<CutsceneController>(stage.world);
        controller->loadScriptText(text);
        stage.world.addSequence(controller);
        return controller;
    }
    // The actor's calls after each of `ticks` ticks, one entry per tick ("" for a tick without).
    std::vector<std::string> perTick(RecordingActor& actor, int ticks)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i) {
            actor.calls.clear();
            stage.tick();
            std::string joined;
            for (const std::string& call : actor.calls)
                joined += (joined.empty() ? "" : "; ") + call;
            out.push_back(joined);
        }
        return out;
    }
};

TEST_F(ActorCommands, EachCommandCallsItsOperationForItsCount)
{
    struct Case
    {
        const char* script;
        std::vector<std::string> ticks;
    };
    const Case cases[] = {
        // Three steps in three ticks, then the flag line in the fourth.
        {"MoveActor hamm left 3\nSetFlag %after\n", {"walk 2", "walk 2", "walk 2", ""}},
        // No count: the preset single step; a count of 0 or less still walks once.
        {"MoveActor HAMM right\n", {"walk 1", ""}},
        {"MoveActor hamm right 0\n", {"walk 1", ""}},
        {"MoveActor hamm right -5\n", {"walk 1", ""}},
        {"RelocateActor hamm (5, 1) left\n", {"place 5 1 2", ""}},
        {"RelocateActor hamm (2, 0) right\n", {"place 2 0 1", ""}},
        // The fade is started and the script goes on at the next tick.
        {"FadeActor hamm #80ff4020 30\nSetFlag %after\n", {"fade 80ff4020 30", ""}},
        {"SilenceActor hamm\n", {"touch ''; talk ''", ""}},
        {"AnimateActor hamm wave\n", {"action wave", ""}},
        {"AnimateActor hamm wave 4\n", {"action wave", "action wave", "action wave", "action wave", ""}},
        {"SetActorPose hamm hamm_stand\n", {"pose hamm_stand", ""}},
        {"StopBehavior hamm\nResumeDefaultBehavior hamm\n", {"begin", "end", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        stage.world.objects().reset();
        auto actor = std::make_shared<RecordingActor>();
        stage.insert(kActorCommandsHammKind, actor);
        setNamedFlag(&stage.world, "%after", 0);
        auto script = run(c.script);
        EXPECT_EQ(perTick(*actor, int(c.ticks.size())), c.ticks);
        stage.tick(2);
        EXPECT_TRUE(script->isFinished());
        if (std::string(c.script).find("%after") != std::string::npos) {
            EXPECT_EQ(getNamedFlag(&stage.world, "%after"), 1);
        }
    }
}

TEST_F(ActorCommands, FieldsFollowTheirBlobOrder)
{
    // The fade keeps its frames before its colour, the opposite of its line.
    const auto fade = CutComRegistry::instance().createParsed(NameHash("FadeActor"), "Hamm #01020304 7", nullptr);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->syntaxInvalid, 0);
    Bytes blob;
    serializeFields(blob, *fade);
    const uint32_t hamm = NameHash("hamm").value;
    const Bytes expected {
        uint8_t(hamm), uint8_t(hamm >> 8), uint8_t(hamm >> 16), uint8_t(hamm >> 24), 7, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(blob, expected);
    // A direction that is no direction does not read (a line that stops early keeps its defaults).
    for (const char* line : {"", "hamm sideways", "hamm (1, 2)"}) {
        const auto bad = CutComRegistry::instance().createParsed(NameHash("MoveActor"), line, nullptr);
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->syntaxInvalid, 1) << line;
    }
}

TEST_F(ActorCommands, AnUnknownActorLogsAndNeverHoldsTheScript)
{
    LogCapture log;
    auto script = run("MoveActor nobody left 5\nAnimateActor self wave 9\nMurderActor dean\nSetFlag %after\n");
    stage.tick(6);
    EXPECT_TRUE(script->isFinished());
    EXPECT_EQ(getNamedFlag(&stage.world, "%after"), 1);
    int lines = 0;
    for (const std::string& line : log.lines())
        lines += line.find("Actor not found!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 3) << log.joined();
}

TEST_F(ActorCommands, ABoarCharacterIsPlacedFadedAndTakenOffTheStage)
{
    const ObjectType kind = ObjectTypeRegistry::instance().typeByName("miner_hamm");
    auto hamm = stage.make<NPCMiner>(kind, 4, 1);
    ASSERT_NE(hamm, nullptr);
    hamm->buildVisuals();
    hamm->reset();
    run("RelocateActor hamm (1, 1) right\nMoveActor hamm right 2\nFadeActor hamm #00000000 0\n");
    stage.tick(4);
    EXPECT_EQ(hamm->col, 3);
    EXPECT_EQ(hamm->facing, 1);
    EXPECT_EQ(hamm->fadeTarget, 0u);
    EXPECT_EQ(hamm->tint, 0u) << "a fade of no frames lands at the next drawn frame";

    // Murdered through "self" in its own conversation: the character is its own object.
    auto talk = std::make_shared<CutsceneController>(stage.world);
    talk->bindSelf(NameHash("hamm").value);
    talk->loadScriptText("MurderActor self\n");
    stage.world.addSequence(talk);
    stage.tick();
    EXPECT_TRUE(hamm->isRemoved());
    EXPECT_EQ(hamm->fadeTarget, 0u);
    stage.tick(2);
    EXPECT_TRUE(stage.world.objects().ofType(kind).empty()) << "the world dropped it";
}

} // namespace
