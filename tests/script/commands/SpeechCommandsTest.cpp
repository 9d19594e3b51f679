// The speech commands on a small stage with texts of the test's own: the typewriter's pace, pauses
// and voiced letters as a table of logic ticks; a conversation run to its end with the use button
// through the game's input path while the player stands frozen; the sequence counter cycling and
// wrapping; timed lines; lists without lines refused; a missing speaker or rival.
#include "characters/CommandableActor.h"
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "render/TextTable.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/StageFolder.h"
#include "support/StubActor.h"
#include "world/HudServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kSpeechCommandsHammKind = 50;
constexpr int32_t kFrame = 16666;

struct Box
{
    uint32_t flags;
    int x, y;
    uint32_t textKey, nameKey, text, panel;
    int shown;
    bool prompt;
};

class RecordingHud : public HudServices
{
public:
    void drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey,
        uint32_t textArgb, uint32_t panelArgb, int maxChars, bool showContinue) override
    {
        boxes.push_back({flags, anchorX, anchorY, textKey, nameKey, textArgb, panelArgb, maxChars, showContinue});
    }
    std::vector<Box> boxes;

private:
    const Current<HudServices>::Scope installed {*this};
};

// A speaker that records the letters it voices.
class Speaker : public StubActor
{
public:
    Speaker()
        : StubActor(4, 1)
    {
    }
    void getSpeechAnchor(int32_t& x, int32_t& y) override
    {
        x = 140;
        y = 40;
    }
    void getSpeechColours(uint32_t& box, uint32_t& text) override
    {
        box = 0xFFD0D0A0;
        text = 0xFF202000;
    }
    void getNameKey(std::string& key) override { key = "hamm name"; }
    void getTalkSound(std::string& sound) override { sound = "talk_sboar1"; }
    void talk(uint32_t code) override { voiced.push_back(char16_t(code)); }
    std::u16string voiced;
};

class SpeechCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeTexts(u"#t1\tab.cdefgh\n#long\t" + std::u16string(300, u'x') + u"\n#one\tOne\n#two\tTwo\n#three\tThree\n");
        stage.placePlayer(2, 1);
        stage.insert(kSpeechCommandsHammKind, speaker);
    }
    void TearDown() override { writeTexts(u""); }

    static void writeTexts(const std::u16string& entries)
    {
        std::filesystem::create_directories("text/en");
        const std::u16string text = u"\uFEFFTest texts.\n" + entries;
        std::ofstream out("text/en/test.txt", std::ios::binary);
        for (char16_t unit : text)
            out.put(char(unit & 0xFF)).put(char(unit >> 8));
        out.close();
        ASSERT_TRUE(textTable().compileSources());
        ASSERT_TRUE(textTable().load(kLanguageEnglish));
    }

    std::shared_ptr<CutsceneController> run(const std::string& text)
    {
        auto controller = std::make_shared<CutsceneController>(stage.world);
        controller->loadScriptText(text);
        stage.world.addSequence(controller);
        return controller;
    }

    StageFolder folder;
    ObjectStage stage {R"(
        ........
        ........
        ########
    )"};
    std::shared_ptr<Speaker> speaker = std::make_shared<Speaker>();
    RecordingHud hud;
};

