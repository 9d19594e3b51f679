#pragma once
// The object image picker's designer-made layer: a fixed-size dialog whose scrolled panel shows
// "images/objects.png" at 1024 x 1024, with handler slots for closing the dialog and for a double
// click on the image, whose body only passes the event on. ObjCfgWin::Picker derives from it.
// Controls are owned by the toolkit; the dialog is made for one modal run. GUI thread only.

#include <wx/dialog.h>

class wxScrolledWindow;
class wxStaticBitmap;

class ObjPicker : public wxDialog
{
public:
    // Caption, system menu and close box; not resizable.
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    static constexpr const char* kImagePath = "images/objects.png";
    static constexpr int kImageSide = 1024;

    ObjPicker(wxWindow* parent, const wxString& title, const wxSize& size);
    ~ObjPicker() override;
    ObjPicker(const ObjPicker&) = delete;
    ObjPicker& operator=(const ObjPicker&) = delete;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onImageDoubleClick(wxMouseEvent& event) { event.Skip(); }

    wxScrolledWindow* imagePanel = nullptr;
    // The sheet; an empty picture of the same size (and a warning in the log) when the file
    // cannot be read.
    wxStaticBitmap* image = nullptr;

private:
    void wireHandlers(bool connect);
};
