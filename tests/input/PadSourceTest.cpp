// The pad device over the fake pad layer: thresholds, port choice, latches and the counting rule,
// the remap table, the menus' relay, vibration and "xbtnConfig.dat".
#include "input/PadSource.h"
#include "input/PadRelay.h"
#include "support/FakePadBackend.h"

#include "core/FatalError.h"
#include "support/BindingBlob.h"
#include "support/ButtonRules.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the buttons are set; sticks and triggers keep PadState's defaults, which the "Rest" row of
// the threshold table expects to give no bits at all.
PadState withButtons(uint16_t buttons)
{
    PadState s;
    s.buttons = buttons;
    return s;
}

// A pad device over a fake layer whose files live in a temporary folder.
struct PadFixture
{
    // The order of these members matters. path is built from folder, and destruction runs in
    // reverse, so the device is gone before the folder its file lives in.
    TempFolder folder;
    std::string path = folder.file(kPadConfigFileName);
    // Not owning: the constructor hands the backend to the device, so this pointer may be used
    // only while source is alive.
    FakePadBackend* pads = nullptr;
    std::unique_ptr<PadSource> source;

    // Ports that have a pad plugged in before the device starts.
    explicit PadFixture(std::initializer_list<int> plugged = {0})
    {
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
        // Ports are plugged in before the device is built because the device can already report a
        // connection before its first poll.
        auto backend = std::make_unique<FakePadBackend>();
        pads = backend.get();
        for (int port : plugged)
            pads->setState(port, PadState {});
        // The callback captures this and reads path when it is called, so the fixture must stay at
        // one address as long as the device lives.
        source = std::make_unique<PadSource>(std::move(backend), [this] { return path; });
    }
    // Sets port 0's state and runs one frame poll.
    void frame(const PadState& state, int port = 0)
    {
        // The state goes to the given port, but the poll is the same for every port: the device
        // itself decides which one it reads. No update runs here, so a test that wants the masks
        // to move on must call update itself.
        pads->setState(port, state);
        source->beginFrame(0);
    }
    // Chooses port 0 with a press of Start and lets it go again.
    void choosePortZero()
    {
        // The press that chooses a port is not latched, so Start leaves no trace in the latches.
        // It must still be let go before the next poll, or it would count from then on.
        frame(withButtons(kPadStart));
        frame(PadState {});
        // Two updates, so that the previous mask is empty as well as the current one and a test's
        // first press is a clean edge.
        source->update(0);
        source->update(0);
    }
};

struct ThresholdCase
{
    const char* name;
    PadState state;
    // Expected mask of physical buttons, bit n standing for button n, before any remapping.
    uint32_t bits;
};

// Without this operator gtest would print a failing row as raw bytes. It is found through the
// argument's namespace, so it has to stay beside ThresholdCase.
std::ostream& operator<<(std::ostream& out, const ThresholdCase& c) { return out << c.name; }

// Positive y is up and positive x is right, as the rows of the table expect.
PadState stick(int16_t lx, int16_t ly, int16_t rx = 0, int16_t ry = 0)
{
    PadState s;
    s.leftStickX = lx;
    s.leftStickY = ly;
    s.rightStickX = rx;
    s.rightStickY = ry;
    return s;
}

PadState triggers(uint8_t left, uint8_t right)
{
    PadState s;
    s.leftTrigger = left;
    s.rightTrigger = right;
    return s;
}

// The d-pad and the left stick feed the same four direction bits. With the stick at -20000, well
// past the threshold, up and down are both set: opposite directions do not cancel.
PadState dpadUpWithStickDown()
{
    PadState s = stick(0, -20000);
    s.buttons = kPadDpadUp;
    return s;
}

