// The boar characters on a small stage with the demo "npcboar" sheet: the kinds and definitions
// tables, the mode each character picks and runs, the spawn flag, the talk and touch scripts
// started through the real use button, the operations scripts drive through CommandableActor, the
// fade, the frame events, and the blob.
#include "characters/NPCMiner.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "effects/EmitterManager.h"
#include "effects/GenericChunkEmitter.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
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
#include "support/StageFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// About a sixtieth of a second. The frame event test multiplies it by a number of ticks, so 37
// ticks become 616679 microseconds handed over in a single update.
constexpr int kNPCMinerTickMicros = 16667;

// A ledge with a wall at each end and a gap at column 4; characters stand on row 1.
constexpr const char* kMap = R"(
    ........
    #......#
    ####.###
    ########
)";

// GoogleTest builds a new fixture for each test, so the stage, its objects and the recorded calls
// start afresh. The demo sheet and the frame events are set up once for the whole suite.
class NPCMinerTest : public ::testing::Test
{
protected:
    // The sheet and the frame events have to be in place before the first test places a character,
    // because the tests look animations up by hash and expect the events to fire.
    static void SetUpTestSuite()
    {
        loadDemoSheet("npcboar");
        NPCMiner::registerFrameEvents();
    }
    void SetUp() override
    {
        // A fixed seed makes the random rests, idle variants and wandering repeat from run to run.
        // The loops that wait for something random, such as the 400 ticks for kintyre, depend on
        // that.
        gameSrand(7);
        // Keeps the player out of the way by default; tests about touch and talk move it
        // themselves.
        stage.placePlayer(6, 0);
    }

    // A character of the kind at the cell, set up as a level load leaves it.
    std::shared_ptr<NPCMiner> place(const char* kindName, int col, int row, bool resetNow = true)
    {
        // The name is resolved through the registry, so the character's identity comes from its
        // kind, just as in a level. With resetNow false the caller can store a mode first, since
        // reset is what picks one.
        const ObjectType kind = ObjectTypeRegistry::instance().typeByName(kindName);
        auto npc = stage.make<NPCMiner>(kind, col, row);
        EXPECT_NE(npc, nullptr) << kindName;
        if (npc) {
            npc->buildVisuals();
            if (resetNow)
                npc->reset();
        }
        return npc;
    }
    // Looks the actor up by the hash of its script name, as a running script would. The controller
    // is a local, but the shared pointer keeps the result usable after it is gone. A failed lookup
    // is reported here and returns null.
    std::shared_ptr<CommandableActor> actor(const char* actorName)
    {
        CutsceneController controller(stage.world);
        std::shared_ptr<CommandableActor> found;
        EXPECT_TRUE(controller.findActor(hashOf(actorName), found)) << actorName;
        return found;
    }

    // Members are built in this order and destroyed in reverse, so the stage comes last and goes
    // first. The script folder and both recorders therefore outlive everything standing on it.
    StageFolder folder;
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {kMap};
};

TEST_F(NPCMinerTest, SeventeenKindsEachMakingItsCharacterUnderItsScriptName)
{
    const auto& kinds = NPCMiner::kinds();
    // A hard stop rather than an expectation, because the end of the test indexes rows 10 and 13
    // directly.
    ASSERT_EQ(kinds.size(), 17u);
    // Sets drop duplicates, so a final size of 17 in each one proves that no two rows share a kind
    // name, a character name or a script name.
    std::set<std::string> kindNames, characters, actors;
    for (const NPCMinerKind& row : kinds) {
        SCOPED_TRACE(row.kindName);
        kindNames.insert(row.kindName);
        characters.insert(row.characterName);
        actors.insert(row.actorName);
        const ObjectType kind = ObjectTypeRegistry::instance().typeByName(row.kindName);
        ASSERT_TRUE(ObjectTypeRegistry::instance().hasFactory(kind));
        auto npc = place(row.kindName, 2, 1);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->characterName, row.characterName);
        EXPECT_STREQ(npc->actorName(), row.actorName);
        // The interpreter binds the script name to this kind, and so to this character.
        EXPECT_EQ(actor(row.actorName).get(), static_cast<CommandableActor*>(npc.get()));
        // The demo sheet gives every character its five animations.
        EXPECT_TRUE(npc->hasRun && npc->hasSit && npc->hasTurn && npc->hasStand && npc->hasTalk);
        EXPECT_EQ(npc->mainPart.idleAnimation, hashOf(std::string(row.characterName) + "_sit"));
        // Empties the stage before the next kind, so each lookup by script name runs against a
        // single character.
        stage.world.objects().reset();
    }
    EXPECT_EQ(kindNames.size(), 17u);
    EXPECT_EQ(characters.size(), 17u);
    EXPECT_EQ(actors.size(), 17u);
    // Type numbers and the row order of the table are pinned here. The kind npc_cletus also shows
    // that names can differ: its character is "hermit" while scripts call it "cletus".
    EXPECT_EQ(ObjectTypeRegistry::instance().typeByName("npc_cletus"), 107);
    EXPECT_STREQ(kinds[13].characterName, "hermit");
    EXPECT_STREQ(kinds[10].actorName, "swatrz");
}

