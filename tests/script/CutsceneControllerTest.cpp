// The cutscene interpreter playing scripts written as text on a small play world: line timing,
// labels and jumps, blocking and non-blocking lines, the flow commands' branches on flags, gems and
// pearls, the per-tick pass bound, the script lock's balance and the script reader's attacks.
#include "script/CutsceneController.h"

#include "characters/CommandableActor.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "script/NamedFlags.h"
#include "support/AllocationWatch.h"
#include "support/FifoWatch.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/StageFolder.h"
#include "support/StubActor.h"
#include "support/TempFolder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class Cutscene : public ::testing::Test
{
protected:
    StageFolder folder;
    ObjectStage stage {R"(
        ..........
        ..........
        ##########
    )"};

    void SetUp() override { stage.placePlayer(1, 1); }

    // A controller over the stage holding `text`, handed to the world.
    std::shared_ptr<CutsceneController> run(const std::string& text, bool conversation = false)
    {
        auto controller = std::make_shared<CutsceneController>(stage.world);
        if (conversation)
            controller->bindSelf(NameHash("nobody").value);
        controller->loadScriptText(text);
        stage.world.addSequence(controller);
        return controller;
    }

    int32_t flag(const char* name) { return getNamedFlag(&stage.world, name); }
    void setFlag(const char* name, int32_t value) { setNamedFlag(&stage.world, name, value); }
    bool listed(const std::shared_ptr<CutsceneController>& c) const
    {
        for (const auto& s : stage.world.runningSequences())
            if (s == c)
                return true;
        return false;
    }
    int32_t lock() { return stage.world.player().scriptLock; }
};

TEST_F(Cutscene, LinesTakeATickEachUnlessTheyChainOn)
{
    // One blocking line done at once: started and done at tick 1, the script runs out at tick 2,
    // the world drops it at tick 3.
    auto one = run("Wait 1\n");
    stage.tick();
    EXPECT_FALSE(one->isFinished());
    EXPECT_TRUE(one->runningCommands().empty());
    stage.tick();
    EXPECT_TRUE(one->isFinished());
    EXPECT_TRUE(listed(one));
    stage.tick();
    EXPECT_FALSE(listed(one));

    // Lines that are done and chain on (a condition that does not hold) all run in one tick; so
    // does a jump, and the script that runs out meanwhile finishes in that tick.
    auto chain = run("If %never true wait\nIf %never true wait\nGoTo end\nWait 50\nend:\n");
    stage.tick();
    EXPECT_TRUE(chain->isFinished());

    // SetFlag is done with Done: each takes its own tick.
    auto flags = run("SetFlag %a\nSetFlag %b\n");
    stage.tick();
    EXPECT_EQ(flag("%a"), 1);
    EXPECT_EQ(flag("%b"), 0);
    stage.tick();
    EXPECT_EQ(flag("%b"), 1);
}

TEST_F(Cutscene, WaitHoldsItsLineForItsCount)
{
    struct Case
    {
        const char* count;
        int ticksUntilNext; // the tick in which the line after it runs
    };
    for (const Case& c :
        {Case {"1", 2}, Case {"3", 4}, Case {"0", 2}, Case {"-5", 2}, Case {"-2147483648", 2}, Case {"x", 2}}) {
        setFlag("%after", 0);
        auto script = run(std::string("Wait ") + c.count + "\nSetFlag %after\n");
        int ticks = 0;
        while (flag("%after") == 0 && ticks < 10) {
            stage.tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksUntilNext) << "Wait " << c.count;
    }
}

