#pragma once
// The sprite atlas view's designer-made layer: a resizable dialog with a scrolled area holding a
// white 512 x 512 canvas and the OK and Cancel buttons; the canvas's paint, erase, mouse and the
// buttons' events are connected to handler slots whose body only passes the event on.
// AtlasWindow derives from it. Controls are owned by the toolkit; the dialog is made for one modal
// run. GUI thread only.

#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxScrolledWindow;
class wxStdDialogButtonSizer;

class SpriteAtlasDialog : public wxDialog
{
public:
    // Caption, system menu, close box and a resizable border.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    static constexpr int kCanvasSide = 512;

    SpriteAtlasDialog(wxWindow* parent, const wxString& title, const wxSize& size);
    ~SpriteAtlasDialog() override;
    SpriteAtlasDialog(const SpriteAtlasDialog&) = delete;
    SpriteAtlasDialog& operator=(const SpriteAtlasDialog&) = delete;

protected:
    virtual void onCanvasEraseBackground(wxEraseEvent& event) { event.Skip(); }
    virtual void onCanvasDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onCanvasLeftDown(wxMouseEvent& event) { event.Skip(); }
    virtual void onCanvasMotion(wxMouseEvent& event) { event.Skip(); }
    virtual void onCanvasPaint(wxPaintEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxScrolledWindow* scrollArea = nullptr;
    wxPanel* canvas = nullptr;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

private:
    void wireHandlers(bool connect);
};
