/*
 * Checks how the application reads its command line and how it filters key events. The command
 * line tests describe the options to a toolkit parser, parse, and read the result back only when
 * parsing succeeded. The key tests send codes through applyGameKey and then look at the raw key
 * table, both keyboards and the renderer's screen mode. Raw input and the keyboards are shared
 * between tests, so key state left by one case can reach the next unless it is cleared, and a
 * press is read from the raw table after advanceTick.
 */
#include "app/MyApp.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <wx/cmdline.h>

#include <optional>
#include <string>
#include <vector>

TEST(CommandLine, SwitchesAsTheTableSays)
{
    // The defaults let a row stop at its last interesting value: {"-w", 0, false, true} expects
    // windowed alone, with no vsync given.
    struct Case
    {
        const char* line;
        int parseResult; // 0 parsed, -1 help, 1 error
        bool force720 = false;
        bool windowed = false;
        bool vsyncGiven = false;
        bool vsyncOn = false;
    };
    // Vsync needs two results: "--vsync=Off" counts as given and off, while "--vsync=maybe" parses
    // but counts as not given. Both leave vsyncOn false, so only vsyncGiven separates them.
    const Case cases[] = {
        {"", 0},
        {"-f", 0, true},
        {"--force720", 0, true},
        {"-w", 0, false, true},
        {"--windowed -f", 0, true, true},
        {"-v on", 0, false, false, true, true},
        {"-v ON", 0, false, false, true, true},
        {"--vsync=oN", 0, false, false, true, true},
        {"--vsync=Off", 0, false, false, true, false},
        {"-v off -w", 0, false, true, true, false},
        {"--vsync=maybe", 0}, // leaves the saved setting alone
        {"-h", -1},
        {"--help", -1},
        {"--verbose", 1}, // the toolkit's own options are not there
        {"--theme=dark", 1},
        {"-x", 1},
        {"level.dat", 1},
        {"-v", 1},
    };
    for (const auto& c : cases) {
        wxCmdLineParser parser;
        MyApp::describeCommandLine(parser);
        parser.SetCmdLine(wxString(c.line));
        // False keeps the parser from showing its usage message for the help and error rows.
        const int result = parser.Parse(false);
        // Only the sign is compared, since the parser promises a positive value for an error and
        // not a particular one.
        EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.parseResult) << c.line;
        if (result != 0)
            continue;
        const MyApp::CommandLine line = MyApp::readCommandLine(parser);
        EXPECT_EQ(line.force720, c.force720) << c.line;
        EXPECT_EQ(line.windowed, c.windowed) << c.line;
        EXPECT_EQ(line.vsyncGiven, c.vsyncGiven) << c.line;
        EXPECT_EQ(line.vsyncOn, c.vsyncOn) << c.line;
    }
}

// The developer build takes one level file besides the same switches; the shipped game takes none
// (above), so nothing on its command line can reach the editor.
TEST(CommandLine, TheDeveloperBuildTakesOneLevelFile)
{
    // Arguments are kept as separate words because a path may hold a space: "/tmp/my stage.dat"
    // has to arrive as one parameter.
    struct Case
    {
        std::vector<std::string> arguments;
        int parseResult;
        const char* level;
        bool windowed;
    };
    const Case cases[] = {
        {{}, 0, "", false},
        {{"-w", "levels/op01.dat"}, 0, "levels/op01.dat", true},
        {{"levels/op01.dat", "-w"}, 0, "levels/op01.dat", true},
        {{"/tmp/my stage.dat"}, 0, "/tmp/my stage.dat", false},
        {{"a.dat", "b.dat"}, 1, "", false},
        {{"-x", "a.dat"}, 1, "", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"kestrune"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        // Pointers are taken only after `words` is complete. Growing the vector later could move
        // the strings and leave argv pointing at their old storage.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        const std::string what = c.arguments.empty() ? std::string("(nothing)") : c.arguments.front();
        wxCmdLineParser parser(int(argv.size()), argv.data());
        MyApp::describeCommandLine(parser, MyApp::Build::Developer);
        const int result = parser.Parse(false);
        EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.parseResult) << what;
        if (result != 0)
            continue;
        const MyApp::CommandLine line = MyApp::readCommandLine(parser);
        EXPECT_EQ(line.editorLevel, c.level) << what;
        EXPECT_EQ(line.windowed, c.windowed) << what;
    }

    // Before the toolkit starts, the same line is an error for the shipped game only.
    char program[] = "kestrune", windowed[] = "-w", level[] = "levels/op01.dat";
    // Writable arrays are used because argv holds char*, which a string literal does not convert
    // to. The count passed is 3, leaving out the closing null.
    char* argv[] = {program, windowed, level, nullptr};
    EXPECT_EQ(MyApp::answerWithoutWindow(3, argv, MyApp::Build::Shipped), 1);
    // No value means there is no exit code to answer with, whereas the shipped build gives 1, the
    // same as an error in the tables above.
    EXPECT_EQ(MyApp::answerWithoutWindow(3, argv, MyApp::Build::Developer), std::nullopt);
}