// Thresholds are exclusive: 13589 on a stick gives nothing and 13590 gives the bit, and for
// triggers the pair is 24 and 25. The negative side mirrors this. The full down-left row uses
// -32768, which has no positive counterpart in int16_t, so code that negates or takes a 16-bit
// absolute value could fail there.
const ThresholdCase kThresholdCases[] = {
    {"Rest", PadState {}, 0},
    {"LeftStickUpBeyondThreshold", stick(0, 13590), 1u << PAD_LEFT_UP},
    {"LeftStickUpAtThreshold", stick(0, 13589), 0},
    {"LeftStickDownBeyondThreshold", stick(0, -13590), 1u << PAD_LEFT_DOWN},
    {"LeftStickDownAtThreshold", stick(0, -13589), 0},
    {"LeftStickLeft", stick(-13590, 0), 1u << PAD_LEFT_LEFT},
    {"LeftStickRightFull", stick(32767, 0), 1u << PAD_LEFT_RIGHT},
    {"LeftStickFullDownLeft", stick(-32768, -32768), (1u << PAD_LEFT_DOWN) | (1u << PAD_LEFT_LEFT)},
    {"RightStickUp", stick(0, 0, 0, 13590), 1u << PAD_RIGHT_UP},
    {"RightStickDown", stick(0, 0, 0, -13590), 1u << PAD_RIGHT_DOWN},
    {"RightStickLeft", stick(0, 0, -13590, 0), 1u << PAD_RIGHT_LEFT},
    {"RightStickRightAtThreshold", stick(0, 0, 13589, 0), 0},
    {"RightStickRight", stick(0, 0, 13590, 0), 1u << PAD_RIGHT_RIGHT},
    {"DpadUpWhateverTheStick", dpadUpWithStickDown(), (1u << PAD_LEFT_UP) | (1u << PAD_LEFT_DOWN)},
    {"DpadDown", withButtons(kPadDpadDown), 1u << PAD_LEFT_DOWN},
    {"DpadLeft", withButtons(kPadDpadLeft), 1u << PAD_LEFT_LEFT},
    {"DpadRight", withButtons(kPadDpadRight), 1u << PAD_LEFT_RIGHT},
    {"Y", withButtons(kPadY), 1u << PAD_Y},
    {"A", withButtons(kPadA), 1u << PAD_A},
    {"X", withButtons(kPadX), 1u << PAD_X},
    {"B", withButtons(kPadB), 1u << PAD_B},
    {"LeftShoulder", withButtons(kPadLeftShoulder), 1u << PAD_LEFT_SHOULDER},
    {"RightShoulder", withButtons(kPadRightShoulder), 1u << PAD_RIGHT_SHOULDER},
    {"Back", withButtons(kPadBack), 1u << PAD_BACK},
    {"Start", withButtons(kPadStart), 1u << PAD_START},
    {"ThumbClicksAreNotButtons", withButtons(kPadLeftThumb | kPadRightThumb), 0},
    {"TriggersBeyondThreshold", triggers(25, 25), (1u << PAD_LEFT_TRIGGER) | (1u << PAD_RIGHT_TRIGGER)},
    {"TriggersAtThreshold", triggers(24, 24), 0},
    {"RightTriggerFull", triggers(0, 255), 1u << PAD_RIGHT_TRIGGER},
};

class PadThresholds : public ::testing::TestWithParam<ThresholdCase>
{
};

// Calls the conversion directly, with no device involved, so port choice, latches and remapping
// cannot affect the result.
TEST_P(PadThresholds, PhysicalButtonsOfAState) { EXPECT_EQ(activePhysicalButtons(GetParam().state), GetParam().bits); }

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, PadThresholds, ::testing::ValuesIn(kThresholdCases),
    [](const auto& info) { return std::string(info.param.name); });

// The counting rule with the identity part of the default remap (A is use).
struct PadRules : ::testing::TestWithParam<ButtonRuleCase>
{
};

TEST_P(PadRules, FollowsTheScript)
{
    PadFixture pad;
    // Without this, the first press of a script would be spent on choosing the port and would be
    // missing from the counts.
    pad.choosePortZero();
    // The relay is given a bare pointer to the device. Being declared after pad, it is destroyed
    // first.
    PadRelay relay(pad.source.get());
    // The first two callbacks change the pad's state and poll once; the third polls again before
    // it updates. A button still held is therefore sampled anew at each update, which is what the
    // pad-only script depends on.
    runButtonScript(
        GetParam(), *pad.source, BTN_FCDOWN, [&] { pad.frame(withButtons(kPadA)); }, [&] { pad.frame(PadState {}); },
        [&] {
            pad.source->beginFrame(0); // every frame polls, whether or not it updates
            pad.source->update(0);
        });
    // The menus' relay counts the same physical button the same way.
    EXPECT_EQ(relay.isDown(BTN_FCDOWN), pad.source->isDown(BTN_FCDOWN));
    EXPECT_EQ(relay.wasReleased(BTN_FCDOWN), pad.source->wasReleased(BTN_FCDOWN));
}

