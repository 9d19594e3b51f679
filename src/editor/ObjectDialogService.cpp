/*
 * Builds, runs and destroys one modal property dialog per call, folding its result into 1 or -1.
 */
#include "editor/ObjectDialogService.h"

#include "editor/ObjCfgWin.h"

int32_t EditorPropertyDialog::show(
    std::vector<PropertyDescriptor>& properties, const char* kindName, int32_t editing, wxWindow* parent)
{
    ObjCfgWin window(parent);
    // The window takes the rows over, so `properties` comes back empty even after Cancel.
    window.buildPropertyRows(properties, kindName, editing != 0, nullptr);
    return window.ShowModal() == ObjCfgWin::kConfirmed ? ObjCfgWin::kConfirmed : ObjCfgWin::kCancelled;
}