TEST_F(NPCMinerTest, DefinitionsGiveVoicesOfTheSoundProjectAndDefaultsForTheRest)
{
    const auto& defs = NPCMiner::characterDefs();
    std::ifstream project(std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/sound/kestrune.json");
    std::stringstream events;
    // The project is searched as plain text, not parsed. If the file can't be opened the text
    // stays empty and every voice check below fails.
    events << project.rdbuf();
    size_t withVariants = 0;
    for (const NPCMinerKind& row : NPCMiner::kinds()) {
        const CharacterDef& d = NPCMiner::characterDef(row.characterName);
        // The closing quote is part of the search, so a longer event name that merely starts with
        // the voice does not count as a match.
        EXPECT_NE(events.str().find("\"kestrune/sfx/" + d.talkSound + "\""), std::string::npos)
            << row.characterName << ": " << d.talkSound;
        // Shifting by 24 leaves the top byte, which must be full: 0xFFA0A0A0 gives 0xFF.
        EXPECT_EQ(d.boxColour >> 24, 0xFFu) << row.characterName;
        EXPECT_EQ(d.textColour >> 24, 0xFFu) << row.characterName;
        withVariants += d.idleVariants.empty() ? 0 : 1;
        for (uint32_t variant : d.idleVariants)
            EXPECT_TRUE(getSpriteRegistry().getAnimationSet("npcboar").hasAnimation(variant)) << row.characterName;
    }
    // The six are counted over the 17 kinds, not over the table, which can also hold records that
    // lookups have added.
    EXPECT_EQ(withVariants, 6u);
    const CharacterDef& hermit = NPCMiner::characterDef("hermit");
    EXPECT_EQ(hermit.boxColour, 0xFFA0A0A0u);
    EXPECT_EQ(hermit.textColour, 0xFF000020u);
    EXPECT_EQ(hermit.talkSound, "talk_cletus");
    EXPECT_EQ(hermit.idleVariants, std::vector<uint32_t> {hashOf("hermit_sit_blink")});
    const CharacterDef& cold = NPCMiner::characterDef("cold");
    EXPECT_EQ(cold.idleVariants, (std::vector<uint32_t> {hashOf("cold_look"), hashOf("cold_arm")}));
    EXPECT_EQ(cold.talkSound, "talk_cold");
    // Three characters and any unknown name take the default record, which joins the table.
    for (const char* name : {"hildi", "mowg", "cultist", "nobody"}) {
        const CharacterDef& d = NPCMiner::characterDef(name);
        EXPECT_EQ(d.boxColour, 0xFFD0D0A0u) << name;
        EXPECT_EQ(d.textColour, 0xFF202000u) << name;
        EXPECT_EQ(d.talkSound, "talk_sboar1") << name;
        EXPECT_TRUE(d.idleVariants.empty()) << name;
    }
    // The table was taken by reference at the top, so it shows the record that looking up "nobody"
    // put in. Asking for an unknown name therefore changes the table.
    EXPECT_EQ(defs.count("nobody"), 1u);
}

TEST_F(NPCMinerTest, ResetChoosesTheModeOnceAndTheSpawnFlagDecidesWhoStays)
{
    struct Case
    {
        const char* kind;
        int32_t stored;
        int32_t expected;
    };
    // Work for a name starting with "w", idle variants when it has some, still otherwise; a stored
    // mode stays, one past the last is chosen afresh.
    for (const Case& c : {Case {"miner_wotan", 0, 4}, Case {"npc_kintyre", 0, 2}, Case {"miner_hamm", 0, 5},
             Case {"miner_hamm", 3, 3}, Case {"npc_cold", 7, 2}, Case {"npc_cold", -3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.stored);
        // Reset is held back here. Had it already run, a mode would have been chosen and the
        // stored value of the case would not be what is tested.
        auto npc = place(c.kind, 2, 1, false);
        // Both fields get the stored value and both must hold the result. With hamm, 0 means not
        // chosen yet and becomes 5, while 3 is a valid mode and stays; 7 and -3 lie outside the
        // range, so cold gets 2 as if nothing were stored.
        npc->mode = c.stored;
        npc->savedMode = c.stored;
        npc->reset();
        EXPECT_EQ(npc->mode, c.expected);
        EXPECT_EQ(npc->savedMode, c.expected);
    }

    // A character placed in the editor waits for "s1"; "...is False" turns the test round.
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    for (bool ifFalse : {false, true}) {
        for (int32_t flag : {0, 1}) {
            std::shared_ptr<Objects::GameObject> made;
            // The character is made on a scratch stage, as the editor does it, and moves to the
            // test's own stage further down, where its flag is looked up.
            ASSERT_TRUE(registry.create(scratchStage(), registry.typeByName("miner_hamm"), 2, 1, made));
            auto rows = made->editorProperties();
            applyUnchangedProperties(rows, false);
            auto npc = std::dynamic_pointer_cast<NPCMiner>(made);
            EXPECT_EQ(npc->spawnFlag, "s1");
            EXPECT_EQ(npc->facing, 1) << "a new character faces right";
            npc->spawnIfFalse = ifFalse;
            // The flag must be set before reset, which is the call that tests it and removes the
            // character.
            setNamedFlag(&stage.world, "s1", flag);
            stage.insert(50, npc);
            npc->buildVisuals();
            npc->reset();
            // With ifFalse off, flag 0 removes the character and flag 1 keeps it. With ifFalse on
            // it is the other way round: flag 0 keeps it and flag 1 removes it.
            EXPECT_EQ(npc->isRemoved(), (flag > 0) == ifFalse) << "flag " << flag << " ifFalse " << ifFalse;
        }
    }
    // The last pass left the flag at 1, so it is put back to 0.
    setNamedFlag(&stage.world, "s1", 0);
}

TEST_F(NPCMinerTest, StandsOnGroundAndFallsOneRowATick)
{
    // Column 4 is open in rows 1 and 2 and closed in row 3, so the character drops from row 0 to 1
    // to 2 and rests there.
    auto npc = place("miner_hamm", 4, 0);
    stage.tick();
    EXPECT_EQ(npc->row, 1);
    // The previous row trails the current one by a single tick's movement.
    EXPECT_EQ(npc->prevRow, 0);
    stage.tick();
    EXPECT_EQ(npc->row, 2) << "the gap lets it down";
    stage.tick(3);
    EXPECT_EQ(npc->row, 2) << "and the floor holds it";
}

TEST_F(NPCMinerTest, TalkStartsWithTheUseButtonAndTouchOncePerEntry)
{
    // Each script does nothing but raise its own flag, which makes a start of either one visible
    // to the test.
    folder.writeScript("talked", "SetFlag %talk\n");
    folder.writeScript("touched", "SetFlag %touch\n");
    GameplayFakeDevice pad;
    auto npc = place("npc_porcino", 2, 1);
    npc->talkScript = "talked";
    npc->touchScript = "touched";
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    // One row of the walk-through: where the player stands, which buttons are down, which scripts
    // must start during this step, and whether the hint shows afterwards.
    struct Step
    {
        int col;
        uint32_t mask;
        int talk;
        int touch;
        // The hint follows presence in the zone alone, whether or not a script has just started.
        bool hint;
    };
    // Out of the zone; step in; stay; press use; stay; leave; come back pressing use at once;
    // release; leave and re-enter; the far side of the zone.
    const Step steps[]
        = {{5, 0, 0, 0, false}, {3, 0, 0, 1, true}, {3, 0, 0, 0, true}, {3, use, 1, 0, true}, {3, 0, 0, 0, true},
            {5, 0, 0, 0, false}, {3, use, 1, 0, true}, {3, 0, 0, 0, true}, {5, 0, 0, 0, false}, {1, 0, 0, 1, true}};
    int tick = 0;
    // The character stands at column 2, so columns 1 and 3 are inside its zone and 5 is outside.
    // In the seventh step the player enters with use already pressed: the talk script starts
    // instead of the touch script, and the eighth step shows that the touch is not made up for
    // later.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step at tick " << tick + 1);
        stage.placePlayer(step.col, 1);
        // The flags are cleared for every step, so a 1 afterwards means the script started in this
        // step and not in an earlier one.
        setNamedFlag(&stage.world, "%talk", 0);
        setNamedFlag(&stage.world, "%touch", 0);
        // The world's tick count and the latched buttons get the same new number, and both are set
        // before the stage ticks, so the character sees this step's input.
        stage.world.setTickCount(++tick);
        pad.latch(step.mask, tick);
        stage.tick();
        stage.tick(); // the script started runs its line
        EXPECT_EQ(getNamedFlag(&stage.world, "%talk"), step.talk);
        EXPECT_EQ(getNamedFlag(&stage.world, "%touch"), step.touch);
        EXPECT_EQ(npc->hint.wanted != 0, step.hint);
    }

    // Without a talk script there is no hint; the scripts run as conversations of "self".
    folder.writeScript("long", "Wait 100\n");
    // Only the talk script is taken away. The touch script stays, to show that it still starts
    // while the hint is gone.
    npc->talkScript.clear();
    npc->touchScript = "long";
    // The player goes out of the zone and back in, because a touch counts on entry and not while
    // standing there.
    stage.placePlayer(5, 1);
    stage.tick();
    stage.placePlayer(3, 1);
    stage.tick();
    EXPECT_EQ(npc->hint.wanted, 0);
    // The long wait keeps the script among the running sequences, where it can be found by name.
    // Sequences of another class fail the cast and are skipped.
    std::shared_ptr<CutsceneController> running;
    for (const auto& sequence : stage.world.runningSequences())
        if (auto c = std::dynamic_pointer_cast<CutsceneController>(sequence); c && c->scriptName() == "long")
            running = c;
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->isConversation());
    std::shared_ptr<CommandableActor> self;
    // The name "self" belongs to the conversation and resolves to the character that started it,
    // so one script can serve several characters.
    ASSERT_TRUE(running->findActor(hashOf("self"), self));
    EXPECT_EQ(self.get(), static_cast<CommandableActor*>(npc.get()));
}

