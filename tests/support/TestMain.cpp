// Test entry point shared by every test executable: fatal errors become exceptions so a test can
// expect them, the toolkit is started so log calls work, and the process-wide game state is put
// back after every test (ProcessStateListener), so the tests pass in any order and repeated.
// Executables built from *GuiTest.cpp files start the toolkit's GUI as well (windows, GL
// canvases); they need a display, which `make test` provides through Xvfb.
// Sanitizer builds check for leaks once the tests and the toolkit are done, not from the exit
// handlers: those run while the GL, audio and toolkit libraries tear their own threads down, and
// the leak checker's walk over a thread that is halfway gone crashes it ("Tracer caught signal
// 11") after every test has passed.
#include "core/FatalError.h"
#include "platform/LinuxUserSystemSource.h"
#include "support/ProcessStateListener.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Reports the leaks now and ends the process with the checker's exit code if there are any; the
// check at exit is then skipped.
void checkLeaksNow() { __lsan_do_leak_check(); }
#else
void checkLeaksNow() { }
#endif

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ThrowingFatalErrors throwing;
    const Current<FatalErrorHandler>::Scope fatalErrorsThrow(throwing);
    const Current<ComputerInfo>::Scope computerInfo(gComputerInfo);
#ifdef KESTRUNE_TEST_GUI
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "these tests open windows and need a display (run them through make test)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp());
#endif
    int status = 1;
    {
        wxInitializer toolkit(argc, argv);
        if (!toolkit.IsOk())
            return 1;
        delete wxLog::SetActiveTarget(new wxLogStderr());
        ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener());
        status = RUN_ALL_TESTS();
    }
    checkLeaksNow();
    return status;
}
