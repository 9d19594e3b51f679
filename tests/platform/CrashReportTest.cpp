/*
 * Crashes child processes on purpose and reads the .dmp reports they leave, and checks the report
 * name and message text directly. In the death tests the handlers are installed inside the
 * EXPECT_EXIT statement, so they exist only in the child, while the parent checks how it died and
 * then lists the shared folder. The main-loop test instead runs in the test process, because
 * writeCrashDump returns, and catches the message with a presenter of its own.
 */
#include "platform/CrashReport.h"
#include "core/BuildStamp.h"
#include "core/FileUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

// The reports the crash left in `folder`.
std::vector<std::string> reportsIn(const std::string& folder) { return listFolderSorted(folder, ".dmp"); }

std::string readReport(const TempFolder& folder, const std::string& name) { return folder.read(name); }

// What the runtime does with an exception that nothing catches.
[[noreturn]] void terminateWithException()
{
    // Terminate is called while the exception is still being handled, so a terminate handler can
    // get at it and its text. Thrown straight out of a death test statement, it would be caught by
    // googletest instead.
    try {
        throw std::runtime_error("boom in a frame");
    } catch (...) {
        std::terminate();
    }
}

} // namespace

TEST(CrashReport, NameIsTheExecutableWithTheUtcStamp)
{
    struct Case
    {
        int64_t seconds;
        const char* expected;
    };
    // Each field is padded with zeros to a fixed width, so names of one executable sort by time.
    // The later rows sit on calendar edges: the epoch, the last second of 29 February 2024, the
    // first second after 29 February 2000 and the last second of 1999.
    const Case cases[] = {
        {1391418307, "/games/x_20140203_090507.dmp"}, // 09:05:07 UTC on 3 February 2014
        {0, "/games/x_19700101_000000.dmp"},
        {1709251199, "/games/x_20240229_235959.dmp"},
        {951868800, "/games/x_20000301_000000.dmp"},
        {946684799, "/games/x_19991231_235959.dmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crashReportName("/games/x", c.seconds), c.expected) << c.seconds;
}

TEST(CrashReport, MessageTextNamesTheReportOrSaysItIsMissing)
{
    // The ending that both messages share; only the part before it depends on whether a report was
    // saved.
    const std::string stamps = std::string("\nsha id:\t") + buildRevision() + "\nbuilt:\t" + buildDateText()
        + "\n\nProtip: Hit CTRL+C to copy this entire message box!\n\nSorry for the inconvenience!";
    EXPECT_EQ(crashMessageText("/games/x_20140203_090507.dmp"),
        std::string("Kestrune has crashed and cannot continue.\n"
                    "A crash dump file was created and saved to:\n\n/games/x_20140203_090507.dmp\n\n"
                    "If you want to report this crash, please upload this file to the forums or send an email "
                    "to ")
            + supportAddress() + ". Additionally, please include the following:\n" + stamps);
    // An empty path means that no report could be written, and selects the other wording.
    EXPECT_EQ(crashMessageText(""),
        "Kestrune has crashed and cannot continue.\n"
        "Additionally, Kestrune was unable to save a crash dump.\n"
        "If you want to report this crash, please include the following information:\n"
            + stamps);
}

class CrashReportDeathTest : public ::testing::Test
{
protected:
    // In the fast style the child is forked at the EXPECT_EXIT and goes on from there with the
    // parent's `folder`. The threadsafe style would run the test again from its start in the
    // child, with a fixture of its own, and the parent would look for reports in the wrong place.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    TempFolder folder;
};

TEST_F(CrashReportDeathTest, FatalSignalLeavesAReportBesideTheExecutable)
{
    // No such file is created: the path only supplies the folder and the first part of the
    // report's name.
    const std::string exe = folder.file("game");
    EXPECT_EXIT(
        {
            installCrashHandlers({exe, ""});
            // A wild store into the unmapped first page.
            volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(16));
            *nowhere = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), "crash report: " + exe + "_");
    const auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("game_")) << reports[0];
    const std::string report = readReport(folder, reports[0]);
    // The address is the one the child stored to, 16, written in hexadecimal.
    EXPECT_NE(report.find("reason: SIGSEGV (signal 11) at address 0x10"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("revision: ") + buildRevision()), std::string::npos);
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report.find("memory map:\n"), std::string::npos);
}