TEST_F(NPCMinerTest, ScriptNamesThatAreNotPlainNamesAreDroppedBeforeAnyFileIsOpened)
{
    LogCapture log;
    for (const char* bad : {"../talked", "/etc/passwd", "a/b", ".."}) {
        auto npc = place("npc_fisher", 2, 1);
        // Writing the fields directly goes round the setters, as loading a level does, so
        // afterLoad has to clear bad names itself.
        npc->talkScript = bad;
        npc->touchScript = bad;
        npc->afterLoad();
        EXPECT_EQ(npc->talkScript, "") << bad;
        EXPECT_EQ(npc->touchScript, "") << bad;
        // The setters are the second way in. Both fields are already empty here, so staying empty
        // shows that the bad name was not stored.
        npc->setTalkScript(bad);
        npc->setTouchScript(bad);
        EXPECT_EQ(npc->talkScript, "") << bad;
        EXPECT_EQ(npc->touchScript, "") << bad;
        stage.world.objects().reset();
    }
    EXPECT_TRUE(log.contains("is not a plain name")) << log.joined();
    auto npc = place("npc_fisher", 2, 1);
    npc->setTalkScript("fisher_talk");
    EXPECT_EQ(npc->talkScript, "fisher_talk");
}

TEST_F(NPCMinerTest, ScriptsWalkPlaceAndPoseTheCharacter)
{
    // Walk takes 2 for left and 1 for right. A character made this way starts out facing left.
    auto npc = place("miner_hamm", 2, 1);
    auto hamm = actor("hamm");
    ASSERT_NE(hamm, nullptr);

    // Facing left toward the wall: one step, then it stays.
    hamm->walk(2);
    EXPECT_EQ(npc->col, 1);
    EXPECT_EQ(npc->mainPart.currentAnimation, hashOf("hamm_run"));
    hamm->walk(2);
    EXPECT_EQ(npc->col, 1) << "the wall";
    // Turning right only turns; then it walks to the gap's edge and never over it.
    hamm->walk(1);
    EXPECT_EQ(npc->col, 1);
    EXPECT_EQ(npc->facing, 1);
    for (int i = 0; i < 5; ++i)
        hamm->walk(1);
    // Five steps are asked for but only two are taken, from column 1 to 3, because the floor under
    // column 4 is open.
    EXPECT_EQ(npc->col, 3);
    // Neither 0 nor 3 is a direction, so both are ignored and leave column and facing alone.
    hamm->walk(0);
    hamm->walk(3);
    EXPECT_EQ(npc->col, 3);
    EXPECT_EQ(npc->facing, 1);

    // Placed with no slide; facing as given.
    hamm->setPosition(5, 1, 2);
    EXPECT_EQ(npc->col, 5);
    // With the previous column equal to the new one there is no distance left to slide over when
    // drawing.
    EXPECT_EQ(npc->prevCol, 5);
    EXPECT_EQ(npc->facing, 2);

    // Own behaviour off and back.
    npc->mode = 2;
    // Control swaps the mode for 5, standing still. Ending it brings back the 2 that was active at
    // the start, not the 5 that reset had chosen for hamm.
    hamm->beginScriptControl();
    EXPECT_EQ(npc->mode, 5);
    hamm->endScriptControl();
    EXPECT_EQ(npc->mode, 2);

    // Actions are queued animations; the idle pose is set at once.
    hamm->setIdleAnimation("hamm_stand");
    EXPECT_EQ(npc->mainPart.idleAnimation, hashOf("hamm_stand"));
    EXPECT_EQ(npc->mainPart.currentAnimation, hashOf("hamm_stand"));
    // From the idle pose the first action starts at once; the second one waits in the queue behind
    // it.
    hamm->doAction("hamm_talk");
    EXPECT_EQ(npc->mainPart.currentAnimation, hashOf("hamm_talk"));
    hamm->doAction("hamm_turn");
    EXPECT_EQ(npc->mainPart.queuedAnimation, hashOf("hamm_turn"));

    // Speech: the anchor follows the drawn body and the facing.
    npc->drawBack(0.0f, 0);
    int32_t x = 0, y = 0;
    hamm->getSpeechAnchor(x, y);
    // Facing left the anchor is 8 pixels in from the drawn left edge. Facing right it is 24, which
    // is 8 short of the 32 pixel cell width.
    EXPECT_EQ(x, int32_t(npc->drawnPosition.x) + 8);
    EXPECT_EQ(y, int32_t(npc->drawnPosition.y));
    npc->facing = 1;
    npc->drawBack(0.0f, 0);
    hamm->getSpeechAnchor(x, y);
    EXPECT_EQ(x, int32_t(npc->drawnPosition.x + 24.0f));
    uint32_t box = 0, text = 0;
    hamm->getSpeechColours(box, text);
    EXPECT_EQ(box, 0xFFFFFFD0u);
    EXPECT_EQ(text, 0xFF404000u);
    std::string key, voice;
    hamm->getNameKey(key);
    hamm->getTalkSound(voice);
    EXPECT_EQ(key, "hamm name");
    EXPECT_EQ(voice, "talk_sboar1");
    auto hermit = place("npc_cletus", 2, 1);
    actor("cletus")->getNameKey(key);
    EXPECT_EQ(key, "hermit name") << "the character's own name, not its script name";
}

