// Key scripts: the reader takes the commands of the format and refuses a file at its first bad
// line with the line and the reason; the runner types a script on the keyboard of a demo stage
// through the application's key path, and an "until" that runs out or an "expect" that does not
// hold fails at its line.
#include "support/KeyScript.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "support/KeyStagePlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <fstream>
#include <string>

namespace {

using Kind = KeyScriptStep::Kind;

// The reader gives one step for each command, in file order, so the indices below follow the text.
// Comment and blank lines make no step but still count as lines: the first command is step 0, and
// its line is 3.
TEST(KeyScriptReader, ReadsEveryCommandSkippingCommentsAndBlankLines)
{
    // The text also mixes forms of layout the reader has to accept: a comment after a command, a
    // CRLF ending, a tab and a space before a command, and a last line without a newline.
    const std::string text = "# the opening\n"
                             "\n"
                             "until stage op01   # comment after a command\n"
                             "until mode Title max 30\r\n"
                             "until flag %ignite 1 max 12\n"
                             "\t wait 5\n"
                             "hold Right 7\n"
                             "press Return\n"
                             "down Space\n"
                             "up Space\n"
                             "expect flag $character -1\n"
                             "hold Z 0\n"
                             "press 9\n"
                             "expect cell 4 6\n"
                             "saved flag $story_x 2\n"
                             "saved stage w1 visited\n"
                             "saved stage w1 completed\n"
                             "saved gems w1 3";
    std::string error;
    const auto script = parseKeyScript(text, "01_op.keys", error);
    ASSERT_TRUE(script) << error;
    const auto& s = script->steps;
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0].kind, Kind::UntilStage);
    EXPECT_EQ(s[0].name, "op01");
    // No "max" was given, so the default limit applies; the comment after the command is not taken
    // for further words.
    EXPECT_EQ(s[0].count, kDefaultUntilSteps);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, Kind::UntilMode);
    EXPECT_EQ(s[1].mode, GameMode::Title);
    // This line ends in CRLF. A reader that kept the carriage return would see it as part of the
    // number and refuse the line.
    EXPECT_EQ(s[1].count, 30);
    EXPECT_EQ(s[2].kind, Kind::UntilFlag);
    // The leading % or $ stays part of the flag's name.
    EXPECT_EQ(s[2].name, "%ignite");
    EXPECT_EQ(s[2].value, 1);
    EXPECT_EQ(s[2].count, 12);
    EXPECT_EQ(s[3].kind, Kind::Wait);
    EXPECT_EQ(s[3].count, 5);
    EXPECT_EQ(s[4].kind, Kind::Hold);
    EXPECT_EQ(s[4].key, WXK_RIGHT);
    EXPECT_EQ(s[4].count, 7);
    EXPECT_EQ(s[5].kind, Kind::Press);
    EXPECT_EQ(s[5].key, WXK_RETURN);
    EXPECT_EQ(s[6].kind, Kind::Down);
    EXPECT_EQ(s[6].key, WXK_SPACE);
    EXPECT_EQ(s[7].kind, Kind::Up);
    EXPECT_EQ(s[8].kind, Kind::ExpectFlag);
    EXPECT_EQ(s[8].name, "$character");
    EXPECT_EQ(s[8].value, -1);
    // Letter and digit keys are stored as their character codes, while named keys become toolkit
    // codes such as WXK_RIGHT.
    EXPECT_EQ(s[9].key, 'Z');
    // Zero is the lowest step count allowed, so it is kept and not replaced by a default.
    EXPECT_EQ(s[9].count, 0);
    EXPECT_EQ(s[10].key, '9');
    EXPECT_EQ(s[10].line, 13);
    EXPECT_EQ(s[11].kind, Kind::ExpectCell);
    // A cell claim uses two fields: the first number goes to value and the second to row.
    EXPECT_EQ(s[11].value, 4);
    EXPECT_EQ(s[11].row, 6);
    EXPECT_EQ(s[12].kind, Kind::SavedFlag);
    EXPECT_EQ(s[12].name, "$story_x");
    EXPECT_EQ(s[12].value, 2);
    EXPECT_EQ(s[13].kind, Kind::SavedVisited);
    EXPECT_EQ(s[14].kind, Kind::SavedCompleted);
    EXPECT_EQ(s[14].name, "w1");
    EXPECT_EQ(s[15].kind, Kind::SavedGems);
    EXPECT_EQ(s[15].value, 3);
}