TEST_F(Cutscene, LabelsAndJumps)
{
    // A loop with a blocking line: the counter climbs one per two ticks (Wait 1 then GoTo chained).
    auto loop = run("top:\nSetFlag %seen\nIf %stop true abort\nGoTo top\n");
    stage.tick(3);
    EXPECT_FALSE(loop->isFinished());
    setFlag("%stop", 1);
    stage.tick();
    EXPECT_TRUE(loop->isFinished());

    // A label defined twice: jumps go to the second. A label followed by a command on its line
    // loses the command. Label names keep their case.
    auto twice = run("GoTo here\nhere:\nSetFlag %first\nhere:\nSetFlag %second\nkeep: SetFlag %lost\nGoTo Keep\n");
    stage.tick(4);
    EXPECT_EQ(flag("%first"), 0);
    EXPECT_EQ(flag("%second"), 1);
    EXPECT_EQ(flag("%lost"), 0);
    EXPECT_EQ(twice->scriptEntries().size(), 4u) << "labels and the lost command leave no entry";
    EXPECT_EQ(twice->scriptLabels().at(NameHash("keep").value), 3u);
    EXPECT_TRUE(twice->isFinished()) << "\"Keep\" is not \"keep\": the jump ends the script";

    // A jump to a label the script lacks ends it with the warning; one to a label after the last
    // line ends it at the next pass.
    LogCapture log;
    auto bad = run("GoTo nowhere\nSetFlag %after_bad\n");
    stage.tick(2);
    EXPECT_TRUE(bad->isFinished());
    EXPECT_EQ(flag("%after_bad"), 0);
    EXPECT_TRUE(log.contains("Tried to jump to an invalid location!  Script aborting.")) << log.joined();
    auto past = run("GoTo end\nSetFlag %skipped\nend:\n");
    stage.tick();
    EXPECT_TRUE(past->isFinished());
    EXPECT_EQ(flag("%skipped"), 0);
}

TEST_F(Cutscene, NonBlockingLinesRunBesideTheScript)
{
    // "Wait! 100" keeps running while the next line starts at the next tick.
    auto script = run("Wait! 100\nSetFlag %next\nWait 5\n");
    stage.tick();
    EXPECT_EQ(script->runningCommands().size(), 1u);
    EXPECT_EQ(flag("%next"), 0);
    stage.tick();
    EXPECT_EQ(flag("%next"), 1);
    EXPECT_EQ(script->runningCommands().size(), 1u) << "the non-blocking wait goes on";

    // Abort ends the script although a non-blocking command still runs.
    auto aborted = run("Wait! 100\nAbort\nSetFlag %never_set\n");
    stage.tick(3);
    EXPECT_TRUE(aborted->isFinished());
    EXPECT_EQ(flag("%never_set"), 0);
}

TEST_F(Cutscene, IfBranchesOnAFlag)
{
    // Wait: holds while the flag is at 0 with sense false... and goes on at once with sense true.
    auto waits = run("If %door false wait\nSetFlag %opened\n");
    stage.tick(3);
    EXPECT_EQ(flag("%opened"), 0);
    setFlag("%door", 2);
    stage.tick(2);
    EXPECT_EQ(flag("%opened"), 1);
    auto passes = run("If %missing true wait\nSetFlag %passed\n");
    stage.tick();
    EXPECT_EQ(flag("%passed"), 1);

    // Goto on the flag, action words in any case; labels as written.
    setFlag("%key", 1);
    auto jumps = run("If %key true GOTO has\nSetFlag %without\nAbort\nhas:\nSetFlag %with\n");
    stage.tick(2);
    EXPECT_EQ(flag("%with"), 1);
    EXPECT_EQ(flag("%without"), 0);
    auto aborts = run("If %key true Abort\nSetFlag %not_here\n");
    stage.tick(2);
    EXPECT_TRUE(aborts->isFinished());
    EXPECT_EQ(flag("%not_here"), 0);
}

TEST_F(Cutscene, ConditionalLinesThatDoNotReadAreDropped)
{
    struct Case
    {
        const char* line;
        const char* warning;
    };
    for (const Case& c : {
             Case {"If %f true goto", "If action was 'goto', but no label was specified."},
             Case {"If %f true jump there", "If action 'jump'"},
             // The sense token is used up even when it is no bool: the label reads as the action.
             Case {"If %f goto there", "If action 'there'"},
             Case {"IfCollectedOver 3 gems", "syntax was invalid"},
             Case {"IfCollectedUnder 3 gems hop", "If action 'hop'"},
             Case {"GoTo", "Command < GoTo >, syntax was invalid.  The command will be ignored."},
             Case {"if %f true wait", "Command < if > not recognized."},
         }) {
        LogCapture log;
        CutsceneController controller(stage.world);
        controller.parseScriptLine(c.line);
        EXPECT_TRUE(controller.scriptEntries().empty()) << c.line;
        EXPECT_TRUE(log.contains(c.warning)) << c.line << ": " << log.joined();
    }
}