TEST_F(NPCMinerTest, TalkPlaysTheVoiceAndAlternatesTheTalkingPose)
{
    auto npc = place("miner_grayson", 2, 1);
    struct Case
    {
        uint32_t code;
        const char* pose;
    };
    // The lowest bit of the character code picks the pose. 'a' is 97, odd, and gives the sitting
    // pose; 'b' is 98 and 0x3042 is 12354, both even, and give the talking pose.
    for (const Case& c : {Case {'a', "grayson_sit"}, Case {'b', "grayson_talk"}, Case {0x3042, "grayson_talk"}}) {
        npc->talk(c.code);
        EXPECT_EQ(npc->mainPart.currentAnimation, hashOf(c.pose)) << c.code;
    }
    // One voice sound for every call, whichever pose was picked.
    EXPECT_EQ(sounds.namesOf("playSound"), (std::vector<std::string>(3, "talk_sboar3")));

    // Riding, wotan answers odd letters with the ride itself.
    auto wotan = place("miner_wotan", 5, 1);
    wotan->setIdleAnimation(hashOf("wotan_ride"));
    wotan->talk('a');
    EXPECT_EQ(wotan->mainPart.currentAnimation, hashOf("wotan_ride"));
    wotan->talk('b');
    EXPECT_EQ(wotan->mainPart.currentAnimation, hashOf("wotan_talk"));
}

