#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(ErrorLog, FirstLineOfARunEmptiesTheFile)
{
    TempFolder dir;
    dir.write("log.txt", "left from an earlier run\n");
    setErrorLogPath(dir.file("log.txt"));
    writeErrorLog("GetUserName failed, setting to failsafe.  Error 0x%08X", 0x5u);
    writeErrorLog("second %s", "line");
    EXPECT_EQ(dir.read("log.txt"), "GetUserName failed, setting to failsafe.  Error 0x00000005\nsecond line\n");
    setErrorLogPath("log.txt");
}

TEST(Log, WarningsReachTheToolkitLog)
{
    LogCapture log;
    logWarning("level.dat: object record 12 runs past the end of the chunk");
    EXPECT_TRUE(log.contains("object record 12"));
}
