/*
 * Creates and configures the sizers, fonts and controls that the designer windows are composed of.
 * The functions keep no state of their own: what they make is returned or written to reference
 * parameters, and the parent window or sizer it joins then owns it.
 */
#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/fontenum.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Designer {

wxFlexGridSizer* flexGrid(int rows, int cols, std::initializer_list<int> growableRows,
    std::initializer_list<int> growableCols, int verticalGap)
{
    auto* grid = new wxFlexGridSizer(rows, cols, verticalGap, 0);
    for (const int row : growableRows)
        grid->AddGrowableRow(size_t(row));
    for (const int col : growableCols)
        grid->AddGrowableCol(size_t(col));
    // Both directions are flexible, so the grow mode set next has no effect unless that changes.
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}

wxFont boldLabelFont()
{
    return wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
}

wxFont tahomaFont(int points, wxFontWeight weight)
{
    const wxString face = wxFontEnumerator::IsValidFacename("Tahoma") ? wxString("Tahoma") : wxString();
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, face);
}

void fitPanel(wxWindow* panel, wxSizer* sizer)
{
    // Fitting resizes the panel to its sizer's minimal size, so items added afterwards are not
    // counted.
    panel->SetSizer(sizer);
    panel->Layout();
    sizer->Fit(panel);
}

// There is no fit here: the window keeps the size its constructor was given.
void finishWindow(wxWindow* window, wxSizer* sizer)
{
    window->SetSizer(sizer);
    window->Layout();
    window->Centre(wxBOTH);
}

wxScrolledWindow* scrolledPanel(wxWindow* parent, long style, const wxSize& size)
{
    auto* panel = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size, style);
    // Without a nonzero scroll rate the panel would not scroll.
    panel->SetScrollRate(kScrollStep, kScrollStep);
    return panel;
}

wxStaticText* plainText(wxWindow* parent, const wxString& text)
{
    auto* made = new wxStaticText(parent, wxID_ANY, text);
    made->Wrap(-1);
    return made;
}

wxBoxSizer* titleRow(
    wxWindow* parent, const wxString& title, const wxString& text, wxStaticText*& titleText, wxStaticText*& valueText)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    titleText = plainText(parent, title);
    titleText->SetFont(boldLabelFont());
    row->Add(titleText, 0, wxALL, kBorder);
    valueText = plainText(parent, text);
    row->Add(valueText, 0, wxALL, kBorder);
    return row;
}

void setMinWidth(wxWindow* window, int width)
{
    // A width of 128 with a best width of 40 gives 128; with a best width of 150 it gives 150. The
    // -1 sets no minimum height.
    window->SetMinSize(wxSize(std::max(width, window->GetBestSize().x), -1));
}

wxStdDialogButtonSizer* okCancelSizer(wxWindow* parent, wxButton*& ok, wxButton*& cancel)
{
    auto* buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(parent, wxID_OK);
    buttons->AddButton(ok);
    cancel = new wxButton(parent, wxID_CANCEL);
    buttons->AddButton(cancel);
    // Realize arranges the buttons by the roles their identifiers give them, so both must be added
    // first.
    buttons->Realize();
    return buttons;
}

} // namespace Designer
