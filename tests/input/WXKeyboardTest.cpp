// The keyboard device: its counting rule, bindings, key names and "keyConfig.dat".
#include "input/WXKeyboard.h"

#include "input/InputManager.h"
#include "support/BindingBlob.h"
#include "support/ButtonRules.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Keyboard-only cases: a key event while held. Key auto-repeat sends further key-downs while a key
// stays down, so a held key that saw a key-up drops once and comes back with the next repeat.
const std::vector<ButtonRuleCase> kKeyboardOnlyRules = {
    {"UpAndDownWhileHeldDropsOnceThenRepeatBringsItBack", "dP1udR0dP"},
    {"RepeatWhileHeldKeepsItHeld", "dP1d1d1uR"},
};

// Runs each scripted case against a fresh keyboard, since a new fixture object is built per
// parameter and no latch carries over from one case to the next.
struct KeyboardRules : ::testing::TestWithParam<ButtonRuleCase>
{
    // The false makes this a menu keyboard, which reads and writes no "keyConfig.dat", so the
    // cases run on the built-in bindings.
    WXKeyboard keyboard {false};
};

// The script is replayed through three callbacks: a key-down, a key-up and an update. The mask
// returned inside the update callback is dropped; the script judges the button by the keyboard's
// own queries.
TEST_P(KeyboardRules, FollowsTheScript)
{
    // Space is bound to stomp by default.
    runButtonScript(
        GetParam(), keyboard, BTN_FCLEFT, [&] { keyboard.keyDown(32); }, [&] { keyboard.keyUp(32); },
        [&] { keyboard.update(0); });
    // This makes one more update after the script. Stomp's own bit is masked out because a script
    // may end with the key held or released; the rest must be 0.
    EXPECT_EQ(keyboard.update(0) & ~controlButtonBit(BTN_FCLEFT), 0u) << "no other button moved";
}

// The same test body runs over both tables. The rules in the first come from the shared support
// header, and the prefixes keep the two sets of test names apart.
INSTANTIATE_TEST_SUITE_P(Shared, KeyboardRules, ::testing::ValuesIn(kSharedButtonRules), ruleCaseName);
INSTANTIATE_TEST_SUITE_P(KeyboardOnly, KeyboardRules, ::testing::ValuesIn(kKeyboardOnlyRules), ruleCaseName);

} // namespace

// A key-up that follows an update clears the button at the next update, while activity looks at
// the current and the previous mask. It therefore outlives the release by one update.
TEST(WXKeyboard, UpdateReturnsTheMaskAndActivityCoversTwoUpdates)
{
    WXKeyboard keyboard(false);
    EXPECT_TRUE(keyboard.isConnected());
    EXPECT_FALSE(keyboard.hasActivity());
    keyboard.keyDown('W');
    keyboard.keyDown(27);
    // The mask is compared whole: before any load Escape belongs to the menu button alone, so no
    // second bit may appear.
    EXPECT_EQ(keyboard.update(1), controlButtonBit(BTN_DPUP) | controlButtonBit(BTN_START));
    keyboard.keyUp('W');
    keyboard.keyUp(27);
    EXPECT_EQ(keyboard.update(2), 0u);
    EXPECT_TRUE(keyboard.hasActivity()) << "the previous mask still has the buttons";
    // This third update moves the empty mask into the previous one as well, so nothing is left to
    // count as activity.
    keyboard.update(3);
    EXPECT_FALSE(keyboard.hasActivity());
}

// The latch belongs to the key and not to the button, so reading it for one button must not use up
// the press for the other.
TEST(WXKeyboard, ButtonsSharingAKeyShareItsLatch)
{
    WXKeyboard keyboard(false);
    // The shared key has to come in through a loaded table, because bindKey swaps owners and would
    // never leave two buttons on 'X'.
    auto entries = tableEntries(kDefaultKeyBindings);
    entries[BTN_DPUP] = 'X';
    entries[BTN_DPDOWN] = 'X';
    ASSERT_EQ(keyboard.loadConfigBytes(asBytes(bindingBlob(kKeyConfigTag, entries))), WXKeyboard::ConfigLoad::Kept);
    keyboard.keyDown('X');
    EXPECT_EQ(keyboard.update(0), controlButtonBit(BTN_DPUP) | controlButtonBit(BTN_DPDOWN)) << "held: both";
    keyboard.keyUp('X');
    EXPECT_EQ(keyboard.update(0), 0u);
    // A tap reaches every button bound to the key, for exactly one update.
    keyboard.keyDown('X');
    // Down and up both arrive before an update. The press is remembered so that the next update
    // reports it once, and the one after drops it.
    keyboard.keyUp('X');
    EXPECT_EQ(keyboard.update(0), controlButtonBit(BTN_DPUP) | controlButtonBit(BTN_DPDOWN));
    EXPECT_EQ(keyboard.update(0), 0u);
}

