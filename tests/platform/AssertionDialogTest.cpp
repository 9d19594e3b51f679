/*
 * Drives the assertion report without putting a dialog on screen. A recording answerer is
 * installed for as long as it lives, report() packs its arguments into a va_list for
 * assertionFailed, and the tests compare the returned bool with the recorded text, style and title
 * and with what reached stderr. The answerer has to exist before the report is made, and stderr is
 * captured around reports that are expected to write there. The cancel case ends the process, so
 * it runs in a child.
 */
#include "platform/AssertionDialog.h"

#include "core/GameRandom.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace {

struct Shown
{
    std::string text;
    std::string title;
    long style = 0;
};

// Answers every dialog with `answer` and records what it was shown.
class AnsweredDialogs final : public AssertionAnswerer
{
public:
    explicit AnsweredDialogs(int answer)
        : given(answer)
    {
    }
    AnsweredDialogs(const AnsweredDialogs&) = delete;
    AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

    int answer(const std::string& text, const std::string& title, long style) override
    {
        shown.push_back({text, title, style});
        return given;
    }

    std::vector<Shown> shown;

private:
    int given;
    // Declared last, so the answerer is installed once `shown` and `given` are ready and removed
    // before they are destroyed. The scope refers to this very object, which is why copying is
    // deleted.
    const Current<AssertionAnswerer>::Scope installed {*this};
};

// Declared apart from the definition to carry the attribute: the compiler then checks the
// arguments from the third on against the format.
bool report(bool fatal, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool report(bool fatal, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool answer = assertionFailed(fatal, format, 42, "World.cpp", args);
    va_end(args);
    return answer;
}

} // namespace

TEST(AssertionDialog, AnswersDecideTheResult)
{
    struct Case
    {
        bool fatal;
        int answer;
        bool result;
    };
    // Yes and OK break (nothing to break into here) and answer false; only No answers true.
    const Case cases[] = {
        {false, wxYES, false},
        {false, wxNO, true},
        {true, wxOK, false},
        {true, wxNO, true},
        {false, wxID_ANY, false},
    };
    for (const Case& c : cases) {
        AnsweredDialogs dialogs(c.answer);
        testing::internal::CaptureStderr(); // the debugger output
        EXPECT_EQ(report(c.fatal, "x"), c.result) << c.answer;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
}

TEST(AssertionDialog, TextStyleAndTitle)
{
    AnsweredDialogs dialogs(wxNO);
    // The same seed repeats the same numbers, so these two draws predict the titles. The check
    // holds only while each report takes exactly one number for its title, in order.
    gameSrand(99);
    const int first = gameRand() % 3;
    const int second = gameRand() % 3;
    gameSrand(99);

    testing::internal::CaptureStderr();
    report(false, "count %d of %s", 3, "gems");
    report(true, "%s", "fatal");
    const std::string debugText = testing::internal::GetCapturedStderr();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
        "Assertion Failed in World.cpp at line 42\n\ncount 3 of gems\n\nBreak now? No continues, Cancel aborts.");
    EXPECT_EQ(dialogs.shown[0].style, long(wxYES_NO | wxCANCEL | wxICON_WARNING));
    EXPECT_EQ(dialogs.shown[0].title, kAssertionTitles[first]);
    EXPECT_EQ(dialogs.shown[1].text, "Assertion Failed in World.cpp at line 42\n\nfatal\n\nBreak now? Cancel aborts.");
    EXPECT_EQ(dialogs.shown[1].style, long(wxOK | wxCANCEL | wxICON_ERROR));
    EXPECT_EQ(dialogs.shown[1].title, kAssertionTitles[second]);
    // The debugger sees the report without the question.
    EXPECT_EQ(debugText,
        "Assertion Failed in World.cpp at line 42\n\ncount 3 of gems"
        "Assertion Failed in World.cpp at line 42\n\nfatal");
}

TEST(AssertionDialog, CancelEndsTheProcessWithCodeThree)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The answerer is built inside the statement because that is the part the child runs. The
    // empty pattern accepts any error output, so only the exit code counts.
    EXPECT_EXIT(
        {
            AnsweredDialogs dialogs(wxCANCEL);
            report(false, "cancelled");
        },
        testing::ExitedWithCode(kAssertionCancelExitCode), "");
}

TEST(AssertionDialog, NothingWithoutAnApplication)
{
    AnsweredDialogs dialogs(wxNO);
    wxAppConsole* app = wxAppConsole::GetInstance();
    wxApp::SetInstance(nullptr);
    testing::internal::CaptureStderr();
    const bool answer = report(false, "unseen");
    const std::string debugText = testing::internal::GetCapturedStderr();
    // Put back before the checks, so a failure here cannot leave later tests without an
    // application.
    wxApp::SetInstance(app);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(debugText, "");
}

TEST(AssertionDialog, CheckReportsOnlyFailedConditions)
{
    AnsweredDialogs dialogs(wxYES);
    EXPECT_TRUE(checkAssertion(true, false, "fine %d", 1, "Tile.cpp", 5));
    EXPECT_TRUE(dialogs.shown.empty());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkAssertion(false, false, "bad %d", 2, "Tile.cpp", 6));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 46), "Assertion Failed in Tile.cpp at line 2\n\nbad 6\n");
}
