/*
 * Builds a modal dialog with one row per property descriptor, then reads the rows back and writes
 * them on OK. buildPropertyRows takes over the descriptors and has makeControl create the control
 * that suits each kind; onOk collects the rows through readControl, checks them all and applies
 * them after that. The vectors properties, values, controls, labels and marks share one index, the
 * row number, and have to stay in step. Problems with a row go through markRow, which logs them
 * and turns the label red. Image rows also have a button that opens a cell picker.
 */
#include "editor/ObjCfgWin.h"

#include "core/Log.h"
#include "editor/designer/DesignerParts.h"
#include "objects/CustomSettingObject.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

using Designer::kBorder;

// The entries a choice row offers: the first `max`, never past the list's end.
size_t offeredChoices(const PropertyDescriptor& d)
{
    // Widened to 64 bits so that the limit and the list size compare safely. With 5 choices, a max
    // of 2 offers 2, a max of 9 offers 5 and a negative max offers none.
    return size_t(std::clamp<int64_t>(d.max, 0, int64_t(d.choices.size())));
}

// makeControl creates a wxSpinCtrl for these kinds and readControl casts back on the same test, so
// a kind added here changes both together.
bool isSpinKind(int32_t kind)
{
    return kind == PropInt32 || kind == PropImage || kind == PropInt16 || kind == PropByte;
}

std::string rangeText(const PropertyDescriptor& d)
{
    // A descriptor may hold its limits in either order: min 10 and max 0 read "0..10", matching
    // the range given to the spin control.
    return std::to_string(std::min(d.min, d.max)) + ".." + std::to_string(std::max(d.min, d.max));
}

} // namespace

ObjCfgWin::Picker::Picker(ObjCfgWin* parent)
    : ObjPicker(parent, wxEmptyString, wxSize(kWidth, kHeight))
{
}

void ObjCfgWin::Picker::onImageDoubleClick(wxMouseEvent& event)
{
    // A double click on the very edge can report a position outside the picture; clamping takes it
    // to the nearest pixel inside before the cell is worked out.
    const int x = std::clamp(event.GetX(), 0, kImageSide - 1);
    const int y = std::clamp(event.GetY(), 0, kImageSide - 1);
    picked = cellAt(x, y);
    // The cell is also kept in picked, since the modal result alone could not tell a cell number
    // from the code of a plain close.
    EndModal(*picked);
}

ObjCfgWin::ObjCfgWin(wxWindow* parent)
    : CfgWindow(parent, kTitle, wxSize(kWidth, kHeight))
{
    // Between the rows and the buttons, where the designer looks on pressing OK.
    statusLine = Designer::plainText(this, wxEmptyString);
    statusLine->SetForegroundColour(*wxRED);
    GetSizer()->Insert(2, statusLine, 0, wxEXPAND | wxALL, kBorder);
}

ObjCfgWin::~ObjCfgWin()
{
    // The rows' controls go before the custom rows' objects that their events reach.
    if (propertyPanel)
        propertyPanel->DestroyChildren();
}

// Empties the caller's list, as the window keeps the descriptors from here on. When given, out
// must stay valid until the dialog closes, because OK fills it.
void ObjCfgWin::buildPropertyRows(
    std::vector<PropertyDescriptor>& list, const char* name, bool useCurrentValues, std::vector<PropertyValue>* out)
{
    typeName = name ? name : "";
    typeNameText->SetLabel(wxString::FromUTF8(typeName));
    properties = std::move(list);
    list.clear();
    valuesOut = out;
    values.assign(properties.size(), PropertyValue {});
    controls.clear();
    labels.clear();
    // Sized before the rows are made, since makeControl may already mark a row whose starting
    // value does not fit.
    marks.assign(properties.size(), std::string());

    wxSizer* panelSizer = propertyPanel->GetSizer();
    for (size_t i = 0; i < properties.size(); ++i) {
        wxFlexGridSizer* row = Designer::flexGrid(0, 3, {}, {});
        row->SetFlexibleDirection(wxBOTH);
        wxStaticText* label = Designer::plainText(propertyPanel, wxString::FromUTF8(properties[i].label));
        row->Add(label, 0, wxALIGN_RIGHT | wxALL, kBorder);
        // Stored before makeControl runs, so that markRow finds the label to colour. The controls
        // vector gets an entry for each row too, null where there is no control to read.
        labels.push_back(label);
        controls.push_back(makeControl(i, row, useCurrentValues));
        panelSizer->Add(row, 1, wxALIGN_RIGHT | wxALL, kBorder);
    }
    propertyPanel->Layout();
    // Recomputes the scrollable area from the rows just added, so that rows beyond the visible
    // part can be reached.
    propertyPanel->FitInside();
    Layout();
    Centre(wxBOTH);
}

