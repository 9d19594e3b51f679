/*
 * Fills a tool window's palettes, keeps the choices made in them and passes commands on to an
 * attached editor task. Construction loads the tile sheet first, builds the lists from it and the
 * name tables, then takes the first row of the sorted palettes as the starting choices. List rows
 * carry their type, style, kind or image number as item data, so handlers work from that number
 * and not from a row's position. The choices land in plain members, which the getters and the
 * preview both read. Commands pass through runOnTask, or runOnSelection where they need a selected
 * region; messages reach the status bar through setStatus.
 */
#include "editor/MapToolWin.h"

#include "core/GameControl.h"
#include "core/Log.h"
#include "editor/MapCfgWin.h"
#include "editor/MapEditor.h"
#include "objects/ObjectTypeRegistry.h"
#include "platform/DesktopOpener.h"
#include "tiles/TileDefs.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstring>
#include <string_view>

// Inserting or reordering a name would give stored values a different style, so a new one belongs
// at the end, together with a larger kCrustStyleCount. A count larger than the list would leave
// null pointers at the end, which crustNameOf would turn into string views.
const std::array<const char*, MapToolWin::kCrustStyleCount> MapToolWin::kCrustStyleNames = {"none", "test", "ruins",
    "wood", "pipe", "ruins_mossy", "wire_frayed", "wire_normal", "explodium", "turf", "ruins_m_slats", "ruins_m_crown",
    "ruins_m_vine", "ruins_vine", "ruins_carpet", "ruins_pillow", "scraps", "metal_plating", "gilded", "dark_ruins"};

namespace {

// The first cell of the sheet's second column: the picture of the "default" image choice.
constexpr uint16_t kDefaultImageCell = 1;
// Where the preview draws the interior picture, and the edge picture around it.
const wxPoint kInteriorAt(8, 12);
// The eight neighbours of the interior picture, one preview side (64) apart: 8 - 64 = -56 and 8 +
// 64 = 72 across, 12 - 64 = -52 and 12 + 64 = 76 down. The negative positions are cut by the
// panel's border, so the left column shows its last 8 pixels. A change to kPreviewSide needs these
// numbers changed too.
const wxPoint kEdgeAt[] = {{-56, -52}, {-56, 12}, {-56, 76}, {8, -52}, {8, 76}, {72, -52}, {72, 12}, {72, 76}};

bool isHiddenTile(std::string_view name)
{
    return std::find(MapToolWin::kHiddenTileNames.begin(), MapToolWin::kHiddenTileNames.end(), name)
        != MapToolWin::kHiddenTileNames.end();
}

// Orders list items by a name their data selects; equal names keep the order of their data.
template <std::string_view (*NameOf)(wxIntPtr)> int wxCALLBACK byName(wxIntPtr first, wxIntPtr second, wxIntPtr)
{
    const int order = NameOf(first).compare(NameOf(second));
    if (order != 0)
        return order;
    // The data values are compared and not subtracted, as a difference of two pointer-sized
    // integers need not fit the int result.
    return first < second ? -1 : (first > second ? 1 : 0);
}

std::string_view tileNameOf(wxIntPtr type) { return tileName(uint16_t(type)); }
std::string_view crustNameOf(wxIntPtr style) { return MapToolWin::kCrustStyleNames[size_t(style)]; }
std::string_view kindNameOf(wxIntPtr kind) { return objectTypeNames[kind]; }

long appendItem(wxListCtrl* list, const wxString& text, int image, long data)
{
    // InsertItem returns the row the item really got, which is the one the data must be attached
    // to.
    const long at = list->InsertItem(list->GetItemCount(), text, image);
    list->SetItemData(at, data);
    return at;
}

long itemData(const wxListEvent& event)
{
    auto* list = wxDynamicCast(event.GetEventObject(), wxListCtrl);
    // An event from something other than a wxListCtrl falls back to the data the event itself
    // carries.
    return list ? long(list->GetItemData(event.GetIndex())) : long(event.GetData());
}

} // namespace

void MapToolWin::ClearTimer::Notify() { statusBar->SetStatusText(wxEmptyString, 0); }

