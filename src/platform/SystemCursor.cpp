#include "platform/SystemCursor.h"

#include <wx/cursor.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace {

struct CursorState
{
    int count = 0;
    // Weak: a window destroyed without telling us (a test's frame, a closed game window) must
    // not be touched by the next cursor change.
    wxWeakRef<wxWindow> window;
};

CursorState& state()
{
    static CursorState s;
    return s;
}

void applyCursor()
{
    auto& s = state();
    if (wxWindow* window = s.window.get())
        window->SetCursor(s.count >= 0 ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
}

} // namespace

int showSystemCursor(bool show)
{
    auto& s = state();
    const bool wasVisible = s.count >= 0;
    s.count += show ? 1 : -1;
    if (wasVisible != (s.count >= 0))
        applyCursor();
    return s.count;
}

int systemCursorCount() { return state().count; }

void setSystemCursorWindow(wxWindow* window)
{
    state().window = window;
    applyCursor();
}
