/*
 * Builds a dialog around one large picture and routes its events to overridable handlers. The
 * constructor loads the sheet, puts it in a scrolled panel, finishes the layout and then connects
 * the handlers, which needs the image control to exist. The destructor disconnects the same pairs.
 */
#include "editor/designer/ObjPicker.h"

#include "core/Log.h"
#include "editor/designer/DesignerParts.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

// A missing file and one that fails to decode end the same way: the sheet stays not Ok, a warning
// is logged and a blank bitmap is returned, so the dialog still opens.
wxBitmap objectSheet()
{
    wxImage sheet;
    {
        // The toolkit's own message for a missing file would open a dialog; ours goes to the log.
        const wxLogNull quiet;
        if (wxFileExists(ObjPicker::kImagePath))
            (void)sheet.LoadFile(ObjPicker::kImagePath, wxBITMAP_TYPE_ANY);
    }
    if (sheet.IsOk())
        return wxBitmap(sheet);
    logWarning(std::string(ObjPicker::kImagePath) + ": cannot be read; the object picker shows an empty sheet");
    return wxBitmap(ObjPicker::kImageSide, ObjPicker::kImageSide);
}

} // namespace

ObjPicker::ObjPicker(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    wxFlexGridSizer* dialogSizer = Designer::flexGrid(2, 1, {0}, {0});
    imagePanel = Designer::scrolledPanel(this, wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL, wxSize(512, 512));
    wxFlexGridSizer* panelSizer = Designer::flexGrid(2, 2, {0}, {0});
    image
        = new wxStaticBitmap(imagePanel, wxID_ANY, objectSheet(), wxDefaultPosition, wxSize(kImageSide, kImageSide), 0);
    image->SetBackgroundColour(wxColour(128, 0, 128));
    panelSizer->Add(image, 0, wxALL, Designer::kBorder);
    Designer::fitPanel(imagePanel, panelSizer);
    dialogSizer->Add(imagePanel, 1, wxEXPAND, 0);

    Designer::finishWindow(this, dialogSizer);
    wireHandlers(true);
}

// Runs before the wxDialog base destroys the child windows, so the image control is still alive to
// be disconnected.
ObjPicker::~ObjPicker() { wireHandlers(false); }

void ObjPicker::wireHandlers(bool connect)
{
    Designer::wire(connect, this, wxEVT_CLOSE_WINDOW, &ObjPicker::onClose, this);
    Designer::wire(connect, image, wxEVT_LEFT_DCLICK, &ObjPicker::onImageDoubleClick, this);
}