TEST_F(NPCMinerTest, TheMeetingSpotIsInFrontUnlessBlockedThenBehindAfterATurn)
{
    struct Case
    {
        // Inputs come first, then the expected spot, the way the visitor should face there, and
        // the character's own facing afterwards.
        int col, facing;
        int spotCol, spotFacing, facingAfter;
    };
    // Free in front (right, left); the wall in front on the left makes it turn round.
    for (const Case& c : {Case {3, 1, 4, 2, 1}, Case {3, 2, 2, 1, 2}, Case {1, 2, 2, 2, 1}, Case {6, 1, 5, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.col << " facing " << c.facing);
        // At column 3 facing right the spot is column 4 and the visitor faces left, toward the
        // character. At column 1 facing left the wall is in front, so the spot is column 2 and the
        // character turns right. Column 4 counts as free although the floor below it is open.
        auto npc = place("miner_rederix", c.col, 1);
        npc->facing = c.facing;
        // Starting from -1, a value that was not filled in can't pass for a real result.
        int32_t col = -1, row = -1, facing = -1;
        npc->getMeetingSpot(col, row, facing);
        EXPECT_EQ(col, c.spotCol);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(facing, c.spotFacing);
        EXPECT_EQ(npc->facing, c.facingAfter);
        stage.world.objects().reset();
    }
}

TEST_F(NPCMinerTest, FadesBlendFromWhiteAndZeroFramesLandAtTheNextFrame)
{
    auto npc = place("npc_adrick", 2, 1);
    // A tint that is neither the fade's start nor its target, so any early change would show.
    npc->tint = 0xFF123456;
    npc->fadeTo(0x00000000, 0);
    EXPECT_EQ(npc->tint, 0xFF123456u) << "nothing before a frame is drawn";
    npc->drawBack(0.0f, 0);
    EXPECT_EQ(npc->tint, 0x00000000u);
    EXPECT_FALSE(npc->fading);

    // Halfway through four frames each byte lies halfway between 255 and its target.
    npc->fadeTo(0x00FF8000, 4);
    npc->drawBack(0.0f, 2 * 16666);
    // Two of four frames have passed. Alpha goes from 255 toward 0 and is 127.5, cut to 0x7F; red
    // stays 0xFF; green is halfway from 255 to 128, 191.5, cut to 0xBF; blue is 0x7F. The tint
    // before this fade was 0, so the blend starts from white and not from the current tint.
    EXPECT_EQ(npc->tint, 0x7FFFBF7Fu);
    npc->drawBack(0.0f, 2 * 16666);
    EXPECT_EQ(npc->tint, 0x00FF8000u);
    renderer.sprites.reset();
    // Drawing with no time passed leaves the finished fade as it is and records the colour that
    // each sprite receives.
    npc->drawBack(0.0f, 0);
    for (const RecordedSprite& s : renderer.sprites.sprites())
        EXPECT_EQ(s.colour, 0x00FF8000u);
}

TEST_F(NPCMinerTest, WotanRestsThenWorksWithSparksGlowAndLight)
{
    auto wotan = place("miner_wotan", 2, 1);
    ASSERT_EQ(wotan->mode, 4);
    // Work with a counter of 0 has already run out, which is why the very first tick goes over to
    // a rest.
    ASSERT_EQ(wotan->modeCounter, 0);
    stage.placePlayer(6, 0);
    stage.tick();
    EXPECT_EQ(wotan->mode, 3) << "the first tick starts a rest";
    EXPECT_GE(wotan->modeCounter, 10);
    EXPECT_LE(wotan->modeCounter, 39);
    const int rest = wotan->modeCounter;
    // The counter is the number of ticks left in the rest. With 10, nine more ticks stay in mode 3
    // and the tenth goes to work.
    stage.tick(rest - 1);
    EXPECT_EQ(wotan->mode, 3);
    stage.tick();
    ASSERT_EQ(wotan->mode, 4);
    EXPECT_GE(wotan->modeCounter, 10);
    EXPECT_LE(wotan->modeCounter, 21);

    // Earlier emitters are cleared, so the count is that of one tick. The new counter is at least
    // 10, so this tick is still a working one.
    stage.world.emitters().clear();
    stage.tick();
    EXPECT_EQ(stage.world.emitters().size(), 2u) << "two bursts of sparks a working tick";
    wotan->mode = 4;
    renderer.sprites.reset();
    renderer.lights.clear();
    wotan->drawBack(0.0f, 0);
    wotan->drawLight(0.0f, 0);
    const auto calls = renderer.sprites.calls;
    // Guards the indexing from the end. The last three calls must be blend mode 1, the glow
    // sprite, and blend mode 0, so that whatever is drawn next is not blended like the glow.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].call, RecordedSprite::Call::SetBlendMode);
    EXPECT_EQ(calls[calls.size() - 3].ints[0], 1);
    EXPECT_EQ(calls[calls.size() - 2].blendMode, 1);
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].x, wotan->drawnPosition.x + 6.0f);
    EXPECT_EQ(calls.back().ints[0], 0);
    ASSERT_EQ(renderer.lights.size(), 1u);
    // The cell's left edge at 2 * 32 plus 40 puts the light at 104.
    EXPECT_EQ(renderer.lights[0].x, 2 * 32 + 40);
    EXPECT_EQ(renderer.lights[0].radius, 120);
    EXPECT_EQ(renderer.lights[0].blue, 765);

    // Resting: no glow, no light.
    wotan->mode = 3;
    renderer.lights.clear();
    renderer.sprites.reset();
    wotan->drawBack(0.0f, 0);
    wotan->drawLight(0.0f, 0);
    EXPECT_TRUE(renderer.lights.empty());
    // At rest the blend mode isn't touched at all, so the glow is skipped along with its switch
    // and restore.
    for (const RecordedSprite& s : renderer.sprites.calls)
        EXPECT_NE(s.call, RecordedSprite::Call::SetBlendMode);
}

