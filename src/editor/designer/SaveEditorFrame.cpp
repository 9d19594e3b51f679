/*
 * Assembles a two-pane frame and connects its controls to overridable handlers. The constructor
 * makes the splitter first, because both build methods create their panel as its child, then
 * splits it between the two finished panels. Handlers are connected once the controls they name
 * exist, and the member pointers filled during building are what the destructor uses to disconnect
 * them. The sash position is applied twice: at the split and again at the splitter's first idle
 * event.
 */
#include "editor/designer/SaveEditorFrame.h"

#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

using Designer::kBorder;

namespace {

constexpr int kHiddenPanelWidth = 260;

} // namespace

SaveEditorFrame::SaveEditorFrame(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));

    wxFlexGridSizer* frameSizer = Designer::flexGrid(1, 2, {0}, {0});
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D);
    buildLeftPanel();
    buildRightPanel();
    // Both panels must exist by now. A positive position is measured from the left edge, so the
    // left pane starts 202 pixels wide.
    splitter->SplitVertically(leftPanel, rightPanel, kSashPosition);
    frameSizer->Add(splitter, 1, wxEXPAND, 0);

    Designer::finishWindow(this, frameSizer);
    wireHandlers(true);
    // Bound apart from wireHandlers because this handler removes itself after one run, while the
    // others stay connected until destruction.
    splitter->Bind(wxEVT_IDLE, &SaveEditorFrame::onSplitterFirstIdle, this);
}

// If the splitter has already idled, the one-shot handler is gone and Unbind merely returns false.
// Both steps need the child controls, which the wxFrame base destroys only after this body has
// run.
SaveEditorFrame::~SaveEditorFrame()
{
    // A frame destroyed before its splitter ever idled still holds the one-shot handler.
    splitter->Unbind(wxEVT_IDLE, &SaveEditorFrame::onSplitterFirstIdle, this);
    wireHandlers(false);
}

// Defined here because the header only forward-declares wxGridEvent, and calling Skip needs the
// complete type from wx/grid.h.
void SaveEditorFrame::onFlagCellChange(wxGridEvent& event) { event.Skip(); }

