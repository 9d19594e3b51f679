#pragma once
// Driving a modal dialog from a GUI test: the dialog's own modal loop holds the test's stack while
// it runs, so the steps that work it (clicks, keys, the button that ends it) must run inside that
// loop. `whenModal` arranges that: the first time the event loop goes idle while a dialog that
// `match` accepts is modal and shown on the screen, `drive` runs there with it. A run that `drive`
// leaves open is ended with kAbandoned, so a failed step fails its test instead of hanging it.
// GUI tests only; GUI thread only.

#include <wx/dialog.h>

#include <functional>

namespace ModalDriver {

// The modal result of a dialog that its drive did not end.
constexpr int kAbandoned = -12345;

using Match = std::function<bool(wxDialog&)>;
using Drive = std::function<void(wxDialog&)>;

// Arms a one-shot drive for the next modal dialog `match` accepts. Arm it before the call that
// opens the dialog (ShowModal, or the click whose handler opens it).
void whenModal(Match match, Drive drive);

// The same for a dialog of type T; `drive` gets it as T.
template <typename T> void whenModalOf(std::function<void(T&)> drive)
{
    whenModal([](wxDialog& d) { return dynamic_cast<T*>(&d) != nullptr; },
        [drive = std::move(drive)](wxDialog& d) { drive(dynamic_cast<T&>(d)); });
}

// Runs `dialog` modally with `drive` working it; answers the modal result.
int runModal(wxDialog& dialog, Drive drive);

} // namespace ModalDriver