// Code 0 in the table means "no key". An event that carries code 0 must not be taken for a press
// of such a button.
TEST(WXKeyboard, UnboundButtonsNeverSet)
{
    WXKeyboard keyboard(false);
    auto entries = tableEntries(kDefaultKeyBindings);
    entries[BTN_FCUP] = 0;
    ASSERT_EQ(keyboard.loadConfigBytes(asBytes(bindingBlob(kKeyConfigTag, entries))), WXKeyboard::ConfigLoad::Kept);
    // If update simply looked up the latch of each bound code, this event would set recall, whose
    // entry is now 0.
    keyboard.keyDown(0);
    keyboard.keyDown(8); // Backspace, recall's default, now bound to nothing
    EXPECT_EQ(keyboard.update(0), 0u);
}

// Releasing does not clear the mask itself. It marks the latch, and the update that follows turns
// the mark into an ordinary release that wasReleased can see.
TEST(WXKeyboard, ReleaseBoundKeysLetsHeldButtonsGoAtTheNextUpdate)
{
    WXKeyboard keyboard(false);
    keyboard.keyDown('D');
    keyboard.keyDown('K'); // bound to nothing
    keyboard.update(0);
    ASSERT_TRUE(keyboard.isDown(BTN_DPRIGHT));
    keyboard.releaseBoundKeys();
    // 'D' was held through an update, so the release leaves its latch at 3. 'K' had the same
    // events but no button, and stays at 2.
    EXPECT_EQ(keyboard.latch('D'), 3);
    EXPECT_EQ(keyboard.latch('K'), 2) << "only bound keys are released";
    keyboard.update(0);
    EXPECT_TRUE(keyboard.wasReleased(BTN_DPRIGHT));
}

TEST(WXKeyboard, KeyHeldRightAfterAReleaseOfAllStaysHeld)
{
    // The window releases the bound keys when it gains the focus; a key pressed and held before
    // the next update is held, not a tap.
    WXKeyboard keyboard(false);
    keyboard.releaseBoundKeys();
    // A release left pending here would meet the key-down below and look like a tap, which drops
    // at the second update.
    EXPECT_EQ(keyboard.latch('A'), 0) << "an idle key gets no pending release";
    keyboard.keyDown('A');
    EXPECT_EQ(keyboard.update(0), controlButtonBit(BTN_DPLEFT));
    // The second update is the one that tells a held key from a tap, since both give the bit at
    // the first.
    EXPECT_EQ(keyboard.update(0), controlButtonBit(BTN_DPLEFT));
    EXPECT_TRUE(keyboard.isDown(BTN_DPLEFT));
}

// The table's last code is 399, so 400 is the first one past it. Events with such codes must
// neither write outside the latches nor set a button, and asking for their latch gives 0.
TEST(WXKeyboard, KeyCodesOutsideTheTableAreIgnored)
{
    WXKeyboard keyboard(false);
    for (int code : {400, 417, 5000, -1}) {
        keyboard.keyDown(code);
        keyboard.keyUp(code);
        EXPECT_EQ(keyboard.latch(code), 0);
    }
    EXPECT_EQ(keyboard.update(0), 0u);
}

