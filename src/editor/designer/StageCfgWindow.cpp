/*
 * Builds a settings dialog from small helpers that each create a control, add it to a row and
 * return it for storing in a member. The constructor stacks the file name, the scrolled form and
 * the buttons, and buildForm fills the form row by row through formRow. The spin controls carry
 * their starting values and limits from here, while the combo boxes start empty. Just the two
 * buttons get handlers, connected last and disconnected in the destructor.
 */
#include "editor/designer/StageCfgWindow.h"

#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

using Designer::kBorder;

namespace {

constexpr int kColourFieldWidth = 60;
constexpr int kComboWidth = 180;
constexpr int kAlignBoxWidth = 80;

// Vertical placement of a control within its horizontal row. Top adds no alignment flag, which a
// horizontal sizer treats as top-aligned.
enum class Centring
{
    Centred,
    Top
};

// Labels default to centred whereas addSpin defaults to top, so a caller wanting the other
// placement has to pass it.
wxStaticText* addLabel(wxWindow* parent, wxSizer* row, const wxString& text, Centring centring = Centring::Centred)
{
    wxStaticText* made = Designer::plainText(parent, text);
    row->Add(made, 0, (centring == Centring::Centred ? wxALIGN_CENTER_VERTICAL : 0) | wxALL, kBorder);
    return made;
}

// A spin control showing `initial` within [min, max] that also answers the arrow keys; a
// `minWidth` of -1 keeps the toolkit's width.
wxSpinCtrl* addSpin(
    wxWindow* parent, wxSizer* row, int initial, int min, int max, int minWidth = -1, Centring centring = Centring::Top)
{
    // The starting value is given twice, as the text shown and as the control's number, so the two
    // agree from the start.
    auto* made = new wxSpinCtrl(parent, wxID_ANY, wxString::Format("%d", initial), wxDefaultPosition, wxDefaultSize,
        wxSP_ARROW_KEYS, min, max, initial);
    // Any width of zero or less skips this. The width field passes none and keeps the toolkit's
    // width; the ambient fields pass 60.
    if (minWidth > 0)
        Designer::setMinWidth(made, minWidth);
    row->Add(made, 0, (centring == Centring::Centred ? wxALIGN_CENTER_VERTICAL : 0) | wxALL, kBorder);
    return made;
}

// Created with no entries and no selection. It is read-only, so the user can choose from the list
// but not type, and nothing can be chosen until entries are added.
wxComboBox* addCombo(wxWindow* parent, wxSizer* row)
{
    auto* made = new wxComboBox(
        parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    Designer::setMinWidth(made, kComboWidth);
    row->Add(made, 0, wxALL, kBorder);
    return made;
}

wxCheckBox* addAlignBox(wxWindow* parent, wxSizer* row, const wxString& text)
{
    auto* made = new wxCheckBox(parent, wxID_ANY, text);
    Designer::setMinWidth(made, kAlignBoxWidth);
    row->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return made;
}

} // namespace

StageCfgWindow::StageCfgWindow(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    // Only the minimum of 320 x 300 is set; the default second size leaves the maximum unlimited.
    SetSizeHints(wxSize(kMinWidth, kMinHeight), wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // Declared as two rows; the items after the second add rows.
    wxFlexGridSizer* dialogSizer = Designer::flexGrid(0, 1, {1}, {0}, 4);
    wxBoxSizer* nameRow = Designer::titleRow(this, "File Name:", wxEmptyString, fileNameLabel, fileNameText);
    dialogSizer->Add(nameRow, 1, wxEXPAND | wxALL, kBorder);

    formPanel = Designer::scrolledPanel(this, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
    buildForm();
    dialogSizer->Add(formPanel, 1, wxEXPAND | wxALL, kBorder);

    buttonSizer = Designer::okCancelSizer(this, okButton, cancelButton);
    dialogSizer->Add(buttonSizer, 1, wxEXPAND, kBorder);
    // An empty stretching item that forms a fourth row below the buttons.
    dialogSizer->Add(0, 0, 1, wxEXPAND, kBorder);

    Designer::finishWindow(this, dialogSizer);
    wireHandlers(true);
}

StageCfgWindow::~StageCfgWindow() { wireHandlers(false); }

// Takes the sizer from formPanel, so buildForm must set that sizer before the first call;
// otherwise GetSizer returns null. Right alignment makes rows of different lengths end at the same
// edge.
wxBoxSizer* StageCfgWindow::formRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    formPanel->GetSizer()->Add(row, 1, wxALIGN_RIGHT | wxALL, kBorder);
    return row;
}

// The controls are children of formPanel, not of the row sizers, which only place them. The
// variable row is reused, so each field lands in the row made by the latest formRow call, and the
// order of calls is the order on screen.
void StageCfgWindow::buildForm()
{
    wxWindow* const form = formPanel;
    // Declared as two rows; every row of fields adds one.
    formPanel->SetSizer(Designer::flexGrid(0, 1, {}, {0}));

    wxBoxSizer* row = formRow();
    widthLabel = addLabel(form, row, "Width");
    // Starts at its lower limit: the width cannot go below 20, nor the height below 12, and both
    // stop at 1024.
    widthSpin = addSpin(form, row, 20, 20, 1024);
    alignRightCheck = addAlignBox(form, row, "Align Right");

    row = formRow();
    heightLabel = addLabel(form, row, "Height");
    heightSpin = addSpin(form, row, 12, 12, 1024);
    alignBottomCheck = addAlignBox(form, row, "Align Bottom");

    row = formRow();
    cameraOffsetLabel = addLabel(form, row, "Camera Y Offset");
    // The range is symmetric, so the offset can be negative; it starts at 2, not 0.
    cameraOffsetSpin = addSpin(form, row, 2, -13, 13);

    row = formRow();
    musicLabel = addLabel(form, row, "Music");
    musicCombo = addCombo(form, row);

    row = formRow();
    // The label stands to the left of the box.
    previousMusicCheck = new wxCheckBox(
        form, wxID_ANY, "Use previous stage's music, if any", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    row->Add(previousMusicCheck, 0, wxALL, kBorder);

    row = formRow();
    volumeLabel = addLabel(form, row, "Volume");
    volumeSpin = addSpin(form, row, 100, 0, 100);

    row = formRow();
    occlusionLabel = addLabel(form, row, "Occlusion", Centring::Top);
    occlusionSpin = addSpin(form, row, 0, 0, 100);

    row = formRow();
    modeLabel = addLabel(form, row, "Mode");
    modeCombo = addCombo(form, row);

    row = formRow();
    backgroundLabel = addLabel(form, row, "Background");
    backgroundCombo = addCombo(form, row);

    row = formRow();
    ambientLabel = addLabel(form, row, "Ambient RBG");
    ambientRedSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);
    ambientGreenSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);
    ambientBlueSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);

