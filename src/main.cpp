// The program's entry point: the toolkit creates the application object through createMyApp and
// runs it.
#include "app/MyApp.h"

#include <wx/init.h>

namespace {

// The toolkit's application-creation hook. It first has the toolkit compare its build options
// with those this program was compiled against (a mismatch is the toolkit's own fatal error).
wxAppConsole* createMyApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new MyApp;
}

wxAppInitializer appInitializer(createMyApp);

} // namespace

int main(int argc, char** argv) { return wxEntry(argc, argv); }