// The free functions pass one event to the gameplay and the menu keyboard. Each has its own
// latches, so an update of one does not use up the press for the other.
TEST(WXKeyboard, BothKeyboardsHearKeyEvents)
{
    // These keyboards are shared by the whole process and the gameplay one is persistent, so its
    // bindings are set to a known table first; Enter is then "use" on both.
    gameplayInput().keyboard().applyWasdPreset();
    keyboardsKeyDown(13);
    EXPECT_EQ(gameplayInput().keyboard().update(0), controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(menuInput().keyboard().update(0), controlButtonBit(BTN_FCDOWN));
    // The key-up also leaves both shared keyboards idle for whatever test runs next.
    keyboardsKeyUp(13);
    EXPECT_EQ(gameplayInput().keyboard().update(0), 0u);
    EXPECT_EQ(menuInput().keyboard().update(0), 0u);
    // Only the gameplay keyboard keeps its bindings in a file.
    EXPECT_TRUE(gameplayInput().keyboard().isPersistent());
    EXPECT_FALSE(menuInput().keyboard().isPersistent());
}

// Binding a key that another button owns gives that button the old key in exchange, so a bindKey
// call leaves neither button without a key.
TEST(WXKeyboard, BindKeySwapsWithThePreviousOwner)
{
    WXKeyboard keyboard(false);
    // Space (32) belonged to stomp and Enter (13) to use. After the call use has 32 and stomp has
    // 13.
    ASSERT_TRUE(keyboard.bindKey(BTN_FCDOWN, 32));
    EXPECT_EQ(keyboard.binding(BTN_FCDOWN), 32);
    EXPECT_EQ(keyboard.binding(BTN_FCLEFT), 13) << "stomp takes use's old key";
    EXPECT_FALSE(keyboard.hasDefaultBindings());

    // Here the button is its own previous owner, so the exchange must not lose or move anything.
    ASSERT_TRUE(keyboard.bindKey(BTN_FCDOWN, 32)) << "binding a button to its own key changes nothing";
    EXPECT_EQ(keyboard.binding(BTN_FCDOWN), 32);
    EXPECT_EQ(keyboard.binding(BTN_FCLEFT), 13);

    ASSERT_TRUE(keyboard.bindKey(BTN_SELECT, 'I')) << "a free key leaves the others alone";
    auto expected = kDefaultKeyBindings;
    expected[BTN_FCDOWN] = 32;
    expected[BTN_FCLEFT] = 13;
    expected[BTN_SELECT] = 'I';
    EXPECT_EQ(keyboard.allBindings(), expected);

    // Codes run up to 399 and buttons from 0 to 17. A call with either out of range returns false
    // before it changes an entry, which the whole-table comparison below confirms.
    EXPECT_FALSE(keyboard.bindKey(BTN_SELECT, 400));
    EXPECT_FALSE(keyboard.bindKey(BTN_SELECT, -3));
    EXPECT_FALSE(keyboard.bindKey(18, 'Z'));
    EXPECT_FALSE(keyboard.bindKey(-1, 'Z'));
    EXPECT_EQ(keyboard.allBindings(), expected);
    // Asking for a button outside the table gives 0, the same answer as for an unbound one.
    EXPECT_EQ(keyboard.binding(18), 0);
}

// A preset replaces the bindings, and the default test compares the table rather than remembering
// which preset was applied. Going back to WASD therefore counts as default again.
TEST(WXKeyboard, PresetsAndDefaultTest)
{
    WXKeyboard keyboard(false);
    EXPECT_TRUE(keyboard.hasDefaultBindings());
    keyboard.applyArrowPreset();
    EXPECT_FALSE(keyboard.hasDefaultBindings());
    // The arrow preset puts the "^" key (315) on the pad's up button and the letter D (68) on the
    // right stick's right, while the defaults have W and "^" on the two up buttons.
    EXPECT_EQ(keyboard.binding(BTN_DPUP), 315);
    EXPECT_EQ(keyboard.binding(BTN_RSRIGHT), 68);
    EXPECT_EQ(keyboard.binding(BTN_FCRIGHT), 9);
    EXPECT_EQ(keyboard.binding(BTN_SELECT), 81);
    keyboard.applyWasdPreset();
    EXPECT_TRUE(keyboard.hasDefaultBindings());
    EXPECT_EQ(keyboard.binding(BTN_FCRIGHT), 92);
}

struct KeyNameCase
{
    int code;
    const char* name;
};

class KeyNames : public ::testing::TestWithParam<KeyNameCase>
{
};

// The code is repeated in the failure message because two codes can share one name, as 393 and 394
// do.
TEST_P(KeyNames, NameOfCode) { EXPECT_EQ(keyCodeName(GetParam().code), GetParam().name) << GetParam().code; }

// Test names may hold only letters, digits and underscores, so a minus sign is spelled out: -7
// becomes "CodeMinus7" and 8 becomes "Code8".
std::string keyCaseName(const ::testing::TestParamInfo<KeyNameCase>& info)
{
    const int code = info.param.code;
    return code < 0 ? "CodeMinus" + std::to_string(-code) : "Code" + std::to_string(code);
}

// These codes have a name of their own, compared letter for letter. Codes 8, 9 and 13 also lie in
// the Ctrl-letter range, so their own names must win over that rule.
INSTANTIATE_TEST_SUITE_P(Table, KeyNames,
    ::testing::Values(KeyNameCase {8, "Bksp"}, KeyNameCase {9, "Tab"}, KeyNameCase {13, "Enter"},
        KeyNameCase {27, "Esc"}, KeyNameCase {32, "Space"}, KeyNameCase {126, "Tilde"}, KeyNameCase {127, "Del"},
        KeyNameCase {300, "Start"}, KeyNameCase {308, "Ctrl"}, KeyNameCase {314, "<-"}, KeyNameCase {315, "^"},
        KeyNameCase {316, "->"}, KeyNameCase {317, "v"}, KeyNameCase {323, "help"}, KeyNameCase {324, "NUM0"},
        KeyNameCase {333, "NUM9"}, KeyNameCase {339, "/"}, KeyNameCase {340, "F1"}, KeyNameCase {363, "F24"},
        KeyNameCase {364, "NumLk"}, KeyNameCase {367, "Pg Down"}, KeyNameCase {379, "NUMPAD v"},
        KeyNameCase {383, "NUM Beging"}, KeyNameCase {391, "NUM."}, KeyNameCase {393, "WIN(L)"},
        KeyNameCase {394, "WIN(L)"}, KeyNameCase {395, "Menu"}),
    keyCaseName);

// The remaining codes follow rules. Printable characters stand for themselves, and 1 to 26 become
// Ctrl plus the letter 64 places higher, so 3 gives 67, "Ctrl-C". Gaps in the table, codes past
// its end and negative ones give "Unk" with the number.
INSTANTIATE_TEST_SUITE_P(Rules, KeyNames,
    ::testing::Values(KeyNameCase {33, "!"}, KeyNameCase {65, "A"}, KeyNameCase {92, "\\"}, KeyNameCase {125, "}"},
        KeyNameCase {1, "Ctrl-A"}, KeyNameCase {3, "Ctrl-C"}, KeyNameCase {26, "Ctrl-Z"}, KeyNameCase {0, "Unk(0)"},
        KeyNameCase {31, "Unk(31)"}, KeyNameCase {392, "Unk(392)"}, KeyNameCase {396, "Unk(396)"},
        KeyNameCase {400, "Unk(400)"}, KeyNameCase {-7, "Unk(-7)"}),
    keyCaseName);

// The name is found through the button's binding. Button 40 does not exist, so its binding is 0
// and the name is "Unk(0)".
TEST(WXKeyboard, KeyNameOfAButtonIsItsBoundKey)
{
    WXKeyboard keyboard(false);
    EXPECT_EQ(keyboard.keyName(BTN_DPUP), "W");
    EXPECT_EQ(keyboard.keyName(BTN_RSUP), "^");
    EXPECT_EQ(keyboard.keyName(BTN_FCUP), "Bksp");
    EXPECT_EQ(keyboard.keyName(BTN_FCRIGHT), "\\");
    EXPECT_EQ(keyboard.keyName(BTN_LTRIG1), "NUM7");
    EXPECT_EQ(keyboard.keyName(40), "Unk(0)");
}

// ---- keyConfig.dat ----

namespace {

// Gives each test its own folder for "keyConfig.dat". The members are built in the order declared,
// which matters because the path is made from the folder.
struct KeyConfig : ::testing::Test
{
    TempFolder folder;
    std::string path = folder.file(kKeyConfigFileName);
    // The path is read when the keyboard asks for it and not copied here, so a test can still
    // change it before it builds a keyboard.
    ConfigPathSource location = [this] { return path; };

    std::string fileWith(uint32_t tag, const std::vector<int32_t>& entries)
    {
        return folder.write(kKeyConfigFileName, bindingBlob(tag, entries));
    }
    // A load puts Escape on one fixed button whatever the file says. The table is taken by value,
    // so the caller's expected bindings stay as they were.
    KeyBindings expectedAfterLoad(KeyBindings b)
    {
        b[kEscapeBoundButton] = kEscapeKeyCode;
        return b;
    }
};

} // namespace

// The constructor of a persistent keyboard does the load. The file gets the plain defaults,
// without the Escape entry that exists only in memory, and that entry is why the keyboard no
// longer counts as default.
TEST_F(KeyConfig, MissingFileIsWrittenWithTheDefaults)
{
    WXKeyboard keyboard(true, location);
    EXPECT_EQ(folder.read(kKeyConfigFileName), bindingBlob(kKeyConfigTag, tableEntries(kDefaultKeyBindings)));
    // The first four bytes are spelled out because the comparison above uses the same tag constant
    // on both sides and would not notice a change to it.
    EXPECT_EQ(folder.read(kKeyConfigFileName).substr(0, 4), "DYEK");
    EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(kDefaultKeyBindings)) << "button 15 is Escape after any load";
    EXPECT_FALSE(keyboard.hasDefaultBindings());
}