TEST_F(Cutscene, CollectedCountsAreTestedStrictly)
{
    const bool wasFake = saveGame().fakeGemCountEnabled();
    const int32_t fakeWas = saveGame().fakeGemCount();
    saveGame().setFakeGemCountEnabled(true);
    struct Case
    {
        int32_t gems;
        const char* line;
        bool met;
    };
    for (const Case& c :
        {Case {10, "IfCollectedOver 10 gems goto yes", false}, Case {11, "IfCollectedOver 10 Gem goto yes", true},
            Case {10, "IfCollectedUnder 10 gems goto yes", false}, Case {9, "IfCollectedUnder 10 gems goto yes", true},
            Case {500, "IfCollectedOver 10 rubies goto yes", false}, // never met
            Case {0, "IfCollectedUnder 10 rubies goto yes", false}}) {
        saveGame().setFakeGemCount(c.gems);
        setFlag("%yes", 0);
        run(std::string(c.line) + "\nAbort\nyes:\nSetFlag %yes\n");
        stage.tick(2);
        EXPECT_EQ(flag("%yes"), c.met ? 1 : 0) << c.line << " at " << c.gems;
    }
    saveGame().setFakeGemCount(fakeWas);
    saveGame().setFakeGemCountEnabled(wasFake);

    // Pearls count the high half of every stage's collected bits.
    SaveGame::LevelSaveData& record = saveGame().levelRecord(NameHash("cutscene_pearls").value);
    const int32_t bitsWere = record.collectedBits;
    const int32_t pearls = saveGame().pearlCount();
    record.collectedBits = int32_t(uint32_t(bitsWere) | 0x00070000u);
    const int32_t now = saveGame().pearlCount();
    ASSERT_GT(now, pearls);
    setFlag("%yes", 0);
    run("IfCollectedOver " + std::to_string(now - 1) + " pearls goto yes\nAbort\nyes:\nSetFlag %yes\n");
    stage.tick(2);
    EXPECT_EQ(flag("%yes"), 1);
    setFlag("%yes", 0);
    run("IfCollectedOver " + std::to_string(now) + " pearl goto yes\nAbort\nyes:\nSetFlag %yes\n");
    stage.tick(2);
    EXPECT_EQ(flag("%yes"), 0);
    record.collectedBits = bitsWere;
}

TEST_F(Cutscene, ALoopThatNeverWaitsEndsItsTickWithAWarning)
{
    LogCapture log;
    auto spin = run("top:\nIf %never true wait\nGoTo top\n");
    stage.tick();
    EXPECT_FALSE(spin->isFinished());
    EXPECT_TRUE(log.contains("lines in one tick without one that waits; the tick ends here.")) << log.joined();
    // The script goes on at the next tick; every tick ends, and the warning is not repeated.
    const size_t lines = log.lines().size();
    stage.tick(3);
    EXPECT_FALSE(spin->isFinished());
    EXPECT_EQ(log.lines().size(), lines) << log.joined();
    // Ten seconds of ticks that all end at the bound: the loop cannot be waiting for anything, and
    // the script ends (as a start-up script must, or the stage load would hang on it).
    for (int i = 4; i < CutsceneController::kMaxSpinningTicks - 1; ++i)
        spin->update();
    EXPECT_FALSE(spin->isFinished());
    spin->update();
    EXPECT_TRUE(spin->isFinished());
    EXPECT_TRUE(log.contains("has not waited for 600 ticks.  Script aborting.")) << log.joined();

    // A loop that waits now and then is never ended that way.
    auto polls = run("top:\nIf %never true wait\nIf %never true wait\nWait 1\nGoTo top\n");
    for (int i = 0; i < CutsceneController::kMaxSpinningTicks + 10; ++i)
        polls->update();
    EXPECT_FALSE(polls->isFinished());

    // A loop that piles up non-blocking commands (one more each tick) ends when too many
    // would run at once.
    LogCapture pile;
    auto heap = run("top:\nWait! 100000\nGoTo top\n");
    stage.tick(int(CutsceneController::kMaxRunningCommands) - 20);
    EXPECT_FALSE(heap->isFinished());
    stage.tick(40);
    EXPECT_TRUE(heap->isFinished());
    EXPECT_LE(heap->runningCommands().size(), CutsceneController::kMaxRunningCommands);
    EXPECT_TRUE(pile.contains("commands at once.  Script aborting.")) << pile.joined();

    // A loop of long non-blocking speech lines: what the commands hold is bounded too, not only
    // their count (each holds its list of 20,000 lines whole).
    std::string speech = "[\"a\"";
    for (int i = 1; i < 20000; ++i)
        speech += ",\"a\"";
    LogCapture heavy;
    auto hoard = run("top:\nSpeakActor! hamm " + speech + "] 100\nGoTo top\n");
    const AllocationWatch watch;
    stage.tick(int(CutsceneController::kMaxRunningCommands) + 20);
    EXPECT_TRUE(hoard->isFinished());
    EXPECT_TRUE(heavy.contains("bytes of commands at once.  Script aborting.")) << heavy.joined();
    if (AllocationWatch::available()) {
        EXPECT_LT(watch.peakBytes(), size_t(32) << 20);
    }
}

