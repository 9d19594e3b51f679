#pragma once
// The pieces every designer-made editor window builds the same way: the border its sizer items
// keep, the flex grids, the label fonts and the OK and Cancel row of the dialogs. GUI thread only.

#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>

class wxBoxSizer;
class wxButton;
class wxFlexGridSizer;
class wxScrolledWindow;
class wxSizer;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxWindow;

namespace Designer {

// Every sizer item keeps this border on all sides unless its window says otherwise.
constexpr int kBorder = 5;
// Scrolled panels move this many pixels a step.
constexpr int kScrollStep = 5;

// A flex grid of `rows` x `cols` (0 rows: as many as its items need) whose listed rows and
// columns grow in both directions while the others keep their size.
wxFlexGridSizer* flexGrid(int rows, int cols, std::initializer_list<int> growableRows,
    std::initializer_list<int> growableCols, int verticalGap = 0);

// Bold, at the toolkit's normal size, in the default family: the forms' field titles.
wxFont boldLabelFont();
// "Tahoma" at `points` in the sans-serif family when the desktop has that face; otherwise the
// desktop's own sans face, so a missing face never leaves the toolkit to guess.
wxFont tahomaFont(int points, wxFontWeight weight);

// A panel's last step: `sizer` becomes its sizer, the panel is laid out and fitted to it.
void fitPanel(wxWindow* panel, wxSizer* sizer);
// A window's last step: `sizer` becomes its sizer, it is laid out and centred on the screen.
void finishWindow(wxWindow* window, wxSizer* sizer);
// A scrolled panel of `parent` (with `style` and `size`) that moves kScrollStep pixels a step.
wxScrolledWindow* scrolledPanel(wxWindow* parent, long style, const wxSize& size = wxDefaultSize);

// A static text that never wraps.
wxStaticText* plainText(wxWindow* parent, const wxString& text);

// The forms' title row: `title` in bold and `text` beside it, both keeping their size; `titleText`
// and `valueText` receive the two.
wxBoxSizer* titleRow(
    wxWindow* parent, const wxString& title, const wxString& text, wxStaticText*& titleText, wxStaticText*& valueText);

// Gives `window` a minimum width of `width`, or of its own best width where the desktop's theme
// needs more (a narrower allocation than its widget's minimum is refused by the desktop's toolkit).
void setMinWidth(wxWindow* window, int width);

// The standard OK and Cancel buttons in a dialog button sizer, ordered by the desktop's
// convention; `ok` and `cancel` receive the buttons.
wxStdDialogButtonSizer* okCancelSizer(wxWindow* parent, wxButton*& ok, wxButton*& cancel);

} // namespace Designer

namespace Designer {

// Connects `slot` of `sink` to `type` events of `source` (for one identifier, or any), or with
// `connect` false removes that connection again; the generated destructors undo what their
// constructors connected through the same call.
template <typename Event, typename Sink>
void wire(bool connect, wxEvtHandler* source, const wxEventTypeTag<Event>& type, void (Sink::*slot)(Event&), Sink* sink,
    int id = wxID_ANY)
{
    if (connect)
        source->Bind(type, slot, sink, id);
    else
        source->Unbind(type, slot, sink, id);
}

} // namespace Designer