    row = formRow();
    lightMultiLabel = addLabel(form, row, "Global Light Multi (32768 = 1.0)", Centring::Top);
    // By the label's scale 16384 means 0.5, and the upper limit of 65535 gives 65535 / 32768, just
    // under 2.0.
    lightMultiSpin = addSpin(form, row, 32768, 0, 65535);

    row = formRow();
    boarlightLabel = addLabel(form, row, "Boarlight RBG");
    boarlightRedSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);
    boarlightGreenSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);
    boarlightBlueSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth);

    row = formRow();
    boarlightRadiusLabel = addLabel(form, row, "Boarlicht\nRadius");
    // The label beside it is two lines tall, so the spin control is centred against it instead of
    // taking the default top placement.
    boarlightRadiusSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth, Centring::Centred);
    boarlightHeightLabel = addLabel(form, row, "Boarlicht\nHeight", Centring::Top);
    boarlightHeightSpin = addSpin(form, row, 128, 0, 65535, kColourFieldWidth, Centring::Centred);

    Designer::fitPanel(formPanel, formPanel->GetSizer());
}

// The form's fields have no handlers here, so edits raise no call in this class; a subclass can
// read the values from the members when a button is pressed.
void StageCfgWindow::wireHandlers(bool connect)
{
    Designer::wire(connect, cancelButton, wxEVT_BUTTON, &StageCfgWindow::onCancel, this);
    Designer::wire(connect, okButton, wxEVT_BUTTON, &StageCfgWindow::onOk, this);
}