TEST_F(Cutscene, AConversationHoldsTheScriptLockOnceAndAlwaysGivesItBack)
{
    struct Case
    {
        const char* name;
        const char* script;
    };
    for (const Case& c : {Case {"runs out", "If %out false wait\n"}, Case {"aborts", "If %out false wait\nAbort\n"},
             Case {"jumps nowhere", "If %out false wait\nGoTo nowhere\n"},
             Case {"jumps back to its first line", "top:\nWait 1\nIf %out true abort\nGoTo top\n"},
             Case {"if aborts", "top:\nIf %out true abort\nWait 1\nGoTo top\n"}}) {
        setFlag("%out", 0);
        auto talk = run(c.script, true);
        stage.tick();
        EXPECT_EQ(lock(), 1) << c.name;
        stage.tick(4);
        EXPECT_EQ(lock(), 1) << c.name << ": raised once, whatever the script does";
        setFlag("%out", 1);
        stage.tick(3);
        EXPECT_TRUE(talk->isFinished()) << c.name;
        EXPECT_EQ(lock(), 0) << c.name;
    }

    // A conversation that fails to load never raised the lock and takes nothing from another's.
    auto holder = run("Wait 100\n", true);
    stage.tick();
    ASSERT_EQ(lock(), 1);
    auto empty = std::make_shared<CutsceneController>(stage.world);
    empty->bindSelf(NameHash("hildi").value);
    empty->loadScript("no_such_script");
    stage.world.addSequence(empty);
    stage.tick();
    EXPECT_TRUE(empty->isFinished());
    EXPECT_EQ(lock(), 1);

    // Dropped at a return to a checkpoint before its end: the lock comes back (the restore places
    // the player afresh too, so the script's own hold says whether it gave the lock back).
    (void)stage.world.saveCheckpoint();
    stage.world.restoreCheckpoint();
    EXPECT_FALSE(listed(holder));
    EXPECT_FALSE(holder->holdsScriptLock());
    EXPECT_EQ(lock(), 0);

    // A script that is no conversation never touches the lock.
    run("Wait 3\n");
    stage.tick(5);
    EXPECT_EQ(lock(), 0);
}

