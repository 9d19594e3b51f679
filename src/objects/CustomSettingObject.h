#pragma once
// A property row with controls of its own (an animation or sprite picker): it adds its controls to
// the dialog's row and, on confirm, writes their state into the members it was made for. An event
// handler, so that its controls can deliver events to it. Shared between its descriptor and the
// dialog; GUI thread only.

#include <wx/event.h>

class wxSizer;
class wxWindow;

namespace Objects {

class CustomSettingObject : public wxEvtHandler
{
public:
    // Adds the row's controls to `row`, parented to the dialog.
    virtual void createControls(wxSizer* row, wxWindow* parent) = 0;
    // Writes the controls' state into the bound members.
    virtual void apply() = 0;
};

} // namespace Objects
