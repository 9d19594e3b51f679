/*
 * Raises one wxWidgets assertion while assertions are routed to the log, then looks there for its
 * place and message.
 */
#include "platform/ToolkitAssertions.h"

#include "support/LogCapture.h"

#include <wx/debug.h>

#include <gtest/gtest.h>

TEST(ToolkitAssertions, AFailedAssertionIsLoggedWithWhereItFailedAndTheProgramGoesOn)
{
    const wxAssertHandler_t previous = wxTheAssertHandler;
    routeToolkitAssertionsToLog();
    LogCapture log;
    // The macro must stay on the line right after this one.
    const int line = __LINE__ + 1;
    wxFAIL_MSG("the cell is outside the grid");
    wxSetAssertHandler(previous);
    EXPECT_TRUE(log.contains("toolkit assertion failed at"));
    EXPECT_TRUE(log.contains("ToolkitAssertionsTest.cpp:" + std::to_string(line)));
    EXPECT_TRUE(log.contains("(the cell is outside the grid)"));
}