// Pad-only: the pad is polled, so a button that is still held comes back by itself.
const std::vector<ButtonRuleCase> kPadOnlyRules = {
    {"UpAndDownBetweenPollsWhileHeldDropsOnceThenReturns", "dP1udRP1"},
};

// Both suites run the same test body; the prefixes Shared and PadOnly keep their test names apart.
INSTANTIATE_TEST_SUITE_P(Shared, PadRules, ::testing::ValuesIn(kSharedButtonRules), ruleCaseName);
INSTANTIATE_TEST_SUITE_P(PadOnly, PadRules, ::testing::ValuesIn(kPadOnlyRules), ruleCaseName);

} // namespace

TEST(PadSource, NoPadMeansNeverConnectedNorActive)
{
    PadFixture pad({});
    EXPECT_FALSE(pad.source->isConnected());
    pad.source->beginFrame(0);
    EXPECT_EQ(pad.source->update(0), 0u);
    EXPECT_FALSE(pad.source->isConnected());
    EXPECT_FALSE(pad.source->hasActivity());
    // Exactly one enabling call is expected in total, so the polls must not repeat it.
    EXPECT_EQ(pad.pads->enableCalls, std::vector<bool> {true});
}

TEST(PadSource, ConnectedWhenAnyPortAnswersAtStart)
{
    PadFixture pad({2});
    EXPECT_TRUE(pad.source->isConnected());
    // Being connected takes only an answer from some port, while choosing a port takes a button
    // press, so no port is chosen yet.
    EXPECT_EQ(pad.source->chosenPort(), -1);
}

TEST(PadSource, FirstPressChoosesItsPortAndIsNotLatched)
{
    PadFixture pad;
    pad.frame(withButtons(kPadA));
    EXPECT_EQ(pad.source->chosenPort(), 0);
    EXPECT_EQ(pad.source->latch(PAD_A), 0) << "the choosing press is not latched";
    EXPECT_EQ(pad.source->update(0), 0u);
    pad.source->beginFrame(0); // still held: now it counts
    // The second poll finds A still held and latches it; the default remap then turns PAD_A into
    // BTN_FCDOWN.
    EXPECT_EQ(pad.source->update(0), controlButtonBit(BTN_FCDOWN));
}

TEST(PadSource, OnlyTheFirstAnsweringPortIsWatchedUntilOneIsChosen)
{
    PadFixture pad({0, 1});
    pad.frame(withButtons(kPadA), 1);
    // Start is added while A stays held, so port 1 shows a fresh press in each of the two frames
    // and still is not chosen.
    pad.frame(withButtons(kPadA | kPadStart), 1);
    EXPECT_EQ(pad.source->chosenPort(), -1) << "port 1 is never noticed while port 0 answers";
    EXPECT_EQ(pad.source->update(0), 0u);
    // The last port read is 0: the search stops at the first port that answers and does not go on
    // to port 1.
    EXPECT_EQ(pad.pads->reads.back(), 0);

    // Port 0's sticks count before any port is chosen.
    pad.frame(stick(0, 20000));
    // 20000 is past the stick threshold, so the direction reaches the mask, yet a stick movement
    // does not choose the port. The press of B below does.
    EXPECT_EQ(pad.source->update(0), controlButtonBit(BTN_DPUP));
    EXPECT_EQ(pad.source->chosenPort(), -1);

    pad.frame(withButtons(kPadB));
    EXPECT_EQ(pad.source->chosenPort(), 0);
}

TEST(PadSource, LaterPortIsUsedWhenEarlierOnesAreEmpty)
{
    PadFixture pad({3});
    pad.frame(withButtons(kPadX), 3);
    EXPECT_EQ(pad.source->chosenPort(), 3);
    // The press of X was spent on choosing port 3, so a second poll with X still held is needed
    // before update can report it.
    pad.source->beginFrame(0);
    EXPECT_EQ(pad.source->update(0), controlButtonBit(BTN_FCLEFT));
}