// A script the interpreter ends gives back what its commands took from the player: the controls
// and the letterbox bars. One that ends by itself keeps them (as a script that changes the stage
// means to), and one the world drops gives them back too.
TEST_F(Cutscene, AScriptTheInterpreterEndsGivesBackTheControlsAndLetterbox)
{
    struct Case
    {
        const char* name;
        const char* ending; // after "SuspendPlayerControl"
        int ticks;
        bool givenBack;
    };
    const int spin = CutsceneController::kMaxSpinningTicks + 2;
    for (const Case& c : {Case {"jumps nowhere", "GoTo nowhere\n", 3, true},
             Case {"never waits", "top:\nIf %never true wait\nGoTo top\n", spin, true},
             Case {"too many at once", "top:\nWait! 100000\nGoTo top\n", 300, true},
             Case {"runs out", "Wait 1\n", 3, false}, Case {"aborts", "Abort\n", 3, false}}) {
        SCOPED_TRACE(c.name);
        screenFades().clear();
        auto script = run(std::string("SuspendPlayerControl\n") + c.ending);
        stage.tick();
        EXPECT_EQ(lock(), 1);
        ASSERT_EQ(screenFades().fades(ScreenFadeManger::kLetterBoxLayer).size(), 1u);
        for (int i = 1; i < c.ticks && !script->isFinished(); ++i)
            script->update();
        ASSERT_TRUE(script->isFinished());
        EXPECT_EQ(lock(), c.givenBack ? 0 : 1);
        EXPECT_EQ(script->controlsHeld(), c.givenBack ? 0 : 1);
        EXPECT_EQ(screenFades().fades(ScreenFadeManger::kLetterBoxLayer).back()->state == ScreenFadeManger::FadingOut,
            c.givenBack)
            << "the bars slide out";
        stage.world.player().adjustScriptLock(true);
        stage.tick();
    }

    // Dropped at a return to a checkpoint: the player is placed afresh, its locks all gone, and the
    // bars the script pushed slide out.
    screenFades().clear();
    (void)stage.world.saveCheckpoint();
    auto talk = run("SuspendPlayerControl\nSuspendPlayerControl true\nWait 100\n", true);
    stage.tick(3);
    EXPECT_EQ(lock(), 3);
    EXPECT_EQ(talk->controlsHeld(), 2);
    EXPECT_TRUE(talk->letterboxHeld());
    stage.world.restoreCheckpoint();
    EXPECT_FALSE(listed(talk));
    EXPECT_EQ(lock(), 0);
    EXPECT_EQ(talk->controlsHeld(), 0);
    EXPECT_FALSE(talk->letterboxHeld());
    EXPECT_EQ(screenFades().fades(ScreenFadeManger::kLetterBoxLayer).back()->state, ScreenFadeManger::FadingOut);
    screenFades().clear();
}

using TestActor = StubActor;

TEST_F(Cutscene, ActorNamesBindTheLastCharacterOfTheirKind)
{
    const auto& names = CutsceneController::actorNames();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_STREQ(names[15].name, "swatrz");
    EXPECT_EQ(names[15].kind, 104);

    auto first = std::make_shared<TestActor>();
    auto second = std::make_shared<TestActor>();
    stage.insert(38, first);
    stage.insert(38, second);
    CutsceneController controller(stage.world);
    std::shared_ptr<Objects::GameObject> object;
    ASSERT_TRUE(controller.findActorObject(NameHash("hildi").value, object));
    EXPECT_EQ(object, second);
    std::shared_ptr<CommandableActor> actor;
    ASSERT_TRUE(controller.findActor(NameHash("hildi").value, actor));
    EXPECT_EQ(actor.get(), static_cast<CommandableActor*>(second.get()));
    int32_t kind = 0;
    EXPECT_TRUE(controller.actorKind(NameHash("dean").value, kind));
    EXPECT_EQ(kind, 11);
    EXPECT_FALSE(controller.findActor(NameHash("dean").value, actor)) << "no foreman on this stage";

    // "self" reaches the actor only, not its kind or object.
    EXPECT_FALSE(controller.isConversation());
    controller.bindSelf(NameHash("hildi").value);
    EXPECT_TRUE(controller.isConversation());
    std::shared_ptr<CommandableActor> self;
    ASSERT_TRUE(controller.findActor(NameHash("self").value, self));
    EXPECT_EQ(self, actor);
    kind = -7;
    EXPECT_FALSE(controller.actorKind(NameHash("self").value, kind));
    EXPECT_EQ(kind, -7);
    EXPECT_FALSE(controller.findActorObject(NameHash("self").value, object));
}