// After a load Escape is bound to button 15 as well as to the menu button 17; a quick tap must
// still open the menu.
TEST_F(KeyConfig, AnEscapeTapAfterALoadReachesTheMenuButton)
{
    WXKeyboard keyboard(true, location);
    ASSERT_EQ(keyboard.binding(BTN_START), kEscapeKeyCode);
    ASSERT_EQ(keyboard.binding(kEscapeBoundButton), kEscapeKeyCode);
    // No update comes between the two events, so both buttons depend on one remembered tap. If the
    // first to read it used it up, the other would miss it.
    keyboard.keyDown(kEscapeKeyCode);
    keyboard.keyUp(kEscapeKeyCode);
    keyboard.update(0);
    EXPECT_TRUE(keyboard.wasPressed(BTN_START));
    EXPECT_TRUE(keyboard.wasPressed(kEscapeBoundButton));
    keyboard.update(0);
    EXPECT_FALSE(keyboard.isDown(BTN_START)) << "a tap is held for one update only";
}

// Under the older tag the two entries are exchanged on reading: stomp's 32 goes to map and map's
// 92 to stomp. The keyboard then reports the current tag, while the file keeps its old tag and
// order, so the next load gives the same result.
TEST_F(KeyConfig, OlderLayoutSwapsStompAndMapWithoutRewriting)
{
    auto entries = tableEntries(kDefaultKeyBindings);
    entries[BTN_FCLEFT] = 32;
    entries[BTN_FCRIGHT] = 92;
    const std::string original = bindingBlob(kOldKeyConfigTag, entries);
    folder.write(kKeyConfigFileName, original);
    WXKeyboard keyboard(true, location);
    EXPECT_EQ(keyboard.binding(BTN_FCLEFT), 92);
    EXPECT_EQ(keyboard.binding(BTN_FCRIGHT), 32);
    EXPECT_EQ(keyboard.binding(kEscapeBoundButton), 27);
    EXPECT_EQ(keyboard.configTag(), kKeyConfigTag);
    EXPECT_EQ(folder.read(kKeyConfigFileName), original);
}

