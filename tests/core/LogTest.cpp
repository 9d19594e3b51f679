/*
 * Checks the two ways out for messages: writeErrorLog, which writes printf-style lines to the
 * current ErrorLogFile, and logWarning, whose text LogCapture collects. A file is current only
 * while its Scope lives, and ill-formed UTF-8 is replaced before a warning is logged.
 */
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(ErrorLog, FirstLineOfARunEmptiesTheFile)
{
    TempFolder dir;
    dir.write("log.txt", "left from an earlier run\n");
    {
        ErrorLogFile file(dir.file("log.txt"));
        const Current<ErrorLogFile>::Scope installed(file);
        // Installing the file does not touch it; the old text goes with the first write, and the
        // second write appends.
        EXPECT_EQ(dir.read("log.txt"), "left from an earlier run\n") << "nothing before the first line";
        writeErrorLog("GetUserName failed, setting to failsafe.  Error 0x%08X", 0x5u);
        writeErrorLog("second %s", "line");
        EXPECT_EQ(dir.read("log.txt"), "GetUserName failed, setting to failsafe.  Error 0x00000005\nsecond line\n");
    }
    writeErrorLog("after the scope");
    EXPECT_EQ(dir.read("log.txt"), "GetUserName failed, setting to failsafe.  Error 0x00000005\nsecond line\n")
        << "the test's file is no longer current once its scope ends";
}

TEST(Log, WarningsReachTheToolkitLog)
{
    LogCapture log;
    logWarning("level.dat: object record 12 runs past the end of the chunk");
    EXPECT_TRUE(log.contains("object record 12"));
}

TEST(Log, IllFormedUtf8IsShownWithReplacementCharacters)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";
    // Bytes that begin a valid sequence and then stop share one replacement, while a byte that
    // cannot belong gets its own. After ED only 80 to 9F may follow, so ED A0 80 gives three.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}, // well formed
        {std::string("a\xFF") + "b", "a" + r + "b"}, // a byte that starts nothing
        {"\xC0\xAF", r + r}, // an overlong '/'
        {"\xED\xA0\x80", r + r + r}, // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // past U+10FFFF
        {std::string("\xE2\x82") + "x", r + "x"}, // cut short: the two right bytes are one replacement
        {"end\xF0\x9F\x98", "end" + r}, // cut off by the end of the text
        {"\x80\x80", r + r}, // lone continuation bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(withValidUtf8(c.in), c.out) << c.in;

    LogCapture log;
    logWarning("scripts/\xFF\xFEname.txt: cannot be read");
    ASSERT_EQ(log.lines().size(), 1U);
    // Only the end is compared, which leaves room for a prefix before the message.
    EXPECT_TRUE(log.lines()[0].ends_with("scripts/" + r + r + "name.txt: cannot be read"))
        << "not an empty line: " << log.lines()[0];
}
