#pragma once
// The save-game inspector's designer-made layer: a frame split into a left panel (an unused tree
// and the fake gem count) and a right panel (two hidden panels and the story-flag grid with its
// filter and "Refresh"), whose events are connected to handler slots that only pass the event on.
// SaveEditorWindow derives from it. Controls are owned by the toolkit. GUI thread only.

#include <wx/frame.h>

class wxButton;
class wxCheckBox;
class wxGrid;
class wxGridEvent;
class wxIdleEvent;
class wxPanel;
class wxSplitterWindow;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;

class SaveEditorFrame : public wxFrame
{
public:
    // Caption, system menu, minimise and maximise boxes, a resizable border, on top of the other
    // windows; no close box.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER
        | wxSTAY_ON_TOP | wxTAB_TRAVERSAL;
    static constexpr int kSashPosition = 202;
    static constexpr int kFakeGemDigits = 3;

    SaveEditorFrame(wxWindow* parent, const wxString& title, const wxSize& size);
    ~SaveEditorFrame() override;
    SaveEditorFrame(const SaveEditorFrame&) = delete;
    SaveEditorFrame& operator=(const SaveEditorFrame&) = delete;

protected:
    virtual void onFakeGemText(wxCommandEvent& event) { event.Skip(); }
    virtual void onFakeGemToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onFlagCellChange(wxGridEvent& event);
    virtual void onFilterText(wxCommandEvent& event) { event.Skip(); }
    // Never raised: the filter text has no process-enter flag (Return goes to the dialog keys).
    virtual void onFilterEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onRefresh(wxCommandEvent& event) { event.Skip(); }

    wxSplitterWindow* splitter = nullptr;
    wxPanel* leftPanel = nullptr;
    wxTreeCtrl* treeCtrl = nullptr;
    wxTextCtrl* fakeGemText = nullptr;
    wxCheckBox* fakeGemCheck = nullptr;
    wxPanel* rightPanel = nullptr;
    wxPanel* hiddenPanelA = nullptr;
    wxPanel* hiddenPanelB = nullptr;
    wxPanel* gridPanel = nullptr;
    wxGrid* flagGrid = nullptr;
    wxStaticText* filterLabel = nullptr;
    wxTextCtrl* filterText = nullptr;
    wxButton* refreshButton = nullptr;

private:
    void buildLeftPanel();
    void buildRightPanel();
    // The splitter's first idle event sets the sash once more (the split's first layout may have
    // moved it) and disconnects itself.
    void onSplitterFirstIdle(wxIdleEvent& event);
    void wireHandlers(bool connect);
};
