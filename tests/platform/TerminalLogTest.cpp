/*
 * Sends messages of four levels through a TerminalLog that writes to a temporary file, then reads
 * the file back to see which ones got through.
 */
#include "platform/TerminalLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The text a log target wrote to its stream.
std::string written(FILE* stream)
{
    // C requires a flush or a reposition between writing to a stream and reading from it.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char chunk[512];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        text.append(chunk, n);
    return text;
}

TEST(TerminalLog, PassesWarningsAndErrorsAndKeepsMessagesOffTheTerminal)
{
    FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    wxLog* const before = wxLog::SetActiveTarget(new TerminalLog(terminal));
    wxLogMessage("Resources loaded");
    wxLogInfo("the images are packed");
    wxLogWarning("levels/w9.dat: object record 3 runs past the end of the chunk");
    wxLogError("the save could not be written");
    wxLog::FlushActive();
    // Puts the earlier target back; the call returns the TerminalLog, which the test owns and
    // deletes before closing its stream.
    delete wxLog::SetActiveTarget(before);

    const std::string text = written(terminal);
    std::fclose(terminal);
    EXPECT_EQ(text.find("Resources loaded"), std::string::npos) << text;
    EXPECT_EQ(text.find("packed"), std::string::npos) << text;
    EXPECT_NE(text.find("object record 3 runs past the end of the chunk"), std::string::npos) << text;
    EXPECT_NE(text.find("the save could not be written"), std::string::npos) << text;
}

} // namespace
