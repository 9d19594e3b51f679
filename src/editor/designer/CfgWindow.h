#pragma once
// The object property form's designer-made layer: builds the "Configure Object" dialog with the
// object's name, an empty scrolled panel that the derived dialog fills with one row per property,
// and the OK and Cancel buttons, and connects the two buttons to handler slots whose body only
// passes the event on. ObjCfgWin derives from it. Controls are owned by the toolkit; the dialog is
// made for one modal run. GUI thread only.

#include <wx/dialog.h>

class wxButton;
class wxScrolledWindow;
class wxStaticText;
class wxStdDialogButtonSizer;

class CfgWindow : public wxDialog
{
public:
    // Caption and a resizable border only: no system menu, no close box.
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER;

    CfgWindow(wxWindow* parent, const wxString& title, const wxSize& size);
    ~CfgWindow() override;
    CfgWindow(const CfgWindow&) = delete;
    CfgWindow& operator=(const CfgWindow&) = delete;

protected:
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* objectNameLabel = nullptr;
    // "Body Massage" until the derived dialog writes the object's kind.
    wxStaticText* typeNameText = nullptr;
    // Its sizer is an empty one-column flex grid (column 0 growable) that takes a row per item.
    wxScrolledWindow* propertyPanel = nullptr;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

private:
    void wireHandlers(bool connect);
};
