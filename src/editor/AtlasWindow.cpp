#include "editor/AtlasWindow.h"

#include "core/Log.h"
#include "render/SpriteRegistry.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The pixels a sprite covers, as 64-bit edges so that no rectangle of a damaged sheet wraps.
struct SpriteSpan
{
    int64_t x0, y0, x1, y1; // inclusive
};

SpriteSpan spanOf(const PixelRect& rect)
{
    return {int64_t(rect.x), int64_t(rect.y), int64_t(rect.x) + rect.w - 1, int64_t(rect.y) + rect.h - 1};
}

wxBitmap sheetPicture(const std::string& path)
{
    wxImage picture;
    {
        // The toolkit's own message for an unreadable file would open a window; ours goes to the log.
        const wxLogNull quiet;
        if (wxFileExists(path))
            (void)picture.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (picture.IsOk())
        return wxBitmap(picture);
    logWarning(path + ": cannot be read; the sprite atlas shows the rectangles alone");
    return wxBitmap();
}

// The drawing tools of the highlights.
const wxBrush& selectionBrush()
{
    static const wxBrush brush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    return brush;
}
const wxPen& selectionPen()
{
    static const wxPen pen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2);
    return pen;
}
const wxBrush& hoverBrush()
{
    static const wxBrush brush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    return brush;
}
const wxPen& hoverPen()
{
    static const wxPen pen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), 2);
    return pen;
}

} // namespace

AtlasWindow::AtlasWindow(wxWindow* parent, const std::string& name)
    : SpriteAtlasDialog(parent, wxEmptyString, wxSize(kWidth, kHeight))
    , sheetName(name)
{
    const SpriteSheet& sheet = getSpriteRegistry().getSheet(sheetName.c_str());
    // Sheet sides are bounded when the sheet is read, so they fit an int.
    const int width = int(std::min<uint32_t>(sheet.getWidth(), kTpkMaxSide));
    const int height = int(std::min<uint32_t>(sheet.getHeight(), kTpkMaxSide));
    // The canvas's client area is the picture, pixel for pixel, so mouse positions on it are the
    // picture's pixel coordinates; its border lies outside.
    const wxSize client(width, height);
    canvas->SetMaxSize(wxDefaultSize);
    canvas->SetMinClientSize(client);
    canvas->SetClientSize(client);
    canvas->SetMaxSize(canvas->GetSize());
    scrollArea->FitInside();
    scrollArea->Layout();
    scrollArea->Refresh(true);

    spriteIndex = std::make_shared<QuadTree<SpriteName>>(0, 0, width, height, kIndexMinSide, kIndexCapacity);
    for (const auto& [id, rect] : sheet.getRects()) {
        if (rect.w == 0 || rect.h == 0 || id == 0)
            continue;
        // Filed one pixel past the right and bottom edges, so that a sprite one pixel wide or high
        // has an area and lands in a leaf; lookups test the sprite's own pixels.
        const SpriteSpan span = spanOf(rect);
        const IntRect filed(int32_t(std::min<int64_t>(span.x0, width)), int32_t(std::min<int64_t>(span.y0, height)),
            int32_t(std::min<int64_t>(span.x1 + 1, width)), int32_t(std::min<int64_t>(span.y1 + 1, height)));
        (void)spriteIndex->insert(id, filed);
    }
    atlasImage = sheetPicture("images/" + sheetName + ".png");
}

wxWindow* AtlasWindow::atlasCanvas() const { return canvas; }

uint32_t AtlasWindow::spriteAt(int32_t x, int32_t y) const
{
    std::vector<SpriteName> hits;
    spriteIndex->collectAtPoint(x, y, hits);
    const SpriteSheet& sheet = getSpriteRegistry().getSheet(sheetName.c_str());
    for (const SpriteName id : hits) {
        const SpriteSpan span = spanOf(sheet.getRect(id));
        if (span.x0 <= x && x <= span.x1 && span.y0 <= y && y <= span.y1)
            return id;
    }
    return 0;
}

wxRect AtlasWindow::highlightRect(uint32_t id) const
{
    const PixelRect& rect = getSpriteRegistry().getSheet(sheetName.c_str()).getRect(id);
    const auto clamp = [](int64_t v) { return int(std::clamp<int64_t>(v, -2, int64_t(kTpkMaxSide) + 4)); };
    return {
        clamp(int64_t(rect.x) - 1), clamp(int64_t(rect.y) - 1), clamp(int64_t(rect.w) + 3), clamp(int64_t(rect.h) + 3)};
}

void AtlasWindow::onCanvasEraseBackground(wxEraseEvent&)
{
    // Never erased: the paint covers every pixel, and an erase first would flicker.
}

void AtlasWindow::onCanvasLeftDown(wxMouseEvent& event)
{
    const uint32_t hit = spriteAt(event.GetX(), event.GetY());
    if (hit != 0 && hit != selected) {
        selected = hit;
        canvas->Refresh(false);
    }
    event.Skip();
}

void AtlasWindow::onCanvasMotion(wxMouseEvent& event)
{
    const uint32_t hit = spriteAt(event.GetX(), event.GetY());
    if (hit != 0 && hit != hovered) {
        hovered = hit;
        canvas->Refresh(false);
    }
    event.Skip();
}

void AtlasWindow::onCanvasDoubleClick(wxMouseEvent& event)
{
    // The first click of the pair has selected the sprite under the mouse.
    const uint32_t hit = spriteAt(event.GetX(), event.GetY());
    if (hit != 0 && hit == selected) {
        finish(selected);
        return;
    }
    // Two quick clicks on neighbouring sprites reach the canvas as a press and a double click,
    // without a second press: the double click then selects as that press would have.
    if (hit != 0) {
        selected = hit;
        canvas->Refresh(false);
    }
    event.Skip();
}

void AtlasWindow::onCanvasPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(canvas);
    paint(dc);
}

void AtlasWindow::paint(wxDC& dc)
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize client = canvas->GetClientSize();
    dc.DrawRectangle(0, 0, client.x, client.y);

    const bool showHover = hovered != 0 && hovered != selected;
    if (selected != 0) {
        dc.SetBrush(selectionBrush());
        dc.DrawRectangle(highlightRect(selected));
    }
    if (showHover) {
        dc.SetBrush(hoverBrush());
        dc.DrawRectangle(highlightRect(hovered));
    }
    // Transparent pixels of the picture show the fills below.
    if (atlasImage.IsOk())
        dc.DrawBitmap(atlasImage, 0, 0, true);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (selected != 0) {
        dc.SetPen(selectionPen());
        dc.DrawRectangle(highlightRect(selected));
    }
    if (showHover) {
        dc.SetPen(hoverPen());
        dc.DrawRectangle(highlightRect(hovered));
    }
}

void AtlasWindow::finish(uint32_t id)
{
    confirmed = true;
    // The modal result is an int; the id's bits go through unchanged.
    EndModal(int(id));
}

void AtlasWindow::onCancel(wxCommandEvent&)
{
    confirmed = false;
    EndModal(kCancelled);
}

void AtlasWindow::onOk(wxCommandEvent&) { finish(selected); }