TEST(PadSource, ChosenPortIsKeptWhenItsPadGoes)
{
    PadFixture pad;
    pad.choosePortZero();
    pad.frame(withButtons(kPadY));
    ASSERT_EQ(pad.source->update(0), controlButtonBit(BTN_FCUP));
    pad.pads->unplug(0);
    // Port 1 now answers with a button held, so a device that went back to searching would choose
    // it and fail the checks below.
    pad.pads->setState(1, withButtons(kPadY));
    pad.source->beginFrame(0);
    EXPECT_FALSE(pad.source->isConnected());
    EXPECT_EQ(pad.source->chosenPort(), 0);
    // 2 is what the latch held after the update above; the failed poll neither raised nor cleared
    // it.
    EXPECT_EQ(pad.source->latch(PAD_Y), 2) << "latches untouched by a failed read";
    pad.frame(PadState {}); // plugged back into port 0
    EXPECT_TRUE(pad.source->isConnected());
    EXPECT_EQ(pad.source->update(0), 0u);
}

TEST(PadSource, TriggersActAsUpByDefaultAndShareItsBit)
{
    PadFixture pad;
    pad.choosePortZero();
    pad.frame(triggers(25, 0));
    // 25 is the lowest trigger value that counts. PAD_LEFT_TRIGGER and PAD_LEFT_UP both map to
    // BTN_DPUP.
    EXPECT_EQ(pad.source->update(0), controlButtonBit(BTN_DPUP));
    EXPECT_TRUE(pad.source->wasPressed(BTN_DPUP));
    // The d-pad joins while the trigger is held: still one bit, no new press.
    PadState both = triggers(25, 0);
    both.buttons = kPadDpadUp;
    pad.frame(both);
    EXPECT_EQ(pad.source->update(0), controlButtonBit(BTN_DPUP));
    // Edges are taken from the logical mask, after the remap has merged its sources. BTN_DPUP is
    // set both before and after, so the new physical d-pad press makes no edge.
    EXPECT_FALSE(pad.source->wasPressed(BTN_DPUP));
    // The relay reports the physical buttons, not the logical one.
    EXPECT_EQ(pad.source->rawMasks().current, (1u << PAD_LEFT_UP) | (1u << PAD_LEFT_TRIGGER));
}

TEST(PadSource, RemapTableAndItsListing)
{
    PadFixture pad;
    EXPECT_EQ(pad.source->remapTable(), kDefaultPadRemap);
    // A logical button may have several physical ones or none. The list is not in ascending order,
    // 15 coming before 13, and the comparison fixes that order too.
    EXPECT_EQ(pad.source->physicalButtonsFor(BTN_DPUP), (std::vector<int> {0, 15, 13}));
    EXPECT_EQ(pad.source->physicalButtonsFor(BTN_RTRIG2), std::vector<int> {});
    ASSERT_TRUE(pad.source->setRemap(PAD_RIGHT_SHOULDER, BTN_LTRIG1));
    EXPECT_EQ(pad.source->physicalButtonsFor(BTN_LTRIG1), (std::vector<int> {14, 12})) << "right before left";
    EXPECT_EQ(pad.source->remapTarget(PAD_RIGHT_SHOULDER), BTN_LTRIG1);
    // 18 and -1 lie just outside the valid numbers. A refused call returns false and changes
    // nothing, so PAD_A still gives BTN_FCDOWN below.
    EXPECT_FALSE(pad.source->setRemap(PAD_A, 18));
    EXPECT_FALSE(pad.source->setRemap(PAD_A, -1));
    EXPECT_FALSE(pad.source->setRemap(18, BTN_DPUP));
    EXPECT_EQ(pad.source->remapTarget(PAD_A), BTN_FCDOWN);
    EXPECT_EQ(pad.source->remapTarget(18), -1);
    pad.source->resetRemap();
    EXPECT_EQ(pad.source->remapTable(), kDefaultPadRemap);
}