void SaveEditorFrame::buildLeftPanel()
{
    leftPanel = new wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxFlexGridSizer* leftSizer = Designer::flexGrid(2, 1, {0}, {0});
    treeCtrl = new wxTreeCtrl(leftPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE);
    treeCtrl->Enable(false);
    leftSizer->Add(treeCtrl, 1, wxEXPAND | wxALL, kBorder);

    wxFlexGridSizer* gemCell = Designer::flexGrid(2, 2, {}, {});
    auto* gemBox = new wxStaticBoxSizer(new wxStaticBox(leftPanel, wxID_ANY, "Fake Gem Count"), wxHORIZONTAL);
    fakeGemText = new wxTextCtrl(leftPanel, wxID_ANY, wxEmptyString);
    // Caps typed text at 3 characters, so 999 is the largest number that fits. The limit counts
    // characters and does not check that they are digits.
    fakeGemText->SetMaxLength(kFakeGemDigits);
    // Starts disabled to match the unticked box beside it. The base toggle handler only passes the
    // event on, so enabling the field is up to an override.
    fakeGemText->Enable(false);
    gemBox->Add(fakeGemText, 0, wxALL, kBorder);
    fakeGemCheck = new wxCheckBox(leftPanel, wxID_ANY, "enabled");
    gemBox->Add(fakeGemCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // Centred both ways in its cell; it keeps its own size there.
    gemCell->Add(gemBox, 1, wxALIGN_CENTER, 0);
    leftSizer->Add(gemCell, 1, wxEXPAND, 0);

    Designer::fitPanel(leftPanel, leftSizer);
}

void SaveEditorFrame::buildRightPanel()
{
    rightPanel = new wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Declared as one row; the items after the first add rows.
    wxFlexGridSizer* rightSizer = Designer::flexGrid(0, 1, {0}, {0});
    // Makes a hidden child of rightPanel and adds it to the sizer at once. A sizer gives hidden
    // windows no room, so the grid panel fills the column until one of these is shown and the
    // layout is run again.
    const auto hiddenPanel = [&] {
        auto* panel
            = new wxPanel(rightPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_THEME);
        panel->SetMinSize(wxSize(kHiddenPanelWidth, -1));
        panel->Hide();
        rightSizer->Add(panel, 1, wxEXPAND | wxALL, kBorder);
        return panel;
    };
    hiddenPanelA = hiddenPanel();
    hiddenPanelB = hiddenPanel();

    gridPanel = new wxPanel(rightPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxFlexGridSizer* gridSizer = Designer::flexGrid(1, 2, {0}, {0});
    flagGrid = new wxGrid(gridPanel, wxID_ANY);
    // Has to precede the column calls below, which address columns 0 and 1. The single row is only
    // a starting size.
    flagGrid->CreateGrid(1, 2, wxGrid::wxGridSelectCells);
    flagGrid->EnableEditing(true);
    flagGrid->EnableGridLines(true);
    flagGrid->EnableDragGridSize(false);
    flagGrid->SetMargins(0, 0);
    // The columns take 230 + 47 = 277 pixels, or 357 with the 80-pixel row labels set below.
    flagGrid->SetColSize(0, 230);
    flagGrid->SetColSize(1, 47);
    flagGrid->EnableDragColMove(false);
    flagGrid->EnableDragColSize(true);
    flagGrid->SetColLabelSize(30);
    flagGrid->SetColLabelValue(0, "Name");
    flagGrid->SetColLabelValue(1, "Value");
    flagGrid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTER);
    flagGrid->EnableDragRowSize(true);
    flagGrid->SetRowLabelSize(80);
    flagGrid->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    flagGrid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    gridSizer->Add(flagGrid, 1, wxEXPAND, 0);

    auto* filterBox = new wxBoxSizer(wxVERTICAL);
    filterLabel = Designer::plainText(gridPanel, "Filter");
    filterBox->Add(filterLabel, 0, wxALL, kBorder);
    filterText = new wxTextCtrl(gridPanel, wxID_ANY, wxEmptyString);
    filterBox->Add(filterText, 0, wxALL, kBorder);
    refreshButton = new wxButton(gridPanel, wxID_ANY, "Refresh");
    filterBox->Add(refreshButton, 0, wxALIGN_RIGHT | wxALL, kBorder);
    gridSizer->Add(filterBox, 1, wxEXPAND, 0);

    Designer::fitPanel(gridPanel, gridSizer);
    rightSizer->Add(gridPanel, 1, wxEXPAND | wxALL, kBorder);

    Designer::fitPanel(rightPanel, rightSizer);
}

void SaveEditorFrame::onSplitterFirstIdle(wxIdleEvent& event)
{
    splitter->SetSashPosition(kSashPosition);
    // Without this the handler would run at every idle event and put the sash back to 202 whenever
    // the user dragged it.
    splitter->Unbind(wxEVT_IDLE, &SaveEditorFrame::onSplitterFirstIdle, this);
    event.Skip();
}

// One list serves both connecting and disconnecting, so a handler added here is also removed in
// the destructor. The pointers name virtual methods, so a subclass's override is called without
// connecting it again.
void SaveEditorFrame::wireHandlers(bool connect)
{
    using Designer::wire;
    // SetValue raises this event as well as typing does; ChangeValue sets the text without raising
    // it.
    wire(connect, fakeGemText, wxEVT_TEXT, &SaveEditorFrame::onFakeGemText, this);
    wire(connect, fakeGemCheck, wxEVT_CHECKBOX, &SaveEditorFrame::onFakeGemToggle, this);
    wire(connect, flagGrid, wxEVT_GRID_CELL_CHANGED, &SaveEditorFrame::onFlagCellChange, this);
    wire(connect, filterText, wxEVT_TEXT, &SaveEditorFrame::onFilterText, this);
    // The filter text is made without the process-enter flag, so it never raises a text-enter
    // event: onFilterEnter stays unconnected (the toolkit refuses the connection without the flag).
    wire(connect, refreshButton, wxEVT_BUTTON, &SaveEditorFrame::onRefresh, this);
}
