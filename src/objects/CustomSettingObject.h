#pragma once
// A property row with controls of its own (an animation or sprite picker): it adds its controls to
// the dialog's row and, on confirm, writes their state into the members it was made for. An event
// handler, so that its controls can deliver events to it. Shared between its descriptor and the
// dialog; GUI thread only.

#include "core/Current.h"

#include <wx/event.h>

#include <cstdint>
#include <memory>
#include <string>

class wxSizer;
class wxWindow;

namespace Objects {

class CustomSettingObject : public wxEvtHandler
{
public:
    // Adds the row's controls to `row`, parented to the dialog.
    virtual void createControls(wxSizer* row, wxWindow* parent) = 0;
    // Writes the controls' state into the bound members. Before `createControls` there is no state
    // to write, and the members stay as they are.
    virtual void apply() = 0;
};

// What makes the picture rows' controls for the object kinds. The level editor, a layer above,
// installs its selectors as `Current<CustomSettingMaker>`; the stand-in makes none, so a picture row
// made without the editor edits nothing. GUI thread only.
class CustomSettingMaker
{
public:
    virtual ~CustomSettingMaker() = default;
    // A sprite pack and one of its animations, bound to the object's two names.
    virtual std::shared_ptr<CustomSettingObject> animationSelector(std::string* pack, std::string* animation) = 0;
    // A sprite pack and one sprite picked on its atlas, bound to the object's pack name and sprite id
    // (the name hash of the sprite's image name).
    virtual std::shared_ptr<CustomSettingObject> spritepackSelector(std::string* pack, uint32_t* image) = 0;
};

} // namespace Objects

template <> Objects::CustomSettingMaker& Current<Objects::CustomSettingMaker>::standIn();