TEST_F(SpeechCommands, TheTypewriterRevealsALetterAFramePausesAfterPunctuationAndVoicesEveryFourth)
{
    CutsceneController owner(stage.world);
    const auto line = CutComRegistry::instance().createParsed(NameHash("SpeakActor"), "hamm \"t1\" 100", &owner);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->syntaxInvalid, 0);
    // Drawing types nothing, however long the frames.
    for (int frame = 0; frame < 5; ++frame)
        line->drawFront(1.0f, 30 * kFrame);
    ASSERT_EQ(hud.boxes.size(), 5u);
    EXPECT_EQ(hud.boxes.back().shown, 0) << "drawing typed";
    // Each tick types ten letters' time (166,660 us), pauses included. "ab.cdefgh": 'a' (position
    // 0) voiced; the period pauses 16 letters' time, so 'c' comes in the second tick; 'd' at
    // position 4 voiced in the third tick.
    struct Tick
    {
        int shown;
        char16_t voiced; // 0: none
    };
    const Tick ticks[] = {{3, u'a'}, {4, 0}, {14, u'd'}};
    int index = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(testing::Message() << "tick " << ++index);
        speaker->voiced.clear();
        hud.boxes.clear();
        (void)line->update(); // the first one chooses the only line
        EXPECT_EQ(speaker->voiced, t.voiced ? std::u16string(1, t.voiced) : std::u16string());
        line->drawFront(1.0f, kFrame);
        ASSERT_EQ(hud.boxes.size(), 1u);
        EXPECT_EQ(hud.boxes[0].shown, t.shown);
    }
    // Between ticks the box shows the letters of the last tick coming out.
    hud.boxes.clear();
    line->drawFront(0.0f, kFrame);
    line->drawFront(0.5f, kFrame);
    ASSERT_EQ(hud.boxes.size(), 2u);
    EXPECT_EQ(hud.boxes[0].shown, 4);
    EXPECT_EQ(hud.boxes[1].shown, 9);
    const Box& box = hud.boxes[0];
    EXPECT_EQ(box.flags, 1u);
    EXPECT_EQ(box.x, 140);
    EXPECT_EQ(box.y, 40);
    EXPECT_EQ(box.textKey, NameHash("t1").value);
    EXPECT_EQ(box.nameKey, NameHash("hamm name").value);
    EXPECT_EQ(box.text, 0xFF202000u);
    EXPECT_EQ(box.panel, 0xFFD0D0A0u);
    EXPECT_FALSE(box.prompt) << "a timed line shows no continue prompt";
}

TEST_F(SpeechCommands, AConversationWaitsForTheUseButtonWhileThePlayerStandsStill)
{
    GameplayFakeDevice pad;
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    const uint32_t right = controlButtonBit(BTN_DPRIGHT);
    auto conversation = run("SpeakActor hamm \"long\"\nSpeakSequenceActor hamm %count [\"one\", \"two\", "
                            "\"three\"]\nSetFlag %done\n");
    EXPECT_EQ(getNamedFlag(&stage.world, "%count"), 0) << "a missing counter is line 0, set when the line is read";
    int tick = 0;
    // One tick with the given buttons; the player holds right all along.
    const auto step = [&](uint32_t mask) {
        stage.world.setTickCount(++tick);
        pad.latch(mask | right, tick);
        stage.tick();
    };
    step(0); // the line starts after the player's update of this tick
    const int frozenAt = stage.world.player().col();
    step(0);
    step(0);
    EXPECT_EQ(stage.world.player().col(), frozenAt) << "frozen while the box waits";
    ASSERT_FALSE(hud.boxes.empty());
    EXPECT_EQ(hud.boxes.back().textKey, NameHash("long").value);
    EXPECT_TRUE(hud.boxes.back().prompt);
    EXPECT_LT(hud.boxes.back().shown, 300) << "still typing";
    // The first press shows the whole text, the next ends the line.
    step(use);
    EXPECT_GE(hud.boxes.back().shown, 300);
    EXPECT_EQ(hud.boxes.back().textKey, NameHash("long").value);
    step(0);
    step(use);
    step(0);
    EXPECT_EQ(hud.boxes.back().textKey, NameHash("one").value);
    // A short line is typed at once: one press dismisses it and moves the counter on.
    step(use);
    EXPECT_EQ(getNamedFlag(&stage.world, "%count"), 1) << "the next visit shows the next line";
    EXPECT_EQ(stage.world.player().col(), frozenAt);
    step(0);
    step(0);
    EXPECT_EQ(getNamedFlag(&stage.world, "%done"), 1);
    EXPECT_TRUE(conversation->isFinished());
    EXPECT_FALSE(speaker->voiced.empty()) << "the speaker voiced its letters";
    step(0);
    step(0);
    EXPECT_GT(stage.world.player().col(), frozenAt) << "free again";
}