TEST_F(KeyConfig, ShortFileSetsWhatItHoldsAndIsNotRewritten)
{
    std::string bytes = bindingBlob(kKeyConfigTag, {'Z', 0});
    // Ten bytes hold the tag (4), the first entry (4) and half of the second. The half entry is
    // ignored, so that button keeps its default instead of becoming 0.
    bytes.resize(10);
    folder.write(kKeyConfigFileName, bytes);
    WXKeyboard keyboard(true, location);
    auto expected = kDefaultKeyBindings;
    expected[BTN_DPUP] = 'Z';
    EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(expected));
    EXPECT_EQ(folder.read(kKeyConfigFileName), bytes);
}

TEST_F(KeyConfig, UnknownTagRestoresDefaultsAndRewrites)
{
    // Arrow bindings are used so that entries kept by mistake would differ from the defaults
    // expected below.
    auto entries = tableEntries(kArrowKeyBindings);
    fileWith(fourCC("JUNK"), entries);
    // The capture has to exist before the keyboard, because the load and its warning happen in the
    // constructor.
    LogCapture log;
    WXKeyboard keyboard(true, location);
    EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(kDefaultKeyBindings));
    EXPECT_EQ(folder.read(kKeyConfigFileName), bindingBlob(kKeyConfigTag, tableEntries(kDefaultKeyBindings)));
    EXPECT_TRUE(log.contains("JUNK"));
}