TEST_F(NPCMinerTest, IdleVariantsPlayAtRandomAndAnEmptyListIdlesPlainly)
{
    auto kintyre = place("npc_kintyre", 2, 1);
    ASSERT_EQ(kintyre->mode, 2);
    std::set<uint32_t> played;
    for (int i = 0; i < 400; ++i) {
        stage.tick();
        // Whatever differs from the idle pose is collected, and the set must equal both variants
        // exactly: each one turns up and no other animation does.
        if (kintyre->mainPart.currentAnimation != kintyre->mainPart.idleAnimation)
            played.insert(kintyre->mainPart.currentAnimation);
    }
    EXPECT_EQ(played, (std::set<uint32_t> {hashOf("kintyre_relax"), hashOf("kintyre_sniff")}));

    // A stored idle-variant mode of a character without variants: it just idles.
    auto hamm = place("miner_hamm", 5, 1, false);
    // Mode 2 is within the range, so reset keeps it even though hamm has no variants; the mode
    // itself has to cope with an empty list.
    hamm->mode = hamm->savedMode = 2;
    hamm->reset();
    ASSERT_EQ(hamm->mode, 2);
    stage.tick(200);
    EXPECT_EQ(hamm->mainPart.currentAnimation, hashOf("hamm_sit"));
}

