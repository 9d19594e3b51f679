/*
 * Builds a dialog with a fixed-size drawing surface inside a scrolled area, above a row of
 * buttons. Nothing is drawn here: paint, erase and mouse events of the canvas go to virtual
 * handlers, through which a subclass supplies the picture and the reactions. The constructor
 * creates canvas and buttons before connecting them, and the destructor disconnects them while
 * they still exist.
 */
#include "editor/designer/SpriteAtlasDialog.h"

#include "editor/designer/DesignerParts.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

SpriteAtlasDialog::SpriteAtlasDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, kStyle)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));

    wxFlexGridSizer* dialogSizer = Designer::flexGrid(2, 1, {0}, {0});
    scrollArea = Designer::scrolledPanel(this, wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN);
    scrollArea->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    wxFlexGridSizer* areaSizer = Designer::flexGrid(1, 1, {0}, {0});
    const wxSize side(kCanvasSide, kCanvasSide);
    canvas = new wxPanel(scrollArea, wxID_ANY, wxDefaultPosition, side, wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    canvas->SetBackgroundColour(*wxWHITE);
    // Equal minimum and maximum sizes pin the canvas at 512 x 512 whatever the dialog's size; a
    // smaller dialog scrolls instead.
    canvas->SetMinSize(side);
    canvas->SetMaxSize(side);
    // A fixed-size canvas centred in its cell; it keeps its size, so it does not expand.
    areaSizer->Add(canvas, 1, wxALIGN_CENTER | wxALL, Designer::kBorder);
    Designer::fitPanel(scrollArea, areaSizer);
    dialogSizer->Add(scrollArea, 1, wxEXPAND | wxALL, Designer::kBorder);

    // The two button members are null until this call, so it has to come before wireHandlers,
    // which connects to them.
    buttonSizer = Designer::okCancelSizer(this, okButton, cancelButton);
    dialogSizer->Add(buttonSizer, 1, wxEXPAND, Designer::kBorder);

    Designer::finishWindow(this, dialogSizer);
    wireHandlers(true);
}

SpriteAtlasDialog::~SpriteAtlasDialog() { wireHandlers(false); }

void SpriteAtlasDialog::wireHandlers(bool connect)
{
    using Designer::wire;
    // Passing this event on lets the toolkit clear the background before painting; an override
    // that paints the whole canvas can leave out Skip to avoid flicker.
    wire(connect, canvas, wxEVT_ERASE_BACKGROUND, &SpriteAtlasDialog::onCanvasEraseBackground, this);
    wire(connect, canvas, wxEVT_LEFT_DCLICK, &SpriteAtlasDialog::onCanvasDoubleClick, this);
    wire(connect, canvas, wxEVT_LEFT_DOWN, &SpriteAtlasDialog::onCanvasLeftDown, this);
    wire(connect, canvas, wxEVT_MOTION, &SpriteAtlasDialog::onCanvasMotion, this);
    wire(connect, canvas, wxEVT_PAINT, &SpriteAtlasDialog::onCanvasPaint, this);
    wire(connect, cancelButton, wxEVT_BUTTON, &SpriteAtlasDialog::onCancel, this);
    wire(connect, okButton, wxEVT_BUTTON, &SpriteAtlasDialog::onOk, this);
}