// The base class has built the controls before clearTimer takes its statusBar pointer. The sheet
// must be loaded before fillTilePalette cuts icons from it, and the lists must be filled and
// sorted before their first rows are read.
MapToolWin::MapToolWin(wxWindow* parent)
    : MapEditWin(parent, kTitle, wxSize(kWidth, kHeight))
    , clearTimer(statusBar)
{
    // With this style the toolkit does not erase the panel before a paint event, which a buffered
    // paint needs to stay free of flicker; drawPreview therefore has to clear the whole background
    // itself.
    previewPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    loadTilesImage();
    fillTilePalette();
    fillCrustPalette();
    fillObjectPalette();
    if (objectList->GetItemCount() > 0)
        setPlacingType(int(objectList->GetItemData(0)));
    if (functionList->GetItemCount() > 0)
        selectTileType(uint16_t(functionList->GetItemData(0)));
    // Row 0 is the first name in sorted order, not style 0: "dark_ruins" sorts first, so the
    // starting crust is 19 and not 0 ("none"). With an empty list the member keeps its initial 0.
    if (crustList->GetItemCount() > 0)
        crust = uint16_t(crustList->GetItemData(0));
    interior = edge = 0;
    applyInteriorImage = applyEdgeImage = 0;
}

// The timer writes to the status bar, a control of this window, so it must not fire once the
// window is being taken down.
MapToolWin::~MapToolWin() { clearTimer.Stop(); }

void MapToolWin::loadTilesImage()
{
    {
        // The toolkit's own message for an unreadable file would open a dialog; ours is logged.
        const wxLogNull quiet;
        if (wxFileExists(kTilesImagePath))
            (void)tilesImage.LoadFile(kTilesImagePath, wxBITMAP_TYPE_ANY);
    }
    // IsOk answers for both failures, a file that is not there and one that cannot be decoded,
    // which is why LoadFile's result is dropped above. The window works on without the sheet,
    // since sheetCell then hands out blank cells.
    if (!tilesImage.IsOk())
        logWarning(std::string(kTilesImagePath) + ": cannot be read; the editor's palettes show empty pictures");
}

wxImage MapToolWin::sheetCell(uint16_t id) const
{
    // Column and row come from the remainder and the quotient by 32: id 33 is column 1, row 1, so
    // the cell starts at pixel (32, 32).
    const wxRect cell(id % kCellsPerRow * kCellSide, id / kCellsPerRow * kCellSide, kCellSide, kCellSide);
    if (tilesImage.IsOk() && wxRect(tilesImage.GetSize()).Contains(cell))
        return tilesImage.GetSubImage(cell);
    wxImage blank(kCellSide, kCellSide);
    // InitAlpha makes the new image opaque; zeroing its alpha bytes, one per pixel, turns it fully
    // transparent.
    blank.InitAlpha();
    std::memset(blank.GetAlpha(), 0, size_t(kCellSide) * size_t(kCellSide));
    return blank;
}

void MapToolWin::fillTilePalette()
{
    // One icon per tile type, so a type is its own image index.
    const size_t types = tileDefCount();
    auto* icons = new wxImageList(kPaletteIconSide, kPaletteIconSide, true, int(types));
    for (size_t type = 0; type < types; ++type) {
        const wxImage first = sheetCell(tileImageId(uint16_t(type), 0));
        // Hidden types and gaps get an icon as well. If type 5 were left out, the later icons
        // would move down by one and type 6 would show the picture of type 7.
        icons->Add(wxBitmap(first.Scale(kPaletteIconSide, kPaletteIconSide)));
    }
    functionList->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    for (size_t type = 0; type < types; ++type) {
        // A gap in the definitions' numbering is no tile.
        const std::string& name = tileName(uint16_t(type));
        if (!name.empty() && !isHiddenTile(name))
            appendItem(functionList, wxString::FromUTF8(name), int(type), long(type));
    }
    // Sorting moves the rows away from their type order; from here on the item data is what tells
    // a row's type.
    functionList->SortItems(byName<tileNameOf>, 0);
}

void MapToolWin::fillCrustPalette()
{
    // The image index -1 gives the row no picture.
    for (size_t style = 0; style < kCrustStyleNames.size(); ++style)
        appendItem(crustList, kCrustStyleNames[style], -1, long(style));
    // The list keeps its items sorted by name.
    crustList->SortItems(byName<crustNameOf>, 0);
}