TEST_F(Cutscene, TheReaderTakesLinesAsWrittenAndRefusesWhatItCannotTrust)
{
    // Loose files: CR, LF and CR LF end lines; the last line needs no end; comments only with "#"
    // first; a line of blanks is passed over; a line cut in the middle of its word is unknown.
    folder.writeScript("ends", "# comment\r\nSetFlag %crlf\rSetFlag %cr\n   \n  # not a comment\nSetFlag %last");
    LogCapture log;
    CutsceneController ends(stage.world);
    ends.loadScript("ends");
    EXPECT_EQ(ends.scriptEntries().size(), 3u) << log.joined();
    EXPECT_TRUE(log.contains("Command < # > not recognized.")) << log.joined();

    // Names from data: only plain names reach the store.
    for (const char* name : {"", "../ends", "scripts/ends", "/etc/passwd", "a\\b", ".."}) {
        LogCapture refused;
        CutsceneController controller(stage.world);
        controller.loadScript(name);
        EXPECT_TRUE(controller.scriptEntries().empty()) << name;
        EXPECT_TRUE(refused.contains("failed to load")) << name << ": " << refused.joined();
    }

    // Too large a file is refused whole; a missing one, a folder, a FIFO and a link that leads out
    // of the data folder are not read: each says why, and the script ends at once. A link inside
    // the folder is read.
    folder.writeScript("huge", std::string(CutsceneController::kMaxScriptBytes, '#') + "\nSetFlag %huge\n");
    std::filesystem::create_directories(folder.path() + "/scripts/folder.txt");
    ASSERT_TRUE(makeFifo(folder.path() + "/scripts/pipe.txt"));
    TempFolder elsewhere;
    std::filesystem::create_symlink(
        elsewhere.write("secret.txt", "SetFlag %secret\n"), folder.path() + "/scripts/out.txt");
    std::filesystem::create_symlink("ends.txt", folder.path() + "/scripts/alias.txt");
    const struct
    {
        const char* name;
        const char* why;
    } refusals[] = {
        {"huge", "is larger than"},
        {"missing", "there is no such script"},
        {"folder", "is not a regular file"},
        {"pipe", "is not a regular file"},
        {"out", "leads out of the data folder"},
    };
    for (const auto& refusal : refusals) {
        LogCapture refused;
        auto controller = std::make_shared<CutsceneController>(stage.world);
        EXPECT_TRUE(returnsWithoutWaitingOn(folder.path() + "/scripts/pipe.txt", [&] {
            controller->loadScript(refusal.name);
        })) << refusal.name;
        EXPECT_TRUE(controller->scriptEntries().empty()) << refusal.name;
        EXPECT_TRUE(refused.contains(std::string("Cutscene ") + refusal.name + " failed to load")) << refused.joined();
        EXPECT_TRUE(refused.contains(refusal.why)) << refusal.name << ": " << refused.joined();
        stage.world.addSequence(controller);
        stage.tick();
        EXPECT_TRUE(controller->isFinished()) << refusal.name;
    }
    EXPECT_EQ(flag("%huge"), 0);
    EXPECT_EQ(flag("%secret"), 0);
    CutsceneController alias(stage.world);
    alias.loadScript("alias");
    EXPECT_EQ(alias.scriptEntries().size(), 3u) << "a link inside the data folder";

    // NUL bytes and unknown words drop their own line only.
    CutsceneController odd(stage.world);
    odd.loadScriptText(std::string("SetFlag %a\0b\nBogus 1 2 3\nSetFlag %z\n", 36));
    EXPECT_EQ(odd.scriptEntries().size(), 2u);

    // The archive, once present, is the only source.
    folder.writeScriptArchive({{"packed.txt", "SetFlag %packed\nSetFlag %two\n"}});
    CutsceneController packed(stage.world);
    packed.loadScript("packed");
    EXPECT_EQ(packed.scriptEntries().size(), 2u);
    LogCapture gone;
    CutsceneController loose(stage.world);
    loose.loadScript("ends");
    EXPECT_TRUE(loose.scriptEntries().empty());
    EXPECT_TRUE(gone.contains("Cutscene ends failed to load")) << gone.joined();
}

} // namespace
