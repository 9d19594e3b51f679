#include "support/NativeDialogAnswer.h"

#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

using DisplayConnection = std::unique_ptr<Display, int (*)(Display*)>;

// The middle of the shown child of the root whose name reads `title` (the last one found).
std::optional<wxPoint> shownWindowTitled(const std::string& title)
{
    const DisplayConnection display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return std::nullopt;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<wxPoint> found;
    for (unsigned at = 0; at < count; ++at) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display.get(), children[at], &attributes) || attributes.map_state != IsViewable)
            continue;
        XTextProperty name {};
        if (!XGetWMName(display.get(), children[at], &name) || !name.value)
            continue;
        if (std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title)
            found = wxPoint(attributes.x + attributes.width / 2, attributes.y + attributes.height / 2);
        XFree(name.value);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

NativeDialogAnswer::NativeDialogAnswer(std::string title, std::string text, int key)
    : title(std::move(title))
    , text(std::move(text))
    , key(key)
{
    Start(kPollMillis);
}

NativeDialogAnswer::~NativeDialogAnswer() { Stop(); }

void NativeDialogAnswer::Notify()
{
    const std::optional<wxPoint> middle = shownWindowTitled(title);
    if (done) {
        if (middle && ++lingering % kReturnAgainLooks == 0 && lingering < kGiveUpLooks)
            wxUIActionSimulator().Char(key);
        // A dialog the answer did not close would hold the test in its loop for ever: Escape.
        if (middle && lingering == kGiveUpLooks) {
            failed = true;
            wxUIActionSimulator().Char(WXK_ESCAPE);
        }
        return;
    }
    seen = middle ? seen + 1 : 0;
    // A dialog just mapped may not have drawn or focused its first field yet.
    if (seen < kSettleLooks)
        return;
    done = true;
    wxUIActionSimulator simulator;
    simulator.MouseMove(*middle);
    if (!text.empty())
        simulator.Text(text.c_str());
    simulator.Char(key);
}