// Each bad line is placed second of three, between two good ones, so the reported line number is 2
// throughout. Messages are compared whole, so changing their wording in the reader means changing
// this table.
TEST(KeyScriptReader, RefusesABadLineSayingWhereAndWhy)
{
    struct Case
    {
        // A std::string with its own length, because the last case holds a NUL that would end a
        // plain C string early.
        std::string text;
        const char* message; // after "s.keys:<line>: "
    };
    // Limits are tried just past their ends: -1 and 100001 for a step count, 17 for gems,
    // 2147483648 for a flag value. A number too long to convert gets its own "out of range"
    // message in place of the one naming the limits. Key names are case-sensitive, so "left" is
    // unknown although "Right" is a key.
    const Case cases[] = {
        {"jump 3", "2: unknown command 'jump'"},
        {"hold Enter 3", "2: unknown key 'Enter'"},
        {"press left", "2: unknown key 'left'"},
        {"press AB", "2: unknown key 'AB'"},
        {"wait", "2: 'wait' needs more words"},
        {"hold Right", "2: 'hold' needs more words"},
        {"wait many", "2: step count 'many' is not a number"},
        {"wait 3x", "2: step count '3x' is not a number"},
        {"wait -1", "2: step count -1 is outside 0..100000"},
        {"wait 100001", "2: step count 100001 is outside 0..100000"},
        {"wait 99999999999999999999", "2: step count '99999999999999999999' is out of range"},
        {"until stage w1 max 4000000", "2: step count 4000000 is outside 0..100000"},
        {"until stage w1 max", "2: missing step count"},
        {"until stage w1 within 5", "2: expected 'max' instead of 'within'"},
        {"until stage w1 max 5 more", "2: unexpected 'more' after the command"},
        {"until mode Playing", "2: unknown mode 'Playing'"},
        {"until door w1", "2: 'until' waits for a stage, a mode or a flag, not 'door'"},
        {"until flag gate", "2: missing flag value"},
        {"expect flag gate 2147483648", "2: flag value 2147483648 is outside -2147483648..2147483647"},
        {"expect stage w1 1", "2: 'expect' checks a flag or a cell, not 'stage'"},
        {"expect cell 4", "2: missing row"},
        {"expect cell 4 x", "2: row 'x' is not a number"},
        {"saved stage w1 seen", "2: a saved stage is 'visited' or 'completed', not 'seen'"},
        {"saved gems w1 17", "2: gem count 17 is outside 0..16"},
        {"saved door w1 1", "2: 'saved' claims a flag, a stage or gems, not 'door'"},
        {"saved flag story_x", "2: 'saved' needs more words"},
        {"press Return now", "2: unexpected 'now' after the command"},
        {std::string("wait 3\0", 7), "2: a NUL byte in the line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string error;
        // One bad line refuses the whole script: the good first line does not come back as a
        // partial result.
        EXPECT_FALSE(parseKeyScript(std::string("wait 1\n") + c.text + "\nwait 2\n", "s.keys", error));
        EXPECT_EQ(error, std::string("s.keys:") + c.message);
    }
}

TEST(KeyScriptReader, RefusesAMissingOrOversizedFile)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(readKeyScriptFile(folder.file("none.keys"), error));
    // Only part of the message is compared, because the path of the temporary folder differs from
    // run to run.
    EXPECT_NE(error.find("none.keys: cannot be read"), std::string::npos) << error;
    {
        // 200,000 lines of 7 bytes make about 1.4 million bytes of valid commands, so size is the
        // only ground for refusal. The inner block closes the stream, which writes out the
        // buffered rest before the file is read.
        std::ofstream big(folder.file("big.keys"));
        for (int i = 0; i < 200'000; ++i)
            big << "wait 1\n";
    }
    EXPECT_FALSE(readKeyScriptFile(folder.file("big.keys"), error));
    EXPECT_NE(error.find("more than a key script may hold"), std::string::npos) << error;
}

// On "op01" the hero starts at column 4 on the ground; D walks right and A walks left.
TEST_F(KeyStagePlay, ScriptedKeysWalkTheHeroAndFailuresNameTheirLine)
{
    start("op01");
    // The stage has to be playable before the starting column is read, or there would be no
    // settled position to compare with.
    ASSERT_TRUE(playText("until stage op01 max 10"));
    const int startCol = world().player().col();
    ASSERT_TRUE(playText("hold D 6\nwait 4"));
    const int walked = world().player().col();
    EXPECT_GT(walked, startCol) << "the right key walked the hero";
    ASSERT_TRUE(playText("hold A 6\nwait 4"));
    EXPECT_LT(world().player().col(), walked) << "the left key walked it back";
    // The two walks ask for 6 + 4 steps each, 20 together. A counter that began again with each
    // playText would stay below that.
    EXPECT_GT(keys().ticksRun(), 20);

    const auto late = playText("wait 1\nuntil stage w2 max 5");
    EXPECT_FALSE(late);
    EXPECT_STREQ(late.message(), "script:2: stage 'w2' not playable after 5 steps (mode Play, stage 'op01')");
    // A flag that was never set reads as 0, so the claim fails with a value and not with an
    // unknown name.
    const auto wrong = playText("expect flag story_not_set 3");
    EXPECT_FALSE(wrong);
    EXPECT_STREQ(wrong.message(), "script:1: flag story_not_set is 0, expected 3 (mode Play, stage 'op01')");
    // The message goes on with the cell where the walks left the hero, which is not fixed here, so
    // only its start is checked.
    const auto away = playText("expect cell 30 2");
    EXPECT_FALSE(away);
    EXPECT_NE(std::string(away.message()).find("script:1: the player stands in ("), std::string::npos);
}

// The "saved" claims are kept while the scripts play and checked later against a save; each claim
// that does not hold is named by its line, and a stage reached by an "until" must be visited.
TEST_F(KeyStagePlay, SavedClaimsAreCheckedAgainstASaveAndNameTheirLines)
{
    start("op01");
    // Playing succeeds although two of these claims are false for the save below: a "saved"
    // command is only noted while the script runs.
    ASSERT_TRUE(playText("until stage op01 max 10\n"
                         "saved flag story_walked 1\n"
                         "saved stage op01 visited\n"
                         "saved stage op01 completed\n"
                         "saved gems op01 2\n"));
    SaveGame save;
    save.levelRecord(NameHash("op01").value).flags = SaveGame::LevelSaveData::kVisitedBit;
    // 0x10005 has bits 0, 2 and 16 set. The claim of 2 gems holds, so bit 16 is left out of the
    // gem count.
    save.levelRecord(NameHash("op01").value).collectedBits = 0x10005; // two gems and a pearl
    const auto claims = keys().checkSaved(save);
    EXPECT_FALSE(claims);
    EXPECT_STREQ(claims.message(),
        "script:2: saved flag story_walked is 0, not 1\n"
        "script:4: stage op01 is not recorded completed\n");
    EXPECT_TRUE(keys().checkStagesVisited(save));

    save.setFlag("story_walked", 1);
    save.levelRecord(NameHash("op01").value).flags |= SaveGame::LevelSaveData::kCompletedBit;
    EXPECT_TRUE(keys().checkSaved(save));
    SaveGame empty;
    // The "until stage op01" played above makes op01 a stage that must be visited, and a new save
    // has no such record.
    EXPECT_FALSE(keys().checkStagesVisited(empty));
}

} // namespace