TEST(PadSource, RelayReportsThePhysicalButtonWhateverTheRemap)
{
    PadFixture pad;
    pad.choosePortZero();
    // PAD_A and BTN_FCDOWN share a number in the default remap. The relay tests the unmapped mask,
    // so it goes on answering to BTN_FCDOWN while the device itself now reports BTN_FCRIGHT.
    ASSERT_TRUE(pad.source->setRemap(PAD_A, BTN_FCRIGHT));
    PadRelay relay(pad.source.get());
    pad.frame(withButtons(kPadA));
    pad.source->update(0);
    EXPECT_TRUE(pad.source->isDown(BTN_FCRIGHT));
    EXPECT_FALSE(pad.source->isDown(BTN_FCDOWN));
    EXPECT_TRUE(relay.isDown(BTN_FCDOWN));
    EXPECT_TRUE(relay.wasPressed(BTN_FCDOWN));
    EXPECT_FALSE(relay.isDown(BTN_FCRIGHT));
    EXPECT_TRUE(relay.isConnected());
    EXPECT_TRUE(relay.hasActivity());
    // The relay neither polls nor latches.
    const int reads = static_cast<int>(pad.pads->reads.size());
    // Both relay calls just hand back the device's present physical mask. The press edge still
    // reads true afterwards, so a relay update does not age the masks either.
    EXPECT_EQ(relay.beginFrame(0), 1 << PAD_A);
    EXPECT_EQ(relay.update(0), 1u << PAD_A);
    EXPECT_EQ(static_cast<int>(pad.pads->reads.size()), reads);
    EXPECT_TRUE(relay.wasPressed(BTN_FCDOWN));
    EXPECT_TRUE(relay.saveConfig());
    EXPECT_TRUE(relay.hasMoreInput());
}

TEST(PadRelay, NeedsASource)
{
    // A null source is refused in the constructor itself; only the default constructor does
    // without one.
    EXPECT_THROW(PadRelay(nullptr), FatalErrorException);
    PadRelay global; // the process-wide pad device exists from static initialisation
    EXPECT_FALSE(global.isConnected());
}

TEST(PadSource, VibrationGoesToTheChosenPortClamped)
{
    PadFixture pad({0, 1});
    // 70000 does not fit in 16 bits. It must become 65535, where a plain conversion would wrap it
    // to 4464.
    pad.source->setVibration(1000, 70000);
    ASSERT_EQ(pad.pads->vibrations.size(), 1u);
    EXPECT_EQ(pad.pads->vibrations[0].port, 0) << "port 0 while none is chosen";
    EXPECT_EQ(pad.pads->vibrations[0].right, 0xFFFF);
    // Port 1 can be chosen only once port 0 no longer answers.
    pad.pads->unplug(0);
    pad.pads->setState(1, withButtons(kPadStart));
    // The choice is made by the poll, so vibration follows port 1 only after this call.
    pad.source->beginFrame(0);
    ASSERT_EQ(pad.source->chosenPort(), 1);
    // -5 must become 0; converted to 16 bits unclamped it would be 65531, nearly full strength.
    pad.source->setVibration(-5, 300);
    ASSERT_EQ(pad.pads->vibrations.size(), 2u);
    EXPECT_EQ(pad.pads->vibrations[1].port, 1);
    EXPECT_EQ(pad.pads->vibrations[1].left, 0);
    EXPECT_EQ(pad.pads->vibrations[1].right, 300);
}

TEST(PadSource, InertDeviceDoesNothing)
{
    PadSource inert;
    EXPECT_FALSE(inert.isConnected());
    EXPECT_EQ(inert.beginFrame(0), 0);
    EXPECT_EQ(inert.update(0), 0u);
    // There is no result to check; the call just has to return without a pad layer behind it.
    inert.setVibration(1, 1);
    LogCapture log;
    EXPECT_FALSE(inert.saveConfig()) << "no location to write to";
}

// ---- xbtnConfig.dat ----

TEST(PadConfig, MissingFileIsWritten)
{
    PadFixture pad;
    // The folder starts empty and nothing here calls saveConfig, so the file can only come from
    // the device's constructor.
    const std::string bytes = pad.folder.read(kPadConfigFileName);
    EXPECT_EQ(bytes, bindingBlob(kPadConfigTag, tableEntries(kDefaultPadRemap)));
    // 4 bytes of tag and 18 entries of 4 bytes each: 4 + 72 = 76.
    EXPECT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes.substr(0, 4), "CNTB");
}

TEST(PadConfig, FourByteFileKeepsTheDefaultsAndIsRewrittenWhole)
{
    TempFolder folder;
    // With no entries the blob is the tag alone, so the whole table has to come from the defaults.
    folder.write(kPadConfigFileName, bindingBlob(kPadConfigTag, {}));
    // The callback refers to folder, which is declared first and so outlives the device.
    PadSource source(std::make_unique<FakePadBackend>(), [&] { return folder.file(kPadConfigFileName); });
    EXPECT_EQ(source.remapTable(), kDefaultPadRemap);
    EXPECT_EQ(folder.read(kPadConfigFileName), bindingBlob(kPadConfigTag, tableEntries(kDefaultPadRemap)));
}

