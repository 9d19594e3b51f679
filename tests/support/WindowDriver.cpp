#include "support/WindowDriver.h"

#include "support/ToolkitPump.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace WindowDriver {

namespace {

// How long the toolkit gets at most to take in one input event (the X server's round trip, a menu
// that pops up, a list that redraws) when no condition tells that it has.
constexpr int kSettleMillis = 120;

// Counts the events of one type that the toolkit dispatches while it lives: every event passes
// the event filters (the newest first) before any handler sees it. The input helpers' proof that
// their input has reached the program.
class EventCount : public wxEventFilter
{
public:
    using Accept = std::function<bool(wxEvent&)>;

    explicit EventCount(wxEventType type, Accept accept = {})
        : type(type)
        , accept(std::move(accept))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~EventCount() override { wxEvtHandler::RemoveFilter(this); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == type && (!accept || accept(event))) {
            ++count;
            last = std::chrono::steady_clock::now();
        }
        return Event_Skip;
    }
    int seen() const { return count; }
    // Whether one was seen and none for `millis` since.
    bool quietFor(int millis) const
    {
        return count > 0 && std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(millis);
    }

private:
    wxEventType type;
    Accept accept;
    int count = 0;
    std::chrono::steady_clock::time_point last;
};

// Runs the toolkit's events until `done` holds or `millis` have passed.
void pumpUntilOr(const std::function<bool()>& done, int millis)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!done() && std::chrono::steady_clock::now() < until) {
        wxYield();
        if (wxTheApp)
            wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A few rounds of the toolkit's events: what the handlers of a dispatched event posted (calls
// after, idle work) runs in them.
void drain()
{
    for (int round = 0; round < 3; ++round) {
        wxYield();
        if (wxTheApp)
            wxTheApp->ProcessIdle();
    }
}

// Without a condition of the caller's, an input has been taken in once the toolkit has dispatched
// `ends` events of the type `count` watches (the button's or the key's release) and what their
// handlers posted. An input that reaches no window of the program's (a pop-up list or a menu of the
// toolkit's own) is given the short fixed while instead.
bool settle(const Until& until, const EventCount& count, int ends)
{
    if (until)
        return pumpToolkitUntil(until);
    pumpUntilOr([&] { return count.seen() >= ends; }, kSettleMillis);
    drain();
    return true;
}

void collect(wxWindow* window, std::vector<wxWindow*>& into)
{
    into.push_back(window);
    for (wxWindow* child : window->GetChildren())
        collect(child, into);
}

wxPoint screenPoint(wxWindow* window, wxPoint at)
{
    if (at == wxDefaultPosition) {
        const wxSize size = window->GetClientSize();
        at = wxPoint(size.x / 2, size.y / 2);
    }
    return window->ClientToScreen(at);
}

// The pointer moved to `screen`; then the toolkit's events until a window of the program has heard
// the motion there (at most half the settling while: the pointer may land outside every window).
void moveTo(const wxPoint& screen)
{
    if (wxGetMousePosition() == screen)
        return;
    const EventCount motions(wxEVT_MOTION, [&](wxEvent& event) {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        return window && window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition()) == screen;
    });
    {
        wxUIActionSimulator simulator;
        simulator.MouseMove(screen);
    }
    pumpUntilOr([&] { return motions.seen() > 0; }, kSettleMillis / 2);
    drain();
}

// Keys go to the window under the pointer: the pointer moves into `into` unless it is there.
void pointInto(wxTopLevelWindow* into)
{
    if (!into->GetScreenRect().Contains(wxGetMousePosition()))
        moveTo(screenPoint(into, wxDefaultPosition));
}

} // namespace

std::vector<wxWindow*> descendants(wxWindow* root)
{
    std::vector<wxWindow*> all;
    if (root)
        collect(root, all);
    return all;
}

wxNotebook* notebookWithPage(wxWindow* root, const wxString& title, int* index)
{
    for (wxWindow* window : descendants(root)) {
        auto* notebook = dynamic_cast<wxNotebook*>(window);
        if (!notebook)
            continue;
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            if (notebook->GetPageText(page) == title) {
                if (index)
                    *index = int(page);
                return notebook;
            }
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

wxStaticBox* staticBox(wxWindow* root, const wxString& title) { return findByLabel<wxStaticBox>(root, title); }

wxButton* buttonOnPage(wxWindow* root, const wxString& page, const wxString& box, const wxString& label)
{
    int index = -1;
    wxNotebook* pages = notebookWithPage(root, page, &index);
    EXPECT_NE(pages, nullptr) << page;
    if (!pages || !clickTab(pages, index))
        return nullptr;
    // Buttons of one label stand in several boxes: the one whose place lies inside the box's.
    wxStaticBox* frame = staticBox(root, box);
    EXPECT_NE(frame, nullptr) << box;
    for (wxButton* button : findAllByLabel<wxButton>(root, label))
        if (frame && frame->GetScreenRect().Contains(button->GetScreenRect()))
            return button;
    ADD_FAILURE() << "no button " << label << " in " << box;
    return nullptr;
}

wxMenuItem* menuItem(wxFrame* frame, const wxString& menu, const wxString& text)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar)
        return nullptr;
    for (size_t at = 0; at < bar->GetMenuCount(); ++at) {
        if (bar->GetMenuLabel(at) != menu)
            continue;
        for (wxMenuItem* item : bar->GetMenu(at)->GetMenuItems()) {
            if (!item->IsSeparator() && item->GetItemLabel().BeforeFirst('\t') == text)
                return item;
        }
    }
    return nullptr;
}