void MapToolWin::fillObjectPalette()
{
    for (int kind = 0; kind < kObjectTypeCount; ++kind)
        appendItem(objectList, objectTypeNames[kind], -1, kind);
    objectList->SortItems(byName<kindNameOf>, 0);
}

void MapToolWin::selectTileType(uint16_t type)
{
    tile = type;
    const int count = tileImageCount(type);
    // One slot more than the tile has images: slot 0 is the "default" picture and image n sits in
    // slot n + 1. A tile with 3 images gets 4 slots, 0 to 3.
    auto* images = new wxImageList(kCellSide, kCellSide, true, count + 1);
    images->Add(wxBitmap(sheetCell(kDefaultImageCell)));
    for (int n = 0; n < count; ++n)
        images->Add(wxBitmap(sheetCell(tileImageId(type, n))));
    interiorList->ClearAll();
    edgeList->ClearAll();
    // Both lists show the one image list; the edge list owns it (and drops the one before).
    interiorList->SetImageList(images, wxIMAGE_LIST_NORMAL);
    // This call deletes the image list of the previous tile, so the interior list has to be
    // switched to the new one first; otherwise it would be left pointing at a deleted list.
    edgeList->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    const wxString name = wxString::FromUTF8(tileName(type));
    for (wxListCtrl* list : {interiorList, edgeList}) {
        appendItem(list, "default", 0, 0);
        // The label counts from 0 but the item data from 1, because 0 stands for "default": the
        // row ending in "(0)" carries 1. chooseImage undoes this shift.
        for (int n = 0; n < count; ++n)
            appendItem(list, wxString::Format("%s(%d)", name, n), n + 1, n + 1);
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    interior = edge = 0;
    applyInteriorImage = applyEdgeImage = 0;
    previewPanel->Refresh();
}

void MapToolWin::setInteriorImage(int index)
{
    if (index < 0 || index >= tileImageCount(tile))
        return;
    // The flag is separate from the index because image 0 is a real choice: index 0 with the flag
    // set means image 0, while index 0 without it means "default".
    applyInteriorImage = 1;
    interior = uint16_t(index);
}

void MapToolWin::setEdgeImage(int index)
{
    if (index < 0 || index >= tileImageCount(tile))
        return;
    applyEdgeImage = 1;
    edge = uint16_t(index);
}

void MapToolWin::setPlacingType(int kind)
{
    // Must come before the name lookup below, which uses the number as an index.
    if (!ObjectTypeRegistry::isKnownKind(kind))
        return;
    placing = kind;
    placingName->SetLabel(objectTypeNames[kind]);
}

void MapToolWin::setStatus(const wxString& text)
{
    statusBar->SetStatusText(text, 0);
    // Starting a running timer restarts its interval, so each message gets its full time: one
    // shown at 0 s and replaced at 2 s leaves the second standing until 5 s.
    clearTimer.Start(kStatusClearMillis, wxTIMER_CONTINUOUS);
}

std::vector<int> MapToolWin::activeCategories() const
{
    std::vector<int> active;
    // The order of the boxes defines the category numbers, as a box's position plus 1 is what gets
    // returned. With the first and third ticked the result is {1, 3}; with none ticked it is
    // empty.
    const wxCheckBox* const boxes[]
        = {showDecoFrontCheck, showDecoBackCheck, showLightsCheck, showFunctionalCheck, showWaypointsCheck};
    for (size_t category = 0; category < std::size(boxes); ++category) {
        if (boxes[category]->GetValue())
            active.push_back(int(category) + 1);
    }
    return active;
}

int MapToolWin::page() const { return pages->GetSelection(); }
void MapToolWin::showPage(int page) { pages->SetSelection(size_t(page)); }
int MapToolWin::layer() const { return layerRadio->GetSelection(); }
void MapToolWin::setLayer(int layer) { layerRadio->SetSelection(layer); }
int MapToolWin::brushSize() const { return brushSlider->GetValue(); }
void MapToolWin::setBrushSize(int size)
{
    // Clamped to the slider's own limits, so a caller may step past either end without checking.
    brushSlider->SetValue(std::clamp(size, brushSlider->GetMin(), brushSlider->GetMax()));
}
int MapToolWin::maxBrushSize() const { return brushSlider->GetMax(); }
bool MapToolWin::roundBrush() const { return roundCheck->GetValue(); }
void MapToolWin::setRoundBrush(bool round) { roundCheck->SetValue(round); }
int MapToolWin::filterMode() const { return filterModeRadio->GetSelection(); }

void MapToolWin::placeBesideParent()
{
    wxWindow* game = GetParent();
    if (!game)
        return;
    const int display = wxDisplay::GetFromWindow(game);
    // The client area leaves out task bars and panels. A parent that lies on no display is treated
    // as being on display 0.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize size = GetSize();
    wxRect beside = game->GetScreenRect();
    // A game window in a window makes room on the display for the two side by side; one that
    // covers the display stays, and the tools float over it at its right edge.
    auto* frame = wxDynamicCast(game, wxTopLevelWindow);
    const bool movable = frame && !frame->IsFullScreen() && !frame->IsMaximized();
    // GetRight is the last pixel inside a rectangle, hence the + 1 terms. On an area 1920 wide, a
    // game 1280 wide at x 400 and tools 503 wide would end at 2183, so the game moves to 1920 -
    // 503 - 1280 = 137 and the tools fit exactly at 1417.
    if (movable && beside.GetRight() + 1 + size.x > area.GetRight() + 1) {
        beside.x = std::max(area.x, area.GetRight() + 1 - size.x - beside.width);
        game->Move(beside.GetPosition());
    }
    // The outer max decides last: a tool window larger than the area keeps its left and top edges
    // on the display and runs over at the right or bottom.
    const int x = std::max(area.x, std::min(beside.GetRight() + 1, area.GetRight() + 1 - size.x));
    const int y = std::max(area.y, std::min(beside.y, area.GetBottom() + 1 - size.y));
    Move(x, y);
}

void MapToolWin::runOnTask(void (MapEditor::*command)())
{
    if (editorTask)
        (editorTask->*command)();
}

void MapToolWin::onNew(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::commandNew); }