TEST(CommandLine, UsageListsTheGameSwitchesOnly)
{
    wxCmdLineParser parser;
    MyApp::describeCommandLine(parser);
    const std::string usage = parser.GetUsageString().utf8_string();
    // Each text must appear unbroken in the usage, so rewording a description, or wrapping it over
    // two lines, fails here.
    for (const char* text : {"-h", "--help", "displays help on the command line parameters", "-f", "--force720",
             "fullscreen mode is forced to 1280x720 instead of using native resolution", "-w", "--windowed",
             "starts the game in windowed mode", "-v", "--vsync", "--vsync=[on|off]"})
        EXPECT_NE(usage.find(text), std::string::npos) << text << "\n" << usage;
    EXPECT_EQ(usage.find("verbose"), std::string::npos) << usage;
}

namespace {

// One row of key presses and what must hold afterwards. Modifiers travel with each press, so a row
// can claim Ctrl or Shift without sending that key itself.
struct KeyCase
{
    const char* what;
    std::vector<std::pair<int, int>> downs; // (code, modifiers) in order
    bool toggled;
    int returnState; // after one ageing: 0 up, 1 pressed, 2 held but not newly
};

} // namespace

TEST(KeyFilter, AltEnterTogglesAndLeavesNothingPressed)
{
    // Alt has to be the only modifier: adding Ctrl or Shift makes Enter an ordinary key press that
    // reaches the raw table.
    const KeyCase cases[] = {
        {"Alt+Enter", {{WXK_ALT, wxMOD_ALT}, {WXK_RETURN, wxMOD_ALT}}, true, 0},
        {"Enter", {{WXK_RETURN, wxMOD_NONE}}, false, 1},
        {"Ctrl+Alt+Enter", {{WXK_RETURN, wxMOD_ALT | wxMOD_CONTROL}}, false, 1},
        {"Shift+Alt+Enter", {{WXK_RETURN, wxMOD_ALT | wxMOD_SHIFT}}, false, 1},
    };
    for (const auto& c : cases) {
        // A new renderer for each case, so the mode switched by the first row is not seen by the
        // rows that expect false.
        RecordingRenderer renderer;
        // No row sends a key-up, so the plain Enter row leaves Return held. Releasing and ageing
        // the table first stops that from passing for the next row's press.
        rawInput().releaseAllKeys();
        rawInput().advanceTick();
        rawInput().advanceTick();
        rawInput().advanceTick();
        for (auto [code, modifiers] : c.downs)
            EXPECT_EQ(MyApp::applyGameKey(true, code, modifiers), 1) << c.what;
        EXPECT_EQ(renderer.getScreenMode(), c.toggled) << c.what;
        rawInput().advanceTick();
        // The two checks together decode returnState: 0 fails both, 1 passes both, and 2 would be
        // down without being newly pressed.
        EXPECT_EQ(rawInput().wasKeyPressed(WXK_RETURN), c.returnState == 1) << c.what;
        EXPECT_EQ(rawInput().isKeyDown(WXK_RETURN), c.returnState != 0) << c.what;
        // The toggling row pressed Alt first and never released it, so the filter itself must have
        // cleared Alt along with Return.
        if (c.toggled) {
            EXPECT_FALSE(rawInput().isKeyDown(WXK_ALT)) << c.what;
        }
    }
}

TEST(KeyFilter, FeedsTheRawTableAndBothKeyboards)
{
    EXPECT_EQ(MyApp::applyGameKey(true, 'D', wxMOD_NONE), 1);
    EXPECT_EQ(rawInput().takeLastKey(), 'D');
    // Bit 2 of the latch reports the press and bit 1, checked further down, the release. Both
    // keyboards must see each event, since gameplay and menus read separate ones.
    EXPECT_NE(gameplayInput().keyboard().latch('D') & 2, 0);
    EXPECT_NE(menuInput().keyboard().latch('D') & 2, 0);
    rawInput().advanceTick();
    EXPECT_TRUE(rawInput().wasKeyPressed('D'));

    // A key-up is consumed like a key-down, with 1; the raw table shows the key as up after the
    // next advanceTick.
    EXPECT_EQ(MyApp::applyGameKey(false, 'D', wxMOD_NONE), 1);
    EXPECT_NE(gameplayInput().keyboard().latch('D') & 1, 0);
    EXPECT_NE(menuInput().keyboard().latch('D') & 1, 0);
    rawInput().advanceTick();
    EXPECT_FALSE(rawInput().isKeyDown('D'));
}

TEST(KeyFilter, CodesOutsideTheKeyTablesArePassedOn)
{
    RecordingRenderer renderer;
    // The toolkit sends codes from 400 up (browser and media keys, for example).
    for (int code : {400, 417, 1000, 100000, -1}) {
        // Here -1 means the event is passed on and 1 means it was taken. The presses carry Alt so
        // that the screen mode check below also covers the modifier used for the toggle.
        EXPECT_EQ(MyApp::applyGameKey(true, code, wxMOD_ALT), -1) << code;
        EXPECT_EQ(MyApp::applyGameKey(false, code, wxMOD_NONE), -1) << code;
    }
    // Zero shows that none of the refused codes was recorded as the last key.
    EXPECT_EQ(rawInput().takeLastKey(), 0);
    EXPECT_FALSE(renderer.getScreenMode());
    // Together with 400 above, this pins the limit from both sides: 399 is taken and 400 is passed
    // on.
    EXPECT_EQ(MyApp::applyGameKey(true, 399, wxMOD_NONE), 1) << "the last code of the tables";
}
