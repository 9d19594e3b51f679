#pragma once
// Driving real toolkit windows the way a person does, for the editor's GUI tests: controls are
// found by the text a person reads on them, and every click, double click, key and menu choice is
// a real input event sent through the X server (the toolkit's UI action simulator, over XTest), so
// it reaches the window through the toolkit's own dispatch. Keys go to the window under the
// pointer (the test's private X server has no window manager), so the key helpers move the pointer
// into the window first. GUI tests only; GUI thread only.

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class wxButton;
class wxComboBox;
class wxFrame;
class wxListCtrl;
class wxMenuItem;
class wxNotebook;
class wxStaticBox;
class wxTopLevelWindow;
class wxWindow;

namespace WindowDriver {

// Every window under `root` (itself included), depth first in creation order.
std::vector<wxWindow*> descendants(wxWindow* root);

// The control of type T under `root` whose label reads `label` (mnemonic ampersands are part of
// the label as written); null when there is none.
template <typename T> T* findByLabel(wxWindow* root, const wxString& label)
{
    for (wxWindow* window : descendants(root)) {
        if (auto* control = dynamic_cast<T*>(window); control && control->GetLabel() == label)
            return control;
    }
    return nullptr;
}

// Every control of type T under `root` with that label, in creation order.
template <typename T> std::vector<T*> findAllByLabel(wxWindow* root, const wxString& label)
{
    std::vector<T*> found;
    for (wxWindow* window : descendants(root)) {
        if (auto* control = dynamic_cast<T*>(window); control && control->GetLabel() == label)
            found.push_back(control);
    }
    return found;
}

// The notebook under `root` that has a page titled `title`, and that page's index (-1 when none).
wxNotebook* notebookWithPage(wxWindow* root, const wxString& title, int* index = nullptr);
// The static box under `root` titled `title`.
wxStaticBox* staticBox(wxWindow* root, const wxString& title);
// The button labelled `label` inside the static box titled `box` of the notebook page titled
// `page` under `root`, that page shown first by clicking its tab; null (with a failure) when
// there is none.
wxButton* buttonOnPage(wxWindow* root, const wxString& page, const wxString& box, const wxString& label);

// The menu item of `frame`'s menu bar whose text before the accelerator reads `text` (with its
// ampersand), in the menu titled `menu`; null when there is none.
wxMenuItem* menuItem(wxFrame* frame, const wxString& menu, const wxString& text);

// Shows the window, raises it and waits until the X server has mapped it at its place.
bool showAndWait(wxTopLevelWindow* window);
// Runs the toolkit's events for `millis` milliseconds.
void pumpFor(int millis);

// What the input helpers wait for after sending their input: a condition the input should bring
// about. With one, a helper runs the toolkit's events until it holds (at most five seconds) and
// answers whether it did; without one, it runs them until the program has been dispatched the
// event that ends the input (a button's or a key's release) and what that event's handlers posted
// (what a check that nothing happened needs), for a short while at most, and answers true.
using Until = std::function<bool()>;

// Before a press at screen point `at` that must be a press of its own: waits until the toolkit can
// no longer join it to the presses before it into a double (or triple) click. A second press within
// the double-click distance and time of the last is reported only as a double click, which the
// game's window ignores. Remembers the press.
void waitOutDoubleClick(wxPoint at);

// A left click (or double click) at `at` inside `window` (its centre for wxDefaultPosition).
bool click(wxWindow* window, wxPoint at = wxDefaultPosition, const Until& until = {});
bool doubleClick(wxWindow* window, wxPoint at = wxDefaultPosition, const Until& until = {});
// A double click on item `item` of a list (scrolled into view first).
bool doubleClickItem(wxListCtrl* list, long item, const Until& until = {});
// Selects notebook page `page` by clicking its tab; true once it is selected.
bool clickTab(wxNotebook* notebook, int page);

// Key `key` (a toolkit key code or an upper-case letter) pressed and released with `modifiers`
// held, aimed at the top-level window `into`.
bool typeKey(wxTopLevelWindow* into, int key, int modifiers = 0, const Until& until = {});
// Chooses an item from the menu bar by keyboard, as a person without a mouse does: F10 opens the
// first menu, Right moves to menu `menuIndex`, Down `itemIndex` + 1 times reaches the item (the
// index counts only the items a person can reach: separators and disabled items are skipped), and
// Return chooses it. Each key waits for the menu it opens or the item it highlights.
bool chooseFromMenuBar(wxTopLevelWindow* into, int menuIndex, int itemIndex, const Until& until = {});

// Opens the drop-down list `list` with a click and walks to the entry that reads `entry` with the
// arrow keys and Return, as a person with the keys does; true once it is selected (false at once
// for an entry the list does not have). Then a short while for the pop-up to let go of the pointer.
bool chooseFromList(wxTopLevelWindow* into, wxComboBox* list, const wxString& entry);

// What a window manager sends when the user clicks a window's close box, sent to `window`'s X
// window through the X server; then the toolkit's events until it has arrived.
void askToClose(wxTopLevelWindow* window);

// What a window manager does when the user clicks into `window` after working another one: the X
// server's keyboard focus goes to it. The private X server has no window manager, and a window the
// program activated itself (a dialog's parent, a tool window) keeps the keys until then.
void focusAsWindowManager(wxTopLevelWindow* window);

// What the X server shows in `area` of the screen (the root window's pixels), as an RGB image.
wxImage screenPixels(const wxRect& area);

} // namespace WindowDriver
