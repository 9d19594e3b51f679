/*
 * Assembles a property dialog from the Designer helpers in one constructor pass: name row,
 * scrolled panel, button row, then the handler connections, which the destructor removes. The
 * helpers write the controls they create into the members, so wiring has to come last.
 */
#include "editor/designer/CfgWindow.h"

#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using Designer::kBorder;

CfgWindow::CfgWindow(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // Declared as two rows; the items after the second add rows.
    wxFlexGridSizer* dialogSizer = Designer::flexGrid(0, 1, {1}, {0}, 4);
    wxBoxSizer* nameRow = Designer::titleRow(this, "Object Name:", "Body Massage", objectNameLabel, typeNameText);
    dialogSizer->Add(nameRow, 1, wxEXPAND | wxALL, kBorder);

    propertyPanel = Designer::scrolledPanel(this, wxHSCROLL | wxVSCROLL | wxBORDER_SIMPLE);
    // Declared as two rows; the derived dialog's property rows add rows.
    wxFlexGridSizer* properties = Designer::flexGrid(0, 1, {}, {0});
    // The panel is fitted while its sizer is still empty, so whatever fills it later has to lay it
    // out again.
    Designer::fitPanel(propertyPanel, properties);
    dialogSizer->Add(propertyPanel, 1, wxEXPAND | wxALL, kBorder);

    buttonSizer = Designer::okCancelSizer(this, okButton, cancelButton);
    dialogSizer->Add(buttonSizer, 1, wxEXPAND, kBorder);
    dialogSizer->Add(0, 0, 1, wxEXPAND, kBorder);

    Designer::finishWindow(this, dialogSizer);
    wireHandlers(true);
}

// Runs before the base destructor deletes the child controls, so both button pointers are still
// valid for the removal.
CfgWindow::~CfgWindow() { wireHandlers(false); }

void CfgWindow::wireHandlers(bool connect)
{
    Designer::wire(connect, cancelButton, wxEVT_BUTTON, &CfgWindow::onCancel, this);
    Designer::wire(connect, okButton, wxEVT_BUTTON, &CfgWindow::onOk, this);
}