void MapToolWin::onRevert(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::commandRevert); }

void MapToolWin::onOpen(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::commandOpen); }

void MapToolWin::onSave(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::commandSave); }

void MapToolWin::onSaveAs(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::commandSaveAs); }

void MapToolWin::onQuit(wxCommandEvent& /*event*/) { gameControl().requestQuit(); }

void MapToolWin::onUndo(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::undo); }

void MapToolWin::onRedo(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::redo); }

void MapToolWin::onConfigureStage(wxCommandEvent& /*event*/)
{
    // The dialog takes the task by reference, so there has to be one.
    if (!editorTask)
        return;
    // What the designer chose has already been written by the dialog's own OK.
    MapCfgWin dialog(*editorTask);
    (void)dialog.ShowModal();
}

void MapToolWin::onCropStage(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::cropStage); }

void MapToolWin::onIntroGuide(wxCommandEvent& /*event*/) { openGuide(); }

void MapToolWin::openGuide()
{
    const wxFileName guide(wxFileName::GetCwd(), kGuideFile);
    const std::string path = guide.GetFullPath().utf8_string();
    if (!guide.FileExists()) {
        reportProblem("The guide " + path + " is missing");
        return;
    }
    std::string why;
    // The opener fills in the reason that NotStarted reports; NoOpener composes its own text, with
    // the path in it.
    switch (openWithDesktopViewer(path, why)) {
    case DesktopOpenResult::Started:
        setStatus("Opening the guide in your browser");
        return;
    case DesktopOpenResult::NoOpener:
        // The status line is narrow: the cause first, then the file to open by hand.
        reportProblem(
            std::string("No ") + kDesktopOpener + " to show the guide (package xdg-utils); open it by hand: " + path);
        return;
    case DesktopOpenResult::NotStarted:
        reportProblem("The guide cannot be opened: " + why);
        return;
    }
}

void MapToolWin::reportProblem(const std::string& text)
{
    logWarning(text);
    setStatus(wxString::FromUTF8(text));
}

void MapToolWin::onConfigure(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::configureObject); }