TEST_F(SpeechCommands, TheSequenceCounterCyclesAndAValueOutsideTheListWraps)
{
    CutsceneController owner(stage.world);
    struct Case
    {
        int32_t counter;
        const char* shown;
        int32_t stored;
    };
    for (const Case& c :
        {Case {0, "one", 0}, Case {2, "three", 2}, Case {3, "one", 0}, Case {7, "two", 1}, Case {-1, "three", 2}}) {
        setNamedFlag(&stage.world, "%visits", c.counter);
        const auto line = CutComRegistry::instance().createParsed(
            NameHash("SpeakSequenceActor"), "hamm %visits [\"one\", \"two\", \"three\"]", &owner);
        ASSERT_EQ(line->syntaxInvalid, 0);
        hud.boxes.clear();
        line->drawFront(0.0f, 0);
        ASSERT_EQ(hud.boxes.size(), 1u);
        EXPECT_EQ(hud.boxes[0].textKey, NameHash(c.shown).value) << c.counter;
        EXPECT_TRUE(hud.boxes[0].prompt);
        EXPECT_EQ(getNamedFlag(&stage.world, "%visits"), c.stored) << c.counter;
    }
}

TEST_F(SpeechCommands, TimedLinesEndAfterTheirDelayOnceTypedAndLetThePlayerMove)
{
    GameplayFakeDevice pad;
    auto timed = run("SpeakActor hamm \"one\" 30\nSetFlag %done\n");
    int tick = 0;
    for (; tick < 60 && !timed->isFinished(); ++tick) {
        stage.world.setTickCount(tick + 1);
        pad.latch(controlButtonBit(BTN_DPRIGHT), tick + 1);
        stage.tick();
    }
    EXPECT_TRUE(timed->isFinished());
    EXPECT_GE(tick, 31);
    EXPECT_LE(tick, 33);
    EXPECT_GT(stage.world.player().col(), 2);

    // The rival's timed line ends after its delay; a stage without a rival shows no box.
    hud.boxes.clear();
    auto rival = run("SpeakRival [\"one\", \"two\"] 5\nSetFlag %rival\n");
    stage.tick(8);
    EXPECT_TRUE(rival->isFinished());
    EXPECT_EQ(getNamedFlag(&stage.world, "%rival"), 1);
    EXPECT_TRUE(hud.boxes.empty());
}

TEST_F(SpeechCommands, ListsWithoutLinesAreRefusedAndAMissingSpeakerDrawsNothing)
{
    for (const auto& [name, text] : {std::pair {"SpeakActor", "hamm []"}, {"SpeakActor", "hamm"},
             {"SpeakSequenceActor", "hamm %c []"}, {"SpeakRival", "[]"}}) {
        const auto line = CutComRegistry::instance().createParsed(NameHash(name), text, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->syntaxInvalid, 1) << name << " " << text;
    }

    LogCapture log;
    CutsceneController owner(stage.world);
    const auto line = CutComRegistry::instance().createParsed(NameHash("SpeakActor"), "nobody \"one\"", &owner);
    ASSERT_EQ(line->syntaxInvalid, 0);
    EXPECT_EQ(line->update(), CutComStatus::Running) << "the line still runs";
    line->drawFront(0.0f, kFrame);
    EXPECT_TRUE(hud.boxes.empty());
    EXPECT_TRUE(log.contains("Actor not found!"));
}

TEST_F(SpeechCommands, OnlyTheFirstFourLinesOfALongListCanBeChosen)
{
    CutsceneController owner(stage.world);
    std::set<uint32_t> seen;
    gameSrand(11);
    for (int i = 0; i < 400; ++i) {
        const auto line = CutComRegistry::instance().createParsed(
            NameHash("SpeakActor"), "hamm [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\"] 5", &owner);
        (void)line->update();
        hud.boxes.clear();
        line->drawFront(0.0f, 0);
        seen.insert(hud.boxes.at(0).textKey);
    }
    EXPECT_EQ(seen,
        (std::set<uint32_t> {NameHash("a").value, NameHash("b").value, NameHash("c").value, NameHash("d").value}));
}

} // namespace