TEST_F(NPCMinerTest, TheWanderModeWalksTheLedgeOnItsOwn)
{
    auto npc = place("npc_mowg", 2, 1, false);
    npc->mode = npc->savedMode = 1;
    npc->reset();
    std::set<int> columns;
    for (int i = 0; i < 600; ++i) {
        stage.tick();
        columns.insert(npc->col);
        // Stops at the first fall, because the columns collected after that would mean nothing.
        ASSERT_EQ(npc->row, 1);
    }
    EXPECT_GE(columns.size(), 2u);
    // The set is sorted, so its last element is the rightmost column reached and its first the
    // leftmost.
    EXPECT_LE(*columns.rbegin(), 3) << "never past the gap";
    EXPECT_GE(*columns.begin(), 1) << "never into the wall";
}

TEST_F(NPCMinerTest, FrameEventsThrowChipsOffWotansBenchAndLaugh)
{
    auto wotan = place("miner_wotan", 3, 1);
    // The wotan's own sprite: its frame events act on the wotan's stage.
    AnimatedSprite wrench("npcboar");
    wrench.setEventOwner(wotan.get());
    wrench.setAnimation(hashOf("wotan_wrench"));
    stage.world.emitters().clear();
    // One long update has to fire the events of all the frames it passes, here one clang and one
    // burst of chips.
    wrench.update(37 * kNPCMinerTickMicros);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"clang"});
    ASSERT_EQ(stage.world.emitters().size(), 1u);
    auto chips = std::dynamic_pointer_cast<GenericChunkEmitter>(stage.world.emitters().list().front());
    ASSERT_NE(chips, nullptr);
    // The chips are placed from the wotan's cell: 3 * 32 - 12 is 84 for the left edge and 32 + 29
    // is 61 for the lower one.
    EXPECT_EQ(chips->settings.xMin, 3 * 32 - 12.0f);
    EXPECT_EQ(chips->settings.yMax, 1 * 32 + 29.0f);
    EXPECT_EQ(chips->settings.count, 10u);
    EXPECT_EQ(chips->pool, GenericChunkEmitter::kLowPool);
    EXPECT_EQ(chips->sheet, hashOf("objects"));

    // Without a wotan on the stage only the clang plays.
    stage.world.objects().reset();
    // The test still holds the wotan, so the sprite's owner is alive but no longer on the stage.
    // That is what stops the chips, while the sound needs no owner.
    stage.world.emitters().clear();
    sounds.clear();
    wrench.setAnimation(hashOf("wotan_wrench"));
    wrench.update(37 * kNPCMinerTickMicros);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"clang"});
    EXPECT_EQ(stage.world.emitters().size(), 0u);

    // This sprite has no event owner at all and still plays its sound.
    AnimatedSprite laugh("npcboar");
    laugh.setAnimation(hashOf("hermit_laugh"));
    sounds.clear();
    laugh.update(16 * kNPCMinerTickMicros);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"cletus_laugh"});
}