TEST_F(CrashReportDeathTest, AbortIsReportedAndStillEndsTheProcess)
{
    // KilledBySignal also shows that the handler does not swallow the abort: after the report the
    // process must still die of SIGABRT, not exit normally.
    EXPECT_EXIT(
        {
            installCrashHandlers({folder.file("game"), ""});
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(readReport(folder, reports[0]).find("reason: SIGABRT (signal 6)"), std::string::npos);
}

TEST_F(CrashReportDeathTest, UncaughtExceptionWritesOneReportWithItsMessage)
{
    EXPECT_EXIT(
        {
            installCrashHandlers({folder.file("game"), ""});
            terminateWithException();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u) << "the abort after terminate writes no second report";
    EXPECT_NE(readReport(folder, reports[0]).find("reason: uncaught exception: boom in a frame"), std::string::npos);
}

// Only the abort that ends a terminate is already reported: a report written from ordinary code
// (the main-loop exception path) leaves the next crash its own report.
TEST_F(CrashReportDeathTest, AReportFromOrdinaryCodeLeavesALaterCrashItsOwnReport)
{
    EXPECT_EXIT(
        {
            installCrashHandlers({folder.file("game"), ""});
            (void)writeCrashReport("an exception in the main loop");
            std::raise(SIGBUS);
        },
        ::testing::KilledBySignal(SIGBUS), "crash report: ");
    const auto reports = reportsIn(folder.path());
    // The number of reports is left open because names carry whole seconds, so two reports made
    // within one second can ask for the same name. The list is sorted, which puts the SIGBUS
    // report last either way.
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(readReport(folder, reports.back()).find("reason: SIGBUS (signal 7)"), std::string::npos);
}

TEST_F(CrashReportDeathTest, UnwritableExecutableFolderFallsBackToTheProductFolder)
{
    EXPECT_EXIT(
        {
            installCrashHandlers({"/nonexistent-folder/kestrune", folder.path()});
            std::raise(SIGFPE);
        },
        ::testing::KilledBySignal(SIGFPE), "");
    const auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    // The fallback changes only the folder; the name still starts with the executable's own.
    EXPECT_TRUE(reports[0].starts_with("kestrune_")) << reports[0];
}

TEST(CrashReport, MainLoopExceptionWritesAReportAndShowsTheMessage)
{
    TempFolder folder;
    struct Shown final : CrashMessagePresenter
    {
        void present(const std::string& title, const std::string& text) override
        {
            shownTitle = title;
            shownText = text;
        }
        std::string shownTitle;
        std::string shownText;
    } shown;
    // Declared after `shown`, so the presenter is uninstalled before the object it refers to goes
    // away.
    const Current<CrashMessagePresenter>::Scope installed(shown);
    std::string& shownTitle = shown.shownTitle;
    std::string& shownText = shown.shownText;
    installCrashHandlers({folder.file("game"), ""});
    try {
        throw std::runtime_error("bad frame");
    } catch (...) {
        // Called inside the handler, where the exception is still current; that is how "bad frame"
        // reaches the report without being passed.
        writeCrashDump();
    }
    const auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(folder.read(reports[0]).find("reason: exception in the main loop: bad frame"), std::string::npos);
    EXPECT_EQ(shownTitle, "Oh no!");
    EXPECT_EQ(shownText, crashMessageText(folder.file(reports[0])));

    // Neither place writable: the message says so.
    installCrashHandlers({"/nonexistent-folder/game", "/nonexistent-folder"});
    // No exception is being handled this time, and the second install has replaced the paths of
    // the first. The message must appear all the same.
    writeCrashDump();
    EXPECT_EQ(shownText, crashMessageText(""));
}
