#pragma once
// The level editor tool window's designer-made layer: builds the frame with its menus, status bar
// and the notebook of tool pages ("Blocks", "Objects", "Crusts", "Region"), keeps every control as
// a member and connects each control's event to a virtual handler slot whose body only passes the
// event on. MapToolWin derives from it and overrides the slots it needs. Its controls are owned by
// the toolkit through their parents; the members only point at them. GUI thread only.

#include <wx/frame.h>
#include <wx/listctrl.h>

class wxButton;
class wxCheckBox;
class wxMenu;
class wxMenuBar;
class wxNotebook;
class wxPanel;
class wxRadioBox;
class wxSlider;
class wxStaticText;
class wxStatusBar;

class MapEditWin : public wxFrame
{
public:
    // Caption, system menu, minimise and maximise boxes, a resizable border, floating on its
    // parent; no close box: the program ends from the "&Quit Kestrune" item.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER
        | wxFRAME_FLOAT_ON_PARENT | wxTAB_TRAVERSAL;

    MapEditWin(wxWindow* parent, const wxString& title, const wxSize& size);
    ~MapEditWin() override;
    MapEditWin(const MapEditWin&) = delete;
    MapEditWin& operator=(const MapEditWin&) = delete;

protected:
    // The handler slots, one per connected event; each base body skips the event so the toolkit's
    // own processing goes on.
    virtual void onNew(wxCommandEvent& event) { event.Skip(); }
    virtual void onRevert(wxCommandEvent& event) { event.Skip(); }
    virtual void onOpen(wxCommandEvent& event) { event.Skip(); }
    virtual void onSave(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveAs(wxCommandEvent& event) { event.Skip(); }
    virtual void onQuit(wxCommandEvent& event) { event.Skip(); }
    virtual void onUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void onRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void onConfigureStage(wxCommandEvent& event) { event.Skip(); }
    virtual void onCropStage(wxCommandEvent& event) { event.Skip(); }
    virtual void onHotkeyReference(wxCommandEvent& event) { event.Skip(); }
    virtual void onIntroGuide(wxCommandEvent& event) { event.Skip(); }
    virtual void onFunctionActivated(wxListEvent& event) { event.Skip(); }
    virtual void onFunctionSelected(wxListEvent& event) { event.Skip(); }
    virtual void onFunctionListSize(wxSizeEvent& event) { event.Skip(); }
    virtual void onInteriorActivated(wxListEvent& event) { event.Skip(); }
    virtual void onInteriorSelected(wxListEvent& event) { event.Skip(); }
    virtual void onEdgeActivated(wxListEvent& event) { event.Skip(); }
    virtual void onEdgeSelected(wxListEvent& event) { event.Skip(); }
    virtual void onPreviewPaint(wxPaintEvent& event) { event.Skip(); }
    virtual void onConfigure(wxCommandEvent& event) { event.Skip(); }
    virtual void onClone(wxCommandEvent& event) { event.Skip(); }
    virtual void onObjectActivated(wxListEvent& event) { event.Skip(); }
    virtual void onCrustActivated(wxListEvent& event) { event.Skip(); }
    virtual void onCopy(wxCommandEvent& event) { event.Skip(); }
    virtual void onPaste(wxCommandEvent& event) { event.Skip(); }
    virtual void onFlipSelectionHorizontally(wxCommandEvent& event) { event.Skip(); }
    virtual void onFlipSelectionVertically(wxCommandEvent& event) { event.Skip(); }
    virtual void onFlipMapHorizontally(wxCommandEvent& event) { event.Skip(); }
    virtual void onFlipMapVertically(wxCommandEvent& event) { event.Skip(); }

    wxMenuBar* menuBar = nullptr;
    wxMenu* fileMenu = nullptr;
    wxMenu* editMenu = nullptr;
    wxMenu* helpMenu = nullptr;
    wxStatusBar* statusBar = nullptr;
    wxNotebook* pages = nullptr;
    wxPanel* blocksPage = nullptr;
    wxStaticText* brushSizeLabel = nullptr;
    wxCheckBox* roundCheck = nullptr;
    wxSlider* brushSlider = nullptr;
    wxRadioBox* layerRadio = nullptr;
    wxListCtrl* functionList = nullptr;
    wxNotebook* appearanceBook = nullptr;
    wxPanel* interiorPage = nullptr;
    wxListCtrl* interiorList = nullptr;
    wxPanel* edgePage = nullptr;
    wxListCtrl* edgeList = nullptr;
    wxPanel* previewPanel = nullptr;
    wxPanel* objectsPage = nullptr;
    wxStaticText* selectedLabel = nullptr;
    wxStaticText* selectedName = nullptr;
    wxButton* configureButton = nullptr;
    wxButton* cloneButton = nullptr;
    wxStaticText* placingLabel = nullptr;
    wxStaticText* placingName = nullptr;
    wxListCtrl* objectList = nullptr;
    wxRadioBox* filterModeRadio = nullptr;
    wxCheckBox* showDecoBackCheck = nullptr;
    wxCheckBox* showDecoFrontCheck = nullptr;
    wxCheckBox* showLightsCheck = nullptr;
    wxCheckBox* showFunctionalCheck = nullptr;
    wxCheckBox* showWaypointsCheck = nullptr;
    wxPanel* crustsPage = nullptr;
    wxListCtrl* crustList = nullptr;
    wxPanel* regionPage = nullptr;
    wxButton* copyButton = nullptr;
    wxButton* pasteButton = nullptr;
    wxButton* flipSelectionHButton = nullptr;
    wxButton* flipSelectionVButton = nullptr;
    wxStaticText* clipboardText = nullptr;
    wxButton* flipMapHButton = nullptr;
    wxButton* flipMapVButton = nullptr;

private:
    void buildMenus();
    void buildBlocksPage();
    void buildObjectsPage();
    void buildCrustsPage();
    void buildRegionPage();
    // Connects (or, with `connect` false, disconnects) every slot.
    void wireHandlers(bool connect);

    // The identifiers the toolkit gave the menu items, in slot order.
    static constexpr int kMenuSlots = 12;
    int menuIds[kMenuSlots] = {};
};