TEST_F(NPCMinerTest, TheBlobKeepsItsOrderAndAShortOneKeepsDefaults)
{
    NPCMiner npc(1, 1, "archer");
    npc.facing = 1;
    npc.spawnFlag = "%seen";
    npc.spawnIfFalse = true;
    npc.touchScript = "a";
    npc.talkScript = "b";
    // The two modes get different values, so reading them back in the wrong order would show.
    npc.savedMode = 3;
    npc.mode = 4;
    Bytes blob;
    serializeFields(blob, npc);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), 99, 2, 1, blob, made, false));
    auto copy = std::dynamic_pointer_cast<NPCMiner>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->characterName, "archer");
    EXPECT_EQ(copy->facing, 1);
    EXPECT_EQ(copy->mainPart.idleAnimation, hashOf("archer_sit"));
    EXPECT_EQ(copy->spawnFlag, "%seen");
    EXPECT_TRUE(copy->spawnIfFalse);
    EXPECT_EQ(copy->touchScript, "a");
    EXPECT_EQ(copy->talkScript, "b");
    EXPECT_EQ(copy->savedMode, 3);
    // Loading keeps the mode as stored; choosing one is left to reset.
    EXPECT_EQ(copy->mode, 4);
    // The last 8 bytes are the two modes, the two strings before them end in their NULs.
    ASSERT_EQ(blob.size(), 16u + 6u + 1u + 2u + 2u + 8u);

    // Cut in the middle of the scripts: what was read stays, the rest keeps its default.
    const Bytes cut(blob.begin(), blob.begin() + 25);
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), 99, 2, 1, cut, made, false));
    copy = std::dynamic_pointer_cast<NPCMiner>(made);
    EXPECT_EQ(copy->spawnFlag, "%seen");
    EXPECT_EQ(copy->mode, 0);
    EXPECT_EQ(copy->talkScript, "");
}

} // namespace
