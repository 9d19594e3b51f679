// The program's entry point: the toolkit creates the application object through createMyApp and
// runs it.
#include "app/MyApp.h"

#include <wx/init.h>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The build option KESTRUNE_DEVELOPER makes the developer build, which starts in developer mode;
// the game as shipped is built without it.
constexpr MyApp::Build kBuild = KESTRUNE_DEVELOPER_BUILD ? MyApp::Build::Developer : MyApp::Build::Shipped;

// The toolkit's application-creation hook. It first has the toolkit compare its build options
// with those this program was compiled against (a mismatch is the toolkit's own fatal error).
wxAppConsole* createMyApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new MyApp(kBuild);
}

wxAppInitializer appInitializer(createMyApp);

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds check for leaks here, once the application has shut down, instead of from the
// exit handlers: those run while the GL and toolkit libraries tear their own threads down, and the
// leak checker's walk over the threads then crashes now and again.
void checkLeaksAfterShutDown() { __lsan_do_leak_check(); }
#else
void checkLeaksAfterShutDown() { }
#endif

} // namespace

int main(int argc, char** argv)
{
    // Before the toolkit opens the display, which a terminal without one does not have.
    if (const std::optional<int> answered = MyApp::answerWithoutWindow(argc, argv, kBuild))
        return *answered;
    const int status = wxEntry(argc, argv);
    checkLeaksAfterShutDown();
    return status;
}
