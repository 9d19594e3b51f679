#include "core/FatalError.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class EndsTheProgram final : public FatalErrorHandler
{
public:
    void onFatalError(const std::string&) override { }
};

} // namespace

TEST(FatalError, ThrowsInTests) { EXPECT_THROW(fatalError("impossible"), FatalErrorException); }

// The path the game takes: the message goes to standard error and to the log (standard error in
// the tests, "Log.txt" in the game), then the program ends with abort().
TEST(FatalErrorDeathTest, LogsThenEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            // Back to the stand-in the game has.
            EndsTheProgram ending;
            const Current<FatalErrorHandler>::Scope scope(ending);
            fatalError("the shader \"sprite\" is missing");
        },
        ::testing::KilledBySignal(SIGABRT),
        "fatal error: the shader \"sprite\" is missing\n.*Error: Fatal error: the shader \"sprite\" is missing");
}
