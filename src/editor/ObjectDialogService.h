#pragma once
// The level editor's object dialogs as the object registry reaches them: `PropertyDialog` runs the
// "Configure Object" dialog over an object's rows, and the picture rows get the editor's pack and
// sprite selectors. An `ObjectDialogService` installs both for its lifetime; the editor's tool
// window holds one. GUI thread only.

#include "editor/PropertySelectors.h"
#include "objects/PropertyDialog.h"

class EditorPropertyDialog final : public PropertyDialog
{
public:
    // Runs the dialog modally over `parent` (may be null): 1 after OK, -1 after Cancel or any
    // other way of closing it.
    int32_t show(
        std::vector<PropertyDescriptor>& properties, const char* kindName, int32_t editing, wxWindow* parent) override;
};

class ObjectDialogService
{
public:
    ObjectDialogService() = default;
    ObjectDialogService(const ObjectDialogService&) = delete;
    ObjectDialogService& operator=(const ObjectDialogService&) = delete;

private:
    EditorPropertyDialog dialog;
    EditorCustomSettings selectors;
    Current<PropertyDialog>::Scope dialogInstalled {dialog};
    Current<Objects::CustomSettingMaker>::Scope selectorsInstalled {selectors};
};