wxWindow* ObjCfgWin::makeControl(size_t index, wxSizer* row, bool useCurrentValues)
{
    const PropertyDescriptor& d = properties[index];
    PropertyValue start = initialPropertyValue(d, useCurrentValues);
    const auto addInput = [&](wxWindow* control) { row->Add(control, 1, wxALIGN_RIGHT | wxALL, kBorder); };

    if (d.kind == PropCustom) {
        // The object adds its own controls to the row; the null returned below tells readControl
        // that there is nothing to read here.
        if (d.custom)
            d.custom->createControls(row, propertyPanel);
        return nullptr;
    }
    if (d.kind == PropBool) {
        auto* box = new wxCheckBox(propertyPanel, wxID_ANY, wxEmptyString);
        box->SetValue(start.number != 0);
        addInput(box);
        return box;
    }
    if (isSpinKind(d.kind)) {
        if (d.kind == PropImage && !useCurrentValues)
            start.number = int32_t(uint16_t(d.defaultValue));
        auto* spin = new wxSpinCtrl(
            propertyPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 10, 0);
        // The range must be set before the value, because the control was created with 0 to 10 and
        // would cut the value to that.
        spin->SetRange(std::min(d.min, d.max), std::max(d.min, d.max));
        spin->SetValue(start.number);
        // A difference means the control has clamped the number: 300 in a range of 0..255 shows
        // 255, and the row is marked so that the change does not go unnoticed.
        if (spin->GetValue() != start.number)
            markRow(index,
                std::to_string(start.number) + " lies outside " + rangeText(d) + "; OK writes "
                    + std::to_string(spin->GetValue()));
        addInput(spin);
        if (d.kind == PropImage) {
            auto* pick = new wxButton(propertyPanel, wxID_ANY, "P", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            // The button owns this object and deletes it; onPickButton uses it to find the spin
            // control that belongs to the button.
            pick->SetClientObject(new MyClientData(spin));
            pick->Bind(wxEVT_BUTTON, &ObjCfgWin::onPickButton, this);
            addInput(pick);
        }
        return spin;
    }
    if (d.kind == PropString) {
        auto* text = new wxTextCtrl(propertyPanel, wxID_ANY, wxString::FromUTF8(start.text));
        // A limit of 0 is none.
        if (d.max > 0)
            text->SetMaxLength(unsigned(d.max));
        addInput(text);
        return text;
    }
    if (d.kind == PropChoice || d.kind == PropChoiceString) {
        wxArrayString labelsShown;
        // Added unsorted and from the start, so a position in the box is also the index into the
        // descriptor's choices.
        for (size_t c = 0; c < offeredChoices(d); ++c)
            labelsShown.Add(wxString::FromUTF8(d.choices[c].label));
        auto* combo = new wxComboBox(propertyPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
            labelsShown, wxCB_DROPDOWN | wxCB_READONLY);
        Designer::setMinWidth(combo, kChoiceMinWidth);
        // A negative index means that no choice matches. The box then stays without a selection,
        // which readControl hands back as -1.
        if (start.choice >= 0)
            combo->SetSelection(start.choice);
        else if (useCurrentValues && d.target)
            markRow(index, "the stored value matches none of the choices; OK keeps it unless one is chosen");
        addInput(combo);
        return combo;
    }
    logWarning("Configure Object: \"" + typeName + "\" row \"" + d.label + "\" has the unknown kind "
        + std::to_string(d.kind) + "; it is left out");
    return nullptr;
}

wxWindow* ObjCfgWin::panel() const { return propertyPanel; }

std::string ObjCfgWin::statusText() const
{
    // Wrapping turned spaces into line breaks.
    std::string text = statusLine->GetLabel().utf8_string();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

PropertyValue ObjCfgWin::readControl(size_t index) const
{
    const PropertyDescriptor& d = properties[index];
    PropertyValue value = values[index];
    // The casts below are unchecked and rely on makeControl having made this very control type for
    // the kind.
    wxWindow* control = controls[index];
    if (!control)
        return value;
    if (d.kind == PropBool) {
        value.number = static_cast<wxCheckBox*>(control)->GetValue() ? 1 : 0;
    } else if (isSpinKind(d.kind)) {
        // The member takes the low bits of its width when it is written.
        value.number = static_cast<wxSpinCtrl*>(control)->GetValue();
    } else if (d.kind == PropString) {
        value.text = static_cast<wxTextCtrl*>(control)->GetValue().utf8_string();
    } else if (d.kind == PropChoice || d.kind == PropChoiceString) {
        const int selected = static_cast<wxComboBox*>(control)->GetSelection();
        value.choice = selected == wxNOT_FOUND ? -1 : selected;
        value.number = value.choice;
    }
    return value;
}

void ObjCfgWin::onOk(wxCommandEvent&)
{
    // All rows are read and checked before any is written, so a refusal in the last row leaves the
    // earlier ones unwritten too.
    std::vector<PropertyValue> read(properties.size());
    std::string refused;
    for (size_t i = 0; i < properties.size(); ++i) {
        read[i] = readControl(i);
        const std::string why = refusalOf(properties[i], read[i]);
        if (why.empty())
            continue;
        markRow(i, why);
        // Each refused row is marked, while the status line names the first of them.
        if (refused.empty())
            refused = "Nothing written: \"" + std::string(properties[i].label)
                + "\" takes only a plain name (no '/' or "
                  "\"..\"); its label's tip says more";
    }
    if (!refused.empty()) {
        statusLine->SetLabel(wxString::FromUTF8(refused));
        statusLine->SetToolTip(wxString::FromUTF8(refused));
        // Wrap puts line breaks into the label, so it follows SetLabel; the tip above keeps the
        // unbroken text. The new Layout makes room for the added lines.
        statusLine->Wrap(GetClientSize().x - 2 * kBorder);
        Layout();
        return;
    }
    for (size_t i = 0; i < properties.size(); ++i) {
        values[i] = std::move(read[i]);
        applyPropertyValue(properties[i], values[i]);
    }
    // Hands the results over by swapping, which leaves the caller's former contents in values;
    // nothing reads them before the dialog ends.
    if (valuesOut && valuesOut != &values)
        std::swap(values, *valuesOut);
    EndModal(kConfirmed);
}

// Ends without touching the targets or the caller's value list.
void ObjCfgWin::onCancel(wxCommandEvent&) { EndModal(kCancelled); }

void ObjCfgWin::onPickButton(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxButton*>(event.GetEventObject());
    auto* data = button ? dynamic_cast<MyClientData*>(button->GetClientObject()) : nullptr;
    if (!data || !data->spin)
        return;
    // Kept as a hidden child after its run; the dialog destroys it.
    auto* picker = new Picker(this);
    picker->ShowModal();
    picker->Hide();
    const std::optional<int32_t> cell = picker->pickedCell();
    if (!cell)
        return; // closed without a pick: the row keeps its number
    wxSpinCtrl* spin = data->spin;
    // Checked here because SetValue would clamp the number and quietly put a cell in the row that
    // was not picked.
    if (*cell < spin->GetMin() || *cell > spin->GetMax()) {
        markRow(rowOfSpin(spin),
            "cell " + std::to_string(*cell) + " lies outside " + std::to_string(spin->GetMin()) + ".."
                + std::to_string(spin->GetMax()) + "; the row keeps " + std::to_string(spin->GetValue()));
        return;
    }
    spin->SetValue(*cell);
}

// A control that is not found yields the number of rows, an index that markRow ignores.
size_t ObjCfgWin::rowOfSpin(const wxSpinCtrl* spin) const
{
    const auto found = std::find(controls.begin(), controls.end(), spin);
    return size_t(found - controls.begin());
}

void ObjCfgWin::markRow(size_t index, const std::string& reason)
{
    if (index >= properties.size())
        return;
    marks[index] = reason;
    logWarning("Configure Object: \"" + typeName + "\" row \"" + properties[index].label + "\": " + reason);
    if (index < labels.size() && labels[index]) {
        labels[index]->SetForegroundColour(*wxRED);
        labels[index]->SetToolTip(wxString::FromUTF8(reason));
    }
}