TEST(PadConfig, EntriesAreCheckedAndStartAlwaysOpensTheMenu)
{
    TempFolder folder;
    auto entries = tableEntries(kDefaultPadRemap);
    entries[PAD_A] = BTN_FCLEFT; // kept
    entries[PAD_X] = 18; // not a button
    entries[PAD_LEFT_TRIGGER] = -1; // not a button
    entries[PAD_B] = 0x7FFFFFFF; // not a button
    entries[PAD_START] = BTN_DPUP; // kept in the file, overridden in memory
    folder.write(kPadConfigFileName, bindingBlob(kPadConfigTag, entries));
    LogCapture log;
    PadSource source(std::make_unique<FakePadBackend>(), [&] { return folder.file(kPadConfigFileName); });
    // Entries are judged one by one: X, the left trigger and B fall back to their defaults, while
    // the valid change to A survives beside them.
    auto expected = kDefaultPadRemap;
    expected[PAD_A] = BTN_FCLEFT;
    EXPECT_EQ(source.remapTable(), expected);
    EXPECT_TRUE(log.contains("18"));
    EXPECT_TRUE(log.contains("2147483647"));
    auto written = expected;
    // The file and the table in memory differ on purpose in this one entry: Start keeps its
    // default in memory, but the value that was read is written back.
    written[PAD_START] = BTN_DPUP;
    EXPECT_EQ(folder.read(kPadConfigFileName), bindingBlob(kPadConfigTag, tableEntries(written)))
        << "rewritten with the checked entries";
}

TEST(PadConfig, WrongTagIsReadAnywayAndWrittenRight)
{
    TempFolder folder;
    auto entries = tableEntries(kDefaultPadRemap);
    entries[PAD_Y] = BTN_SELECT;
    // Only the tag is wrong. The changed entry for PAD_Y shows that the entries after it are still
    // used.
    folder.write(kPadConfigFileName, bindingBlob(fourCC("KEYD"), entries));
    LogCapture log;
    PadSource source(std::make_unique<FakePadBackend>(), [&] { return folder.file(kPadConfigFileName); });
    EXPECT_EQ(source.remapTarget(PAD_Y), BTN_SELECT);
    EXPECT_EQ(source.configTag(), kPadConfigTag);
    EXPECT_TRUE(log.contains("KEYD"));
    // The tag is corrected while the device is being built, without a call to saveConfig.
    EXPECT_EQ(folder.read(kPadConfigFileName).substr(0, 4), "CNTB");
}

TEST(PadConfig, SavedRemapComesBack)
{
    TempFolder folder;
    auto location = [&] { return folder.file(kPadConfigFileName); };
    {
        PadSource source(std::make_unique<FakePadBackend>(), location);
        ASSERT_TRUE(source.setRemap(PAD_B, BTN_FCUP));
        ASSERT_TRUE(source.setRemap(PAD_LEFT_TRIGGER, BTN_RSDOWN));
        // The save comes before the scope ends, so the second device has only the file to learn
        // the new mapping from.
        ASSERT_TRUE(source.saveConfig());
    }
    PadSource again(std::make_unique<FakePadBackend>(), location);
    EXPECT_EQ(again.remapTarget(PAD_B), BTN_FCUP);
    EXPECT_EQ(again.remapTarget(PAD_LEFT_TRIGGER), BTN_RSDOWN);
}

TEST(PadConfig, UnreadableFileIsLeftAlone)
{
    TempFolder folder;
    // A directory under the file's name exists but cannot be read as a file. This must not be
    // treated like a missing file, which would be created with the defaults.
    std::filesystem::create_directory(folder.file(kPadConfigFileName));
    LogCapture log;
    PadSource source(std::make_unique<FakePadBackend>(), [&] { return folder.file(kPadConfigFileName); });
    EXPECT_EQ(source.remapTable(), kDefaultPadRemap);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file(kPadConfigFileName)));
    EXPECT_TRUE(log.contains(kPadConfigFileName));
}
