#pragma once
// The "Configure Stage" dialog's form worked by hand through the X server: its fields typed into,
// its lists chosen from, its boxes ticked and its buttons pressed, as a designer does. GUI tests
// only; GUI thread only, inside the dialog's modal loop (support/ModalDriver.h).

#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>

#include <string>
#include <vector>

namespace StageFormByHand {

// The dialog's spin fields in the order the form shows them.
enum Field
{
    Width,
    Height,
    CameraOffset,
    Volume,
    Occlusion,
    AmbientRed,
    AmbientGreen,
    AmbientBlue,
    LightMulti,
    PlayerRed,
    PlayerGreen,
    PlayerBlue,
    PlayerRadius,
    PlayerHeight,
    FieldCount
};
// Its lists, likewise.
enum List
{
    Music,
    Mode,
    Background,
    ListCount
};

template <typename T> std::vector<T*> controlsOf(wxWindow* dialog)
{
    std::vector<T*> found;
    for (wxWindow* window : WindowDriver::descendants(dialog))
        if (auto* control = dynamic_cast<T*>(window))
            found.push_back(control);
    return found;
}

// Grows the dialog until its whole form is in sight, as a person does before working the rows
// below its edge.
inline void showWholeForm(wxDialog& dialog)
{
    dialog.Move(0, 0);
    dialog.SetSize(wxSize(720, 1000));
    dialog.Layout();
    WindowDriver::pumpFor(300);
}

// Replaces the field's number by typing it, then leaves the field with Tab so that it takes it.
inline void typeNumber(wxDialog& dialog, wxSpinCtrl* field, int value)
{
    WindowDriver::click(field, wxPoint(12, field->GetSize().y / 2));
    WindowDriver::typeKey(&dialog, 'A', wxMOD_CONTROL);
    for (const char c : std::to_string(value))
        WindowDriver::typeKey(&dialog, c);
    EXPECT_TRUE(WindowDriver::typeKey(&dialog, WXK_TAB, 0, [&] { return field->GetValue() == value; }))
        << "typed " << value << ", the field holds " << field->GetValue();
}

inline void choose(wxDialog& dialog, wxComboBox* combo, const std::string& label)
{
    EXPECT_TRUE(WindowDriver::chooseFromList(&dialog, combo, label))
        << "chose " << combo->GetSelection() << " for " << label;
}

// Clicks the box itself: at the left end, or at the right end for a box whose label is left of it.
inline void tick(wxDialog& dialog, const char* label)
{
    auto* box = WindowDriver::findByLabel<wxCheckBox>(&dialog, label);
    ASSERT_NE(box, nullptr) << label;
    const bool before = box->GetValue();
    const wxSize size = box->GetSize();
    const wxPoint at(box->HasFlag(wxALIGN_RIGHT) ? size.x - 8 : 8, size.y / 2);
    EXPECT_TRUE(WindowDriver::click(box, at, [&] { return box->GetValue() != before; })) << label;
}

inline void press(wxDialog& dialog, int id)
{
    EXPECT_TRUE(WindowDriver::click(dialog.FindWindow(id), wxDefaultPosition, [&] { return !dialog.IsModal(); }));
}

} // namespace StageFormByHand