void pumpFor(int millis)
{
    pumpUntilOr([] { return false; }, millis);
}

void waitOutDoubleClick(wxPoint at)
{
    // A press within the toolkit's double-click distance of the last press waits out its
    // double-click time first, and one near the press before that twice the time.
    using Clock = std::chrono::steady_clock;
    static std::vector<std::pair<wxPoint, Clock::time_point>> presses;
    const int nearX = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X), 5);
    const int nearY = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_Y), 5);
    const std::chrono::milliseconds joined(std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500) + 100);
    for (size_t back = 1; back <= std::min<size_t>(2, presses.size()); ++back) {
        const auto& [was, when] = presses[presses.size() - back];
        if (std::abs(at.x - was.x) <= nearX && std::abs(at.y - was.y) <= nearY)
            while (Clock::now() < when + int(back) * joined)
                pumpFor(10);
    }
    presses.emplace_back(at, Clock::now());
    if (presses.size() > 2)
        presses.erase(presses.begin());
}

bool showAndWait(wxTopLevelWindow* window)
{
    const bool before = window->IsShownOnScreen();
    // Mapping, the first layout and the first paints follow the show through the event loop (a
    // layout after the window is placed paints again): once the windows of the program's inside it
    // have been painted and a few frames' time has passed without another paint, the X server shows
    // it at its place as drawn.
    const EventCount paints(wxEVT_PAINT, [window](wxEvent& event) {
        auto* painted = dynamic_cast<wxWindow*>(event.GetEventObject());
        return painted && wxGetTopLevelParent(painted) == window;
    });
    window->Show();
    window->Raise();
    const bool shown = pumpToolkitUntil([window] { return window->IsShownOnScreen(); });
    if (!before)
        pumpUntilOr([&] { return paints.quietFor(kSettleMillis / 2); }, 3 * kSettleMillis);
    drain();
    return shown;
}

bool click(wxWindow* window, wxPoint at, const Until& until)
{
    moveTo(screenPoint(window, at));
    const EventCount releases(wxEVT_LEFT_UP);
    {
        wxUIActionSimulator simulator;
        simulator.MouseClick();
    }
    return settle(until, releases, 1);
}

bool doubleClick(wxWindow* window, wxPoint at, const Until& until)
{
    moveTo(screenPoint(window, at));
    const EventCount releases(wxEVT_LEFT_UP);
    {
        wxUIActionSimulator simulator;
        simulator.MouseDblClick();
    }
    return settle(until, releases, 2);
}

bool doubleClickItem(wxListCtrl* list, long item, const Until& until)
{
    list->EnsureVisible(item);
    // The list lays itself out again in its idle time after a change or a scroll.
    drain();
    pumpUntilOr(
        [&] {
            wxRect row;
            return list->GetItemRect(item, row, wxLIST_RECT_LABEL)
                && wxRect(list->GetClientSize()).Contains(row.GetTopLeft());
        },
        kSettleMillis / 2);
    wxRect bounds;
    list->GetItemRect(item, bounds, wxLIST_RECT_LABEL);
    return doubleClick(list, bounds.GetPosition() + wxPoint(bounds.width / 2, bounds.height / 2), until);
}

bool clickTab(wxNotebook* notebook, int page)
{
    if (notebook->GetSelection() == page)
        return true;
    // The tabs' places are the toolkit's business: look for a point whose hit is the tab.
    const wxSize size = notebook->GetSize();
    for (int y = 2; y < size.y; y += 3) {
        for (int x = 2; x < size.x; x += 6) {
            long flags = 0;
            if (notebook->HitTest(wxPoint(x, y), &flags) == page && (flags & wxBK_HITTEST_ONLABEL))
                return click(notebook, wxPoint(x, y), [&] { return notebook->GetSelection() == page; });
        }
    }
    return false;
}

bool typeKey(wxTopLevelWindow* into, int key, int modifiers, const Until& until)
{
    pointInto(into);
    // The key's release comes first, then one for each modifier held.
    const EventCount releases(wxEVT_KEY_UP);
    const int ends = 1 + ((modifiers & wxMOD_CONTROL) ? 1 : 0) + ((modifiers & wxMOD_SHIFT) ? 1 : 0)
        + ((modifiers & wxMOD_ALT) ? 1 : 0);
    {
        wxUIActionSimulator simulator;
        const int code = key < 128 && std::isupper(key) ? std::tolower(key) : key;
        simulator.Char(code, modifiers);
    }
    return settle(until, releases, ends);
}

