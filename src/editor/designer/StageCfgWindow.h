#pragma once
// The stage settings form's designer-made layer: builds the "Configure Stage" dialog with its
// scrolled form of size, camera, music, mode, background and lighting fields and the OK and Cancel
// buttons, keeps every control as a member and connects the two buttons to handler slots whose
// body only passes the event on. MapCfgWin derives from it. Controls are owned by the toolkit;
// the dialog is made for one modal run. GUI thread only.

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticText;
class wxStdDialogButtonSizer;

class StageCfgWindow : public wxDialog
{
public:
    // Caption, system menu, close box and a resizable border.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 300;

    StageCfgWindow(wxWindow* parent, const wxString& title, const wxSize& size);
    ~StageCfgWindow() override;
    StageCfgWindow(const StageCfgWindow&) = delete;
    StageCfgWindow& operator=(const StageCfgWindow&) = delete;

protected:
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* fileNameLabel = nullptr;
    wxStaticText* fileNameText = nullptr;
    wxScrolledWindow* formPanel = nullptr;
    wxStaticText* widthLabel = nullptr;
    wxSpinCtrl* widthSpin = nullptr;
    wxCheckBox* alignRightCheck = nullptr;
    wxStaticText* heightLabel = nullptr;
    wxSpinCtrl* heightSpin = nullptr;
    wxCheckBox* alignBottomCheck = nullptr;
    wxStaticText* cameraOffsetLabel = nullptr;
    wxSpinCtrl* cameraOffsetSpin = nullptr;
    wxStaticText* musicLabel = nullptr;
    wxComboBox* musicCombo = nullptr;
    wxCheckBox* previousMusicCheck = nullptr;
    wxStaticText* volumeLabel = nullptr;
    wxSpinCtrl* volumeSpin = nullptr;
    wxStaticText* occlusionLabel = nullptr;
    wxSpinCtrl* occlusionSpin = nullptr;
    wxStaticText* modeLabel = nullptr;
    wxComboBox* modeCombo = nullptr;
    wxStaticText* backgroundLabel = nullptr;
    wxComboBox* backgroundCombo = nullptr;
    wxStaticText* ambientLabel = nullptr;
    wxSpinCtrl* ambientRedSpin = nullptr;
    wxSpinCtrl* ambientGreenSpin = nullptr;
    wxSpinCtrl* ambientBlueSpin = nullptr;
    wxStaticText* lightMultiLabel = nullptr;
    wxSpinCtrl* lightMultiSpin = nullptr;
    wxStaticText* boarlightLabel = nullptr;
    wxSpinCtrl* boarlightRedSpin = nullptr;
    wxSpinCtrl* boarlightGreenSpin = nullptr;
    wxSpinCtrl* boarlightBlueSpin = nullptr;
    wxStaticText* boarlightRadiusLabel = nullptr;
    wxSpinCtrl* boarlightRadiusSpin = nullptr;
    wxStaticText* boarlightHeightLabel = nullptr;
    wxSpinCtrl* boarlightHeightSpin = nullptr;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

private:
    void buildForm();
    // One row of the form: a box sizer the caller fills, added stretching and right-aligned.
    wxBoxSizer* formRow();
    void wireHandlers(bool connect);
};