// Each entry is judged by itself. A code below 0 or above 399 falls back to that button's default,
// while good entries around it are kept and the file is not rewritten.
TEST_F(KeyConfig, EntriesThatAreNotKeysRevertToTheirDefault)
{
    auto entries = tableEntries(kArrowKeyBindings);
    entries[BTN_DPUP] = 400;
    entries[BTN_FCUP] = -5;
    entries[BTN_SELECT] = INT32_MIN;
    entries[BTN_RSUP] = 399; // the last code of the table is a key
    const std::string original = bindingBlob(kKeyConfigTag, entries);
    folder.write(kKeyConfigFileName, original);
    LogCapture log;
    WXKeyboard keyboard(true, location);
    auto expected = kArrowKeyBindings;
    // The fallback is the built-in WASD table, even though the other entries are those of the
    // arrow preset.
    expected[BTN_DPUP] = kDefaultKeyBindings[BTN_DPUP];
    expected[BTN_FCUP] = kDefaultKeyBindings[BTN_FCUP];
    expected[BTN_SELECT] = kDefaultKeyBindings[BTN_SELECT];
    expected[BTN_RSUP] = 399;
    EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(expected));
    EXPECT_TRUE(log.contains("400"));
    EXPECT_TRUE(log.contains("-5"));
    EXPECT_EQ(folder.read(kKeyConfigFileName), original);
    keyboard.keyDown(400);
    EXPECT_EQ(keyboard.update(0), 0u);
}

TEST_F(KeyConfig, UnreadableOrOversizedFileIsLeftAlone)
{
    {
        std::filesystem::create_directory(path); // a folder where the file should be
        LogCapture log;
        WXKeyboard keyboard(true, location);
        EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(kDefaultKeyBindings));
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(log.contains(kKeyConfigFileName));
        // The folder has to go before a real file of the same name can be written for the second
        // half.
        std::filesystem::remove(path);
    }
    // One byte over the limit is enough. The size must be checked before the tag, since "xxxx"
    // read as an unknown tag would get the file overwritten with defaults.
    const std::string big(kMaxBindingFileBytes + 1, 'x');
    folder.write(kKeyConfigFileName, big);
    LogCapture log;
    WXKeyboard keyboard(true, location);
    EXPECT_EQ(keyboard.allBindings(), expectedAfterLoad(kDefaultKeyBindings));
    EXPECT_EQ(folder.read(kKeyConfigFileName), big);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(KeyConfig, SavedBindingsComeBack)
{
    {
        // The block ends this keyboard before the next one reads the file, so the bindings can
        // only come back through the disk.
        WXKeyboard keyboard(true, location);
        keyboard.applyArrowPreset();
        ASSERT_TRUE(keyboard.bindKey(BTN_FCUP, 'G'));
        ASSERT_TRUE(keyboard.saveConfig());
    }
    // The size is the 4-byte tag plus 18 entries of 4 bytes: 4 + 72 = 76.
    EXPECT_EQ(folder.read(kKeyConfigFileName).size(), 76u);
    WXKeyboard again(true, location);
    auto expected = kArrowKeyBindings;
    expected[BTN_FCUP] = 'G';
    EXPECT_EQ(again.allBindings(), expectedAfterLoad(expected));
}

TEST_F(KeyConfig, FailedWriteIsReported)
{
    // The parent folder does not exist, so the file can be neither read nor created. The
    // constructor meets the same failure and must still leave a usable keyboard.
    path = folder.file("missing folder/keyConfig.dat");
    LogCapture log;
    WXKeyboard keyboard(true, location);
    EXPECT_FALSE(keyboard.writeConfig());
    EXPECT_TRUE(log.contains("keyConfig.dat"));
    EXPECT_TRUE(WXKeyboard(false).writeConfig()) << "a menu keyboard has nothing to write";
}

// With a valid path given, reading and saving still do nothing. Saving reports success, and the
// bindings stay default because no load has put Escape on its extra button.
TEST_F(KeyConfig, MenuKeyboardNeverTouchesTheFile)
{
    WXKeyboard keyboard(false, location);
    keyboard.readConfig();
    EXPECT_TRUE(keyboard.saveConfig());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(keyboard.hasDefaultBindings());
}