bool chooseFromList(wxTopLevelWindow* into, wxComboBox* list, const wxString& entry)
{
    const int wanted = list->FindString(entry, true);
    if (wanted == wxNOT_FOUND)
        return false;
    // The toolkit tells the list when its pop-up has opened and when it has closed and let go of
    // the pointer.
    const EventCount opened(wxEVT_COMBOBOX_DROPDOWN);
    const EventCount closed(wxEVT_COMBOBOX_CLOSEUP);
    click(list);
    pumpUntilOr([&] { return opened.seen() > 0; }, 300);
    // With nothing selected the first step down reaches the first entry.
    int at = list->GetSelection();
    for (; at < wanted; ++at)
        typeKey(into, WXK_DOWN);
    for (; at > wanted; --at)
        typeKey(into, WXK_UP);
    const bool chosen = typeKey(into, WXK_RETURN, 0, [&] { return list->GetSelection() == wanted; });
    pumpUntilOr([&] { return closed.seen() > 0; }, 300);
    drain();
    return chosen;
}

bool chooseFromMenuBar(wxTopLevelWindow* into, int menuIndex, int itemIndex, const Until& until)
{
    // The toolkit tells the frame when a menu opens and when an item is highlighted.
    int opened = 0;
    int highlighted = 0;
    const auto open = [&](wxMenuEvent& event) {
        ++opened;
        event.Skip();
    };
    const auto highlight = [&](wxMenuEvent& event) {
        ++highlighted;
        event.Skip();
    };
    into->Bind(wxEVT_MENU_OPEN, open);
    into->Bind(wxEVT_MENU_HIGHLIGHT, highlight);
    bool reached = typeKey(into, WXK_F10, 0, [&] { return opened == 1; });
    for (int step = 0; step < menuIndex && reached; ++step)
        reached = typeKey(into, WXK_RIGHT, 0, [&, wanted = opened + 1] { return opened >= wanted; });
    for (int step = 0; step <= itemIndex && reached; ++step)
        reached = typeKey(into, WXK_DOWN, 0, [&, wanted = highlighted + 1] { return highlighted >= wanted; });
    into->Unbind(wxEVT_MENU_OPEN, open);
    into->Unbind(wxEVT_MENU_HIGHLIGHT, highlight);
    return typeKey(into, WXK_RETURN, 0, until) && reached;
}

using DisplayConnection = std::unique_ptr<Display, int (*)(Display*)>;

DisplayConnection openDisplay() { return DisplayConnection(XOpenDisplay(nullptr), XCloseDisplay); }

// The X window of a shown top-level window: with no window manager each one is a child of the
// root at its own place, so the topmost mapped child with the window's place and size is it.
Window xWindowOf(Display* display, wxTopLevelWindow* window)
{
    const wxRect wanted = window->GetScreenRect();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned at = 0; at < count; ++at) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, children[at], &attributes) && attributes.map_state == IsViewable
            && wxRect(attributes.x, attributes.y, attributes.width, attributes.height) == wanted)
            found = children[at];
    }
    if (children)
        XFree(children);
    return found;
}

// Runs `act` on the X window of `window` over a connection of its own; nothing when either is
// missing.
void onXWindowOf(wxTopLevelWindow* window, const std::function<void(Display*, Window)>& act)
{
    const DisplayConnection display = openDisplay();
    if (!display)
        return;
    if (const Window target = xWindowOf(display.get(), window))
        act(display.get(), target);
}

void askToClose(wxTopLevelWindow* window)
{
    const EventCount closes(wxEVT_CLOSE_WINDOW, [window](wxEvent& event) { return event.GetEventObject() == window; });
    onXWindowOf(window, [](Display* display, Window target) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    });
    pumpUntilOr([&] { return closes.seen() > 0; }, kSettleMillis);
    drain();
}

void focusAsWindowManager(wxTopLevelWindow* window)
{
    const EventCount activations(wxEVT_ACTIVATE, [window](wxEvent& event) { return event.GetEventObject() == window; });
    onXWindowOf(window, [](Display* display, Window target) {
        XSetInputFocus(display, target, RevertToPointerRoot, CurrentTime);
        XFlush(display);
    });
    pumpUntilOr([&] { return activations.seen() > 0; }, kSettleMillis);
    // The toolkit hears of the focus through its event loop, which a busy machine may run late: a
    // key typed before it did would go to the window that had the focus.
    (void)pumpToolkitUntil([window] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == window;
    });
}

wxImage screenPixels(const wxRect& area)
{
    const DisplayConnection display = openDisplay();
    wxImage picture(area.width, area.height);
    if (!display)
        return picture;
    XImage* shot = XGetImage(display.get(), DefaultRootWindow(display.get()), area.x, area.y, unsigned(area.width),
        unsigned(area.height), AllPlanes, ZPixmap);
    if (!shot)
        return picture;
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return (unsigned char)(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            picture.SetRGB(x, y, channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return picture;
}

} // namespace WindowDriver