void MapToolWin::onClone(wxCommandEvent& /*event*/)
{
    // The focus is tested after the task because it is read through it; either one missing makes
    // the button do nothing.
    if (!editorTask || !editorTask->focus.object)
        return;
    // The button clones onto the focused object's own cell; the key Q onto the cell under the
    // pointer.
    const Objects::GameObject& focused = *editorTask->focus.object;
    editorTask->cloneObject(focused.col, focused.row);
}

void MapToolWin::runOnSelection(void (MapEditor::*command)())
{
    if (!editorTask)
        return;
    // The region's corners outlive the selection (a copy ends it, a click outside too): a button
    // that used them then would change cells the designer no longer sees marked.
    switch (editorTask->regionState) {
    case MapEditor::RegionState::Selected:
    case MapEditor::RegionState::Grabbed:
        (editorTask->*command)();
        return;
    case MapEditor::RegionState::Floating:
        // Its lift is still being kept in the undo history; a command now would split the move.
        setStatus(kRegionFloating);
        return;
    case MapEditor::RegionState::None:
    case MapEditor::RegionState::Sizing:
        setStatus(kNoRegionSelected);
        return;
    }
}

void MapToolWin::onCopy(wxCommandEvent& /*event*/) { runOnSelection(&MapEditor::copyToClipboard); }

void MapToolWin::onPaste(wxCommandEvent& /*event*/) { runOnSelection(&MapEditor::pasteIntoRegion); }

void MapToolWin::onFlipSelectionHorizontally(wxCommandEvent& /*event*/)
{
    runOnSelection(&MapEditor::flipSelectionHorizontally);
}

// Works on the whole map, so it needs a task but no selected region.
void MapToolWin::onFlipMapHorizontally(wxCommandEvent& /*event*/) { runOnTask(&MapEditor::flipMapHorizontally); }

void MapToolWin::onFunctionActivated(wxListEvent& event) { selectTileType(uint16_t(itemData(event))); }

void MapToolWin::onFunctionListSize(wxSizeEvent& event)
{
    // Rearranges the items to the new size; Skip then lets the toolkit's own size handling run as
    // well.
    functionList->Arrange();
    event.Skip();
}

// Reverses the numbering set up by selectTileType: data 3 gives image 2 with the flag set, data 0
// gives image 0 with the flag cleared. The two outputs are the caller's interior or edge pair.
void MapToolWin::chooseImage(const wxListEvent& event, uint16_t& image, uint8_t& apply)
{
    const long data = itemData(event);
    image = data > 0 ? uint16_t(data - 1) : 0;
    apply = data > 0 ? 1 : 0;
}

void MapToolWin::onInteriorActivated(wxListEvent& event)
{
    chooseImage(event, interior, applyInteriorImage);
    previewPanel->Refresh();
}

void MapToolWin::onEdgeActivated(wxListEvent& event)
{
    chooseImage(event, edge, applyEdgeImage);
    previewPanel->Refresh();
}

void MapToolWin::drawPreview(wxDC& dc) const
{
    dc.SetBackground(wxBrush(previewPanel->GetBackgroundColour()));
    dc.Clear();
    // While the choice is "default" the index is 0, so the preview shows the tile's image 0.
    const wxBitmap inside(sheetCell(tileImageId(tile, interior)).Scale(kPreviewSide, kPreviewSide));
    const wxBitmap around(sheetCell(tileImageId(tile, edge)).Scale(kPreviewSide, kPreviewSide));
    dc.DrawBitmap(inside, kInteriorAt, true);
    for (const wxPoint& at : kEdgeAt)
        dc.DrawBitmap(around, at, true);
}

void MapToolWin::onPreviewPaint(wxPaintEvent& event)
{
    {
        // The buffer is copied to the panel when this object is destroyed, so the inner block
        // makes the picture appear before the event is passed on.
        wxBufferedPaintDC dc(previewPanel);
        drawPreview(dc);
    }
    event.Skip();
}

void MapToolWin::onObjectActivated(wxListEvent& event) { setPlacingType(int(itemData(event))); }

void MapToolWin::onCrustActivated(wxListEvent& event)
{
    const long style = itemData(event);
    // Keeps the member within the positions of kCrustStyleNames.
    if (style >= 0 && style < kCrustStyleCount)
        crust = uint16_t(style);
}
