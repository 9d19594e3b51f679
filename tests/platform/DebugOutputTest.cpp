/*
 * Checks debug output by capturing stderr: debugPrintf adds a newline, while debugOutput writes
 * its text as it is and nothing for null. The break test passes simply by surviving the call.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugOutput, PrintfFormatsAndEndsTheLine)
{
    testing::internal::CaptureStderr();
    debugPrintf("tick %d of %s", 7, "stage");
    debugOutput("raw");
    debugOutput(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tick 7 of stage\nraw");
}

TEST(DebugOutput, LongTextIsNotCut)
{
    const std::string word(5000, 'x');
    testing::internal::CaptureStderr();
    debugPrintf("%s|%s", word.c_str(), word.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), word + "|" + word + "\n");
}

TEST(DebugOutput, BreakWithoutADebuggerDoesNothing)
{
    // The test runs without a tracer, where a trap would end the process.
    ASSERT_FALSE(isDebuggerAttached());
    debugBreak();
    SUCCEED();
}
